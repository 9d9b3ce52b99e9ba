#include "support/XlsxReader.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>


#include <cerrno>
#include <cstring>
#include <thread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;
    QString out, err;
};

Outcome run(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_ROLE_PASSWORD"), QStringLiteral("papel-teste"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(180000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// One small company whose bank account is overdrawn, so that the summary and the
// accounts block both print a negative amount.
const char* const kFixture = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Alfa Alimentos Ltda.');
INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1);
INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME, CODIGO_AGENCIA) VALUES (1, 1, 'Banco do Brasil S.A.', '1234');
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, CONTA_CAIXA, ATIVA, NUMERO_CONTA, DIGITO, NOME, SALDO_INICIAL)
  VALUES (1, 1, 1, 0, 'S', 5501, '7', 'Conta Movimento', -1234.5);
INSERT INTO KORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA, CANCELADO) VALUES (1, '10', 'Varejo', 1, 0);
)";

class ReportCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        db_ = dir_->filePath(QStringLiteral("host.db"));
        const QString script = dir_->filePath(QStringLiteral("fixture.sql"));
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(kFixture);
        f.close();
        ASSERT_EQ(run(KORVA_HOST_PROGRAM, {"init-db", db_}).status, 0);
        const Outcome loaded = run(KORVA_HOST_PROGRAM, {"sql", db_, "-f", script});
        ASSERT_EQ(loaded.status, 0) << loaded.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    Outcome report(const QString& out, const QStringList& options = {}) {
        return run(KORVA_HOST_PROGRAM, QStringList{"report", db_, "--out", out, "--date", "2024-06-28"} + options);
    }
    QJsonObject json(const QStringList& options = {}) {
        const QString out = dir_->filePath(QStringLiteral("report.json"));
        const Outcome r = report(out, options);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    static QTemporaryDir* dir_;
    static QString db_;
};

QTemporaryDir* ReportCommandTest::dir_ = nullptr;
QString ReportCommandTest::db_;

TEST_F(ReportCommandTest, PdfShowsTheCaptionsAndNegativeAmountsInBothForms) {
    const QString pdf = dir_->filePath(QStringLiteral("resultado.pdf"));
    const Outcome r = report(pdf, {"--analytic", "1"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const Outcome text = run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    ASSERT_EQ(text.status, 0);
    for (const char* caption : {"Resultado Financeiro", "Disponibilidade", "Ativo", "Passivo", "FIN080", "TALVOREN Software",
                                "1 - Alfa Alimentos Ltda.", "28/06/2024", "Analítico", "Banco", "5501 - 7"})
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(caption))) << caption << "\n" << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QRegularExpression(QStringLiteral("Bancos\\s+\\(1.234.50\\)")))) << "summary: parentheses";
    EXPECT_TRUE(text.out.contains(QRegularExpression(QStringLiteral("-1.234.50")))) << "detail: a minus sign";
}

TEST_F(ReportCommandTest, JsonCarriesThePositionTheBlocksAndTheHeader) {
    const QJsonObject synthetic = json();
    const QJsonObject position = synthetic["position"].toObject();
    EXPECT_EQ(position.size(), 21);
    EXPECT_DOUBLE_EQ(position["SALDO_BANCO"].toDouble(), -1234.5);
    EXPECT_DOUBLE_EQ(position["SALDO_DISPONIBILIDADE"].toDouble(), -1234.5);
    EXPECT_EQ(position["P_USUARIO"].toString(), "KORVA");
    EXPECT_TRUE(position["DESCRICAO_DISPONILIDADE"].isNull());
    EXPECT_TRUE(synthetic["longTerm"].isNull());
    EXPECT_EQ(synthetic["detail"].toObject()["query"].toString(), "qrySubRelatorioGrupo4");
    const QJsonObject header = synthetic["header"].toObject();
    EXPECT_EQ(header["ppEmpresa"].toString(), "1 - Alfa Alimentos Ltda.");
    EXPECT_EQ(header["ppData"].toString(), "28/06/2024");
    EXPECT_EQ(header["ppPrazo"].toString(), "0 dias");
    EXPECT_EQ(header["ppOpcao"].toString(), "Sintético");

    const QJsonObject longTerm = json({"--long-term", "30", "--no-receivables"});
    const QJsonObject block = longTerm["longTerm"].toObject();
    EXPECT_EQ(block.size(), 10);
    EXPECT_DOUBLE_EQ(block["SALDO_DISPONIBILIDADE"].toDouble(), -1234.5) << "the carried balance";
    EXPECT_EQ(block["DESCRICAO_DISPONILIDADE"].toString(), "(mais que 30 dias*)");
    EXPECT_TRUE(block["CHK_LONGO_PRAZO_TITULO_RECEBER"].isNull());
    EXPECT_EQ(block["CHK_LONGO_PRAZO_TITULO_PAGAR"].toString(), "*");
    EXPECT_EQ(longTerm["position"].toObject()["DESCRICAO_DISPONILIDADE"].toString(), "(Até 30 dias*)");

    const QJsonObject accounts = json({"--analytic", "1", "--order", "1"});
    const QJsonObject detail = accounts["detail"].toObject();
    EXPECT_EQ(detail["query"].toString(), "qrySubRelatorioGrupo3");
    const QJsonArray rows = detail["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["NUMERO_CONTA"].toString(), "5501 - 7");
    EXPECT_EQ(rows[0].toObject()["DESCRICAO_FILTRO"].toString(), "Banco");
    EXPECT_EQ(accounts["header"].toObject()["ppOrdenado"].toString(), "Nome Banco, Código Banco");
}

TEST_F(ReportCommandTest, PriceTablesAndCompaniesAsTheWindowTreatsThem) {
    EXPECT_EQ(json({"--valuation", "2", "--price-table", "10"})["position"].toObject()["DESCRICAO_VALORIZACAO_ESTOQUE"].toString(),
              "Tabela Preço 10 -  Varejo");
    EXPECT_EQ(json({"--valuation", "2", "--price-table", "999"})["position"].toObject()["DESCRICAO_VALORIZACAO_ESTOQUE"].toString(),
              "Tabela Preço ");
    const QJsonObject unknown = json({"--company", "99"})["position"].toObject();
    EXPECT_DOUBLE_EQ(unknown["SALDO_ATIVO"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(unknown["SALDO_DISPONIBILIDADE"].toDouble(), 0);
}

TEST_F(ReportCommandTest, RefusalsExitWithTwoAndTheFormsMessage) {
    struct Case {
        QStringList options;
        const char* message;
    };
    const Case cases[] = {
        {{"--long-term", "0"}, "Atenção: Os Dias informados para Longo Prazo deverá ser maior que zero (0). Por Favor verifique."},
        {{"--analytic", "6", "--no-materials"}, "é necessario que o grupo \"Estoque Materiais\" esteja marcado"},
    };
    for (const Case& c : cases) {
        const QString out = dir_->filePath(QStringLiteral("refused.pdf"));
        const Outcome r = report(out, c.options);
        EXPECT_EQ(r.status, 2) << c.options.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(ReportCommandTest, BadOptionsAndUnwritableOutputsFailCleanly) {
    const QString missingDir = dir_->filePath(QStringLiteral("nao-existe/resultado.pdf"));
    const Outcome unwritable = report(missingDir);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_FALSE(unwritable.err.isEmpty());
    EXPECT_FALSE(QFile::exists(missingDir));
    EXPECT_TRUE(QDir(dir_->path()).entryList({"*.pdf*", "*.json*"}, QDir::Files).filter("nao-existe").isEmpty());

    const QString existing = dir_->filePath(QStringLiteral("keep.json"));
    {
        QFile f(existing);
        f.open(QIODevice::WriteOnly);
        f.write("{\"old\": true}");
    }
    for (const QStringList& bad : {QStringList{"--date", "2024-13-40"}, QStringList{"--valuation", "7"},
                                   QStringList{"--classes", "W"}, QStringList{"--analytic", "12"}}) {
        const Outcome r = run(KORVA_HOST_PROGRAM, QStringList{"report", db_, "--out", existing} + bad);
        EXPECT_EQ(r.status, 1) << bad.join(' ').toStdString();
        QFile f(existing);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), "{\"old\": true}") << "a refused run leaves the file alone";
    }
}

// Only a regular file (or a new name) is ever replaced: "-" is standard output, a
// device or a FIFO is written to where it is, and the database itself is refused.
TEST_F(ReportCommandTest, SpecialOutputsAreWrittenToAndNeverReplaced) {
    const Outcome json = report(QStringLiteral("-"));
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(json.out.toUtf8()).isObject()) << json.out.left(200).toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("-")));
    const Outcome pdf = report(QStringLiteral("-"), {"--format", "pdf"});
    ASSERT_EQ(pdf.status, 0) << pdf.err.toStdString();
    EXPECT_TRUE(pdf.out.startsWith(QStringLiteral("%PDF")));
    const Outcome streamed = report(QStringLiteral("/dev/stdout"), {"--format", "pdf"});  // a pipe here
    ASSERT_EQ(streamed.status, 0) << streamed.err.toStdString();
    EXPECT_TRUE(streamed.out.startsWith(QStringLiteral("%PDF")));
    EXPECT_TRUE(streamed.out.trimmed().endsWith(QStringLiteral("%%EOF"))) << "nothing after the report";

    const Outcome null = report(QStringLiteral("/dev/null"), {"--format", "pdf"});
    EXPECT_EQ(null.status, 0) << null.err.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        const Outcome full = report(QStringLiteral("/dev/full"));
        EXPECT_EQ(full.status, 1);
        EXPECT_TRUE(full.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << full.err.toStdString();
        ASSERT_EQ(::stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full was replaced";
    }

    const QString fifo = dir_->filePath(QStringLiteral("canal.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly)) received = f.readAll();
    });
    const Outcome viaFifo = report(fifo);
    if (viaFifo.status != 0) {
        QFile unblock(fifo);  // the reader waits for a writer that never came
        unblock.open(QIODevice::WriteOnly);
    }
    reader.join();
    EXPECT_EQ(viaFifo.status, 0) << viaFifo.err.toStdString();
    EXPECT_TRUE(received.startsWith("%PDF"));
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    QFile::remove(fifo);
}

TEST_F(ReportCommandTest, TheDatabaseItselfIsRefusedAsOutput) {
    const QByteArray head = [&] {
        QFile f(db_);
        f.open(QIODevice::ReadOnly);
        return f.read(100);
    }();
    for (const QString& target : {db_, db_ + QStringLiteral("-wal")}) {
        for (const char* format : {"pdf", "json", "xlsx"}) {
            const Outcome r = report(target, {"--format", format});
            EXPECT_EQ(r.status, 1) << target.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("database in use"))) << r.err.toStdString();
        }
    }
    QFile f(db_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(100), head);
    const Outcome still = run(KORVA_HOST_PROGRAM, {"sql", db_, "SELECT COUNT(*) N FROM korva_fis.empresa"});
    EXPECT_EQ(still.out, QStringLiteral("N\n1\n")) << still.err.toStdString();
}

// A file system that fills up: the run fails with the system's reason and leaves
// no file (or the old one) behind. Mounting needs root, as in CI; skipped elsewhere.
TEST_F(ReportCommandTest, AFullDiskFailsTheRunAndLeavesNothingBehind) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const QByteArray where = QFile::encodeName(mountPoint.path());
    constexpr qint64 kSize = 1024 * 1024;
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{where};

    // The report's size on an ordinary disk; the small disk gets half of that free.
    const QString sized = dir_->filePath(QStringLiteral("tamanho.pdf"));
    ASSERT_EQ(report(sized).status, 0);
    const qint64 pdfSize = QFileInfo(sized).size();
    ASSERT_GT(pdfSize, 16 * 1024);
    const QString filler = mountPoint.filePath(QStringLiteral("enchimento"));
    auto fill = [&](qint64 leaveFree) {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray block(4096, 'x');
        for (qint64 n = 0; n + leaveFree < kSize; n += block.size())
            if (f.write(block) != block.size() || !f.flush()) break;  // full
    };
    const QStringList onlyFiller{QStringLiteral("enchimento")};
    auto entries = [&] { return QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); };

    fill(pdfSize / 2 / 4096 * 4096);
    const Outcome pdf = report(mountPoint.filePath(QStringLiteral("resultado.pdf")));
    EXPECT_EQ(pdf.status, 1) << pdf.out.toStdString();
    EXPECT_TRUE(pdf.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << pdf.err.toStdString();
    EXPECT_FALSE(pdf.out.contains(QStringLiteral("written")));
    EXPECT_EQ(entries(), onlyFiller);

    fill(0);
    const Outcome json = report(mountPoint.filePath(QStringLiteral("resultado.json")));
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(json.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << json.err.toStdString();
    EXPECT_EQ(entries(), onlyFiller);

    const Outcome xlsx = report(mountPoint.filePath(QStringLiteral("resultado.xlsx")), {"--analytic", "1"});
    EXPECT_EQ(xlsx.status, 1);
    EXPECT_FALSE(xlsx.out.contains(QStringLiteral("written")));
    EXPECT_EQ(entries(), onlyFiller);

    // An earlier file of that name stays whole.
    const QString old = mountPoint.filePath(QStringLiteral("anterior.pdf"));
    fill(64 * 1024);
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 anterior");
    }
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::Append));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    const Outcome replaced = report(old);
    EXPECT_EQ(replaced.status, 1);
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "%PDF-1.4 anterior");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("anterior.pdf"), QStringLiteral("enchimento")}));
}

// The demo company as a workbook and as JSON, from the same requests: every amount of
// the workbook is the JSON's, the detail row by row.
class DemoWorkbookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        db_ = dir_->filePath(QStringLiteral("demo.db"));
        const Outcome created = run(KORVA_HOST_PROGRAM, {"init-db", db_, "--demo", "--scale", "1"});
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The same request twice: as a workbook and as JSON.
    std::pair<std::vector<korva::test::XlsxSheet>, QJsonObject> both(const QStringList& options) {
        const QString xlsx = dir_->filePath(QStringLiteral("demo.xlsx"));
        const QString json = dir_->filePath(QStringLiteral("demo.json"));
        const QStringList common{"report", db_, "--date", "2024-06-28"};
        const Outcome a = run(KORVA_HOST_PROGRAM, common + QStringList{"--out", xlsx} + options);
        EXPECT_EQ(a.status, 0) << a.err.toStdString();
        EXPECT_TRUE(a.out.contains(QStringLiteral("report written to"))) << a.out.toStdString();
        const Outcome b = run(KORVA_HOST_PROGRAM, common + QStringList{"--out", json} + options);
        EXPECT_EQ(b.status, 0) << b.err.toStdString();
        QFile f(json);
        f.open(QIODevice::ReadOnly);
        return {korva::test::readXlsx(xlsx), QJsonDocument::fromJson(f.readAll()).object()};
    }
    // A workbook keeps 16 significant digits; a sum's binary noise past them is not an amount.
    static bool sameAmount(double a, double b) { return std::abs(a - b) <= 1e-15 * std::max(1.0, std::abs(b)); }
    static double serial(const QString& isoDate) { return QDate(1899, 12, 30).daysTo(QDate::fromString(isoDate.left(10), Qt::ISODate)); }

    static QTemporaryDir* dir_;
    static QString db_;
};

QTemporaryDir* DemoWorkbookTest::dir_ = nullptr;
QString DemoWorkbookTest::db_;

TEST_F(DemoWorkbookTest, TheSummaryAndTheLongTermBlockCarryTheJsonAmounts) {
    const auto [sheets, json] = both({"--long-term", "30"});
    ASSERT_EQ(sheets.size(), 1u) << "a synthetic run has no detail sheet";
    const korva::test::XlsxSheet& s = sheets[0];
    EXPECT_EQ(s.name, "Resultado Financeiro");
    const QJsonObject header = json["header"].toObject();

    // Each caption in column A, its value in column B, its long-term mark in C; the
    // long-term block follows its title row.
    struct Line {
        const char* caption;
        const char* field;
        bool longTerm = false;
    };
    const Line lines[] = {
        {"Caixa", "SALDO_CAIXA"}, {"Bancos", "SALDO_BANCO"}, {"Títulos a Receber", "SALDO_TITULO_RECEBER"},
        {"Cheques a Receber", "SALDO_CHEQUE_PRE"}, {"Adiantamento Fornecedores", "SALDO_ADIANTAMENTO_FORNECEDOR"},
        {"Estoque Produtos", "SALDO_ESTOQUE_PRODUTO"}, {"Estoque Materiais", "SALDO_ESTOQUE_MATERIAL"},
        {"Estoques", "SALDO_ESTOQUES"}, {"Total Ativo", "SALDO_ATIVO"}, {"Fornecedores MP", "SALDO_FORNECEDOR_MP"},
        {"Fornecedores Diversos", "SALDO_FORNECEDOR_DIVERSOS"}, {"Cheques a Compensar", "SALDO_CHEQUE_COMPENSAR"},
        {"Adiantamento Clientes", "SALDO_ADIANTAMENTO_CLIENTE"}, {"Credito a Classificar", "SALDO_CREDITO_CLASSIFICAR"},
        {"Total Passivo", "SALDO_PASSIVO"}, {"Saldo Disponível", "SALDO_DISPONIBILIDADE"},
        {"Disponibilidade", "SALDO_DISPONIBILIDADE", true}, {"Títulos a Receber", "SALDO_TITULO_RECEBER", true},
        {"Total Ativo", "SALDO_ATIVO", true}, {"Fornecedores MP", "SALDO_FORNECEDOR_MP", true},
        {"Fornecedores Diversos", "SALDO_FORNECEDOR_DIVERSOS", true}, {"Total Passivo", "SALDO_PASSIVO", true},
        {"Saldo Disponível Longo Prazo", "SALDO_DISPONIBILIDADE_LONGO", true},
    };
    int longTermTitle = -1;
    std::vector<int> found;
    for (int row = 0; row < s.rows(); ++row)
        if (s.at(row, 0) && s.at(row, 0)->value.toString() == QStringLiteral("Longo Prazo")) longTermTitle = row;
    ASSERT_GT(longTermTitle, 0);
    int nonZero = 0;
    int from = 0;
    for (const Line& l : lines) {
        const QJsonObject block = json[l.longTerm ? "longTerm" : "position"].toObject();
        if (l.longTerm && from < longTermTitle) from = longTermTitle;
        int row = from;
        while (row < s.rows() && !(s.at(row, 0) && s.at(row, 0)->value.toString() == QString::fromUtf8(l.caption) && s.at(row, 1) &&
                                   s.at(row, 1)->type == "n"))
            ++row;
        ASSERT_LT(row, s.rows()) << l.caption << " in order";
        EXPECT_TRUE(sameAmount(s.at(row, 1)->value.toDouble(), block[l.field].toDouble())) << l.caption;
        EXPECT_EQ(s.at(row, 1)->format, "#,##0.00") << l.caption;
        nonZero += block[l.field].toDouble() != 0;
        from = row + 1;
        found.push_back(row);
    }
    EXPECT_GT(nonZero, 10) << "the demo has amounts to compare";
    EXPECT_EQ(s.at(found[2], 2)->value.toString(), json["position"].toObject()["CHK_LONGO_PRAZO_TITULO_RECEBER"].toString());

    // The header's options as printed; the base date as a date.
    auto option = [&s](const char* caption) -> const korva::test::XlsxCell* {
        for (int row = 0; row < s.rows(); ++row)
            if (s.at(row, 0) && s.at(row, 0)->value.toString() == QString::fromUtf8(caption)) return s.at(row, 1);
        return nullptr;
    };
    EXPECT_EQ(option("Empresa:")->value.toString(), header["ppEmpresa"].toString());
    EXPECT_EQ(option("Data:")->type, "d");
    EXPECT_EQ(option("Data:")->value.toDouble(), serial("2024-06-28"));
    EXPECT_EQ(option("Prazo acima de:")->value.toString(), header["ppPrazo"].toString());
    EXPECT_EQ(option("Opção:")->value.toString(), QStringLiteral("Sintético"));
    EXPECT_EQ(option("Valorização:")->value.toString(), header["ppValorizacao"].toString());
    EXPECT_EQ(option("Ordenado por:")->value.toString(), header["ppOrdenado"].toString());
}

TEST_F(DemoWorkbookTest, TheAnalyticBlockIsASheetOfItsRowsAndTotal) {
    const auto [sheets, json] = both({"--analytic", "2"});
    ASSERT_EQ(sheets.size(), 2u);
    const QJsonArray rows = json["detail"].toObject()["rows"].toArray();
    ASSERT_GT(rows.size(), 10);
    const korva::test::XlsxSheet& d = sheets[1];
    EXPECT_EQ(d.name, rows[0].toObject()["DESCRICAO_FILTRO"].toString());
    const char* const titles[] = {"Data Emissão", "Código", "Razão Social", "Documento", "Valor"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(d.at(0, c)->value.toString(), QString::fromUtf8(titles[c])) << c;
        EXPECT_TRUE(d.at(0, c)->bold);
    }
    ASSERT_EQ(d.rows(), rows.size() + 2) << "titles, one row per detail row, the total";
    double sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject r = rows[i].toObject();
        const int row = i + 1;
        EXPECT_EQ(d.at(row, 0)->type, "d") << row;
        EXPECT_EQ(d.at(row, 0)->value.toDouble(), serial(r["DATA_EMISSAO"].toString())) << row;
        EXPECT_EQ(d.at(row, 1)->value.toDouble(), r["CODIGO"].toDouble()) << row;
        EXPECT_EQ(d.at(row, 2)->value.toString(), r["RAZAO_SOCIAL"].toString()) << row;
        EXPECT_EQ(d.at(row, 3)->value.toString(), r["DOCUMENTO"].toString()) << row;
        EXPECT_TRUE(sameAmount(d.at(row, 4)->value.toDouble(), r["VALOR"].toDouble())) << row;
        EXPECT_EQ(d.at(row, 4)->format, "#,##0.00") << row;
        sum += r["VALOR"].toDouble();
    }
    const int total = rows.size() + 1;
    EXPECT_EQ(d.at(total, 0)->value.toString(), "Total");
    EXPECT_NEAR(d.at(total, 4)->value.toDouble(), sum, 1e-6 * std::abs(sum));
    EXPECT_TRUE(sameAmount(d.at(total, 4)->value.toDouble(), json["position"].toObject()["SALDO_TITULO_RECEBER"].toDouble()))
        << "the block's total is the summary's receivables";
    EXPECT_EQ(sheets[0].name, "Resultado Financeiro");

    // The stock of materials: its line column is the warehouse, quantities keep three decimals.
    const auto [stock, stockJson] = both({"--analytic", "6"});
    ASSERT_EQ(stock.size(), 2u);
    EXPECT_EQ(stock[1].at(0, 2)->value.toString(), "Almoxarifado");
    const QJsonArray stockRows = stockJson["detail"].toObject()["rows"].toArray();
    ASSERT_FALSE(stockRows.isEmpty());
    EXPECT_EQ(stock[1].at(1, 6)->format, "#,##0.000");
    EXPECT_TRUE(sameAmount(stock[1].at(1, 6)->value.toDouble(), stockRows[0].toObject()["QUANTIDADE"].toDouble()));
    EXPECT_TRUE(sameAmount(stock[1].at(1, 8)->value.toDouble(), stockRows[0].toObject()["SALDO_ESTOQUE_PRODUTO"].toDouble()));
}

}  // namespace
