#include "support/ProcessRun.h"
#include <QDateTime>
#include "support/XlsxReader.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>


#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = korva::test::ProcessOutcome;

// `environment`: variables to set ("NAME=value") or to remove ("NAME").
Outcome run(const QString& program, const QStringList& args, const QStringList& environment = {}) {
    return korva::test::runProcess(program, args,
                                   QStringList{"KORVA_ROLE_PASSWORD=papel-teste", "QT_QPA_PLATFORM=offscreen"} + environment, 180000);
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
INSERT INTO KORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO, CODIGO_EMPRESA, CANCELADO) VALUES (2, '20', 'Antiga', 1, 1);
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Beta Bebidas S.A.');
INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 2);
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, CONTA_CAIXA, ATIVA, NUMERO_CONTA, DIGITO, NOME, SALDO_INICIAL)
  VALUES (2, 1, 2, 0, 'S', 7702, '1', 'Conta Beta', 10000);
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Gama Grãos Ltda.');
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, CONTA_CAIXA, ATIVA, NUMERO_CONTA, DIGITO, NOME, SALDO_INICIAL)
  VALUES (3, 1, 3, 0, 'S', 8803, '2', 'Conta Gama', 500000);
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
    Outcome report(const QString& out, const QStringList& options = {}, const QStringList& environment = {}) {
        return run(KORVA_HOST_PROGRAM, QStringList{"report", db_, "--out", out, "--date", "2024-06-28"} + options, environment);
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

TEST_F(ReportCommandTest, TheCompanyIsChosenAsInTheWindowsList) {
    struct Case {
        QStringList options;
        const char* empresa;
        double bancos;
    };
    const Case cases[] = {
        {{}, "1 - Alfa Alimentos Ltda.", -1234.5},                       // the session's company
        {{"--company", "2"}, "2 - Beta Bebidas S.A.", 10000},
        {{"--company", "0"}, "0 - <Todas>", 10000 - 1234.5 + 500000},    // every company, as the statement sums them
    };
    for (const Case& c : cases) {
        const QJsonObject report = json(c.options);
        EXPECT_EQ(report["header"].toObject()["ppEmpresa"].toString(), QString::fromUtf8(c.empresa)) << c.options.join(' ').toStdString();
        EXPECT_DOUBLE_EQ(report["position"].toObject()["SALDO_BANCO"].toDouble(), c.bancos) << c.options.join(' ').toStdString();
    }
    // A price table is looked up in the chosen company.
    EXPECT_EQ(json({"--valuation", "2", "--price-table", "10"})["position"].toObject()["DESCRICAO_VALORIZACAO_ESTOQUE"].toString(),
              "Tabela Preço 10 -  Varejo");
}

// What the run was: the PDF's document information and the JSON's "run" say it.
TEST_F(ReportCommandTest, TheOutputDescribesItsRun) {
    const QString pdf = dir_->filePath(QStringLiteral("descrito.pdf"));
    const Outcome r = report(pdf, {"--analytic", "1", "--order", "1", "--long-term", "15"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const Outcome info = run(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QString subject = QStringLiteral(
        "Valorização: Custo Produto; Classificação: X, Y, Z; Prazo acima de: 15 dias; Opção: Analítico; Ordenado por: Nome Banco, Código Banco");
    for (const QString& line : {QStringLiteral("Title:           Resultado Financeiro — 1 - Alfa Alimentos Ltda. — 28/06/2024\n"),
                                QStringLiteral("Subject:         ") + subject + u'\n', QStringLiteral("Author:          KORVA\n"),
                                QStringLiteral("Creator:         FIN080 1.0\n")})
        EXPECT_TRUE(info.out.contains(line)) << line.toStdString() << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("CreationDate:\\s+\\S.*\\d{4}")))) << info.out.toStdString();

    const QJsonObject described = json({"--analytic", "1", "--order", "1", "--long-term", "15"})["run"].toObject();
    EXPECT_EQ(described["title"].toString(), "Resultado Financeiro — 1 - Alfa Alimentos Ltda. — 28/06/2024");
    EXPECT_EQ(described["subject"].toString(), subject);
    EXPECT_EQ(described["user"].toString(), "KORVA");
    EXPECT_EQ(described["version"].toString(), "FIN080 1.0");
    EXPECT_EQ(described["database"].toString(), db_);
    EXPECT_TRUE(QDateTime::fromString(described["time"].toString(), Qt::ISODate).isValid()) << described["time"].toString().toStdString();
    const QJsonObject options = described["options"].toObject();
    EXPECT_EQ(options["prazo"].toString(), "15 dias");
    EXPECT_EQ(options["opcao"].toString(), "Analítico");
    EXPECT_TRUE(options["contasPagar"].toBool());
}

// The amounts follow the regional settings; a machine that names none (C, POSIX,
// as most servers) prints them as the report's users read them, in pt_BR.
TEST_F(ReportCommandTest, AmountsFollowTheLocaleAndPtBrWhereNoneIsNamed) {
    struct Case {
        QStringList options, environment;
        const char* bancos;
    };
    const QStringList none = {"LC_ALL", "LC_NUMERIC", "LANG=C"};
    const Case cases[] = {
        {{}, none, "(1.234,50)"},
        {{}, {"LC_ALL", "LC_NUMERIC", "LANG=POSIX"}, "(1.234,50)"},
        {{"--locale", "en_US"}, none, "(1,234.50)"},
        {{}, {"LC_ALL=en_US.UTF-8"}, "(1,234.50)"},
        {{"--locale", "pt_BR"}, {"LC_ALL=en_US.UTF-8"}, "(1.234,50)"},
        {{"--locale", "es_ES"}, none, "(1.234,50)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.options.join(' ') + u' ' + c.environment.join(' ')).toStdString());
        const QString pdf = dir_->filePath(QStringLiteral("regional.pdf"));
        const Outcome r = report(pdf, c.options, c.environment + QStringList{"XDG_RUNTIME_DIR"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QString()) << "a normal run says nothing on standard error";
        const Outcome text = run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
        EXPECT_TRUE(text.out.contains(QRegularExpression(QStringLiteral("Bancos\\s+") + QRegularExpression::escape(QLatin1String(c.bancos)))))
            << text.out.left(1500).toStdString();
    }
}

TEST_F(ReportCommandTest, RefusalsExitWithTwoAndTheFormsMessage) {
    struct Case {
        QStringList options;
        const char* message;
    };
    const Case cases[] = {
        {{"--long-term", "0"}, "Atenção: Os Dias informados para Longo Prazo deverá ser maior que zero (0). Por Favor verifique."},
        {{"--analytic", "6", "--no-materials"}, "é necessario que o grupo \"Estoque Materiais\" esteja marcado"},
        // What the window's lists do not offer: nothing runs, nothing is written.
        {{"--company", "99"}, "A empresa 99 não está entre as empresas que o usuário pode escolher."},
        {{"--company", "3"}, "A empresa 3 não está entre as empresas que o usuário pode escolher."},  // exists, not the user's
        {{"--analytic", "12"}, "Grupo inválido: use 0 a 11."},
        {{"--analytic", "1", "--order", "2"}, "A ordenação 2 não existe para \"Bancos\": use 0 a 1."},
        {{"--analytic", "1", "--order", "-1"}, "A ordenação -1 não existe para \"Bancos\": use 0 a 1."},
        {{"--order", "1"}, "A ordenação vale só para a opção analítica."},
        {{"--valuation", "2", "--price-table", "999"}, "A tabela de preço 999 não existe, ou está cancelada, na empresa 1."},
        {{"--valuation", "2", "--price-table", "20"}, "A tabela de preço 20 não existe, ou está cancelada, na empresa 1."},
        {{"--company", "2", "--valuation", "2", "--price-table", "10"}, "A tabela de preço 10 não existe, ou está cancelada, na empresa 2."},
        {{"--price-table", "10"}, "A tabela de preço vale só para a valorização 2 (Tabela Preço Estoque)."},
        {{"--date", "2024-02-31"}, "Data inválida: 2024-02-31 (use AAAA-MM-DD)."},
        {{"--date", "ontem"}, "Data inválida: ontem (use AAAA-MM-DD)."},
        {{"--valuation", "7"}, "Valorização inválida: use 0, 1, 2 ou 3."},
        {{"--classes", "W"}, "Classificações inválidas: use letras X, Y e Z."},
        {{"--locale", "xx"}, "--locale: 'xx' is not a locale"},
    };
    const QString kept = dir_->filePath(QStringLiteral("kept.json"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QString out = dir_->filePath(QStringLiteral("refused.pdf"));
        const Outcome r = report(out, c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        // An existing file stays as it was.
        {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("{\"old\": true}");
        }
        EXPECT_EQ(report(kept, c.options).status, 2);
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "{\"old\": true}");
    }
    EXPECT_TRUE(run(KORVA_HOST_PROGRAM, {"report", "--help"}).out.contains(QStringLiteral("Exit status: 0 written; 1 failed")));
}

TEST_F(ReportCommandTest, ComparisonDatesAreTakenInOrderOrRefused) {
    const QJsonObject data = json({"--compare-date", "2024-05-31,2024-04-30"});
    QStringList dates;
    for (const QJsonValue& d : data["comparison"]["dates"].toArray()) dates << d.toString();
    EXPECT_EQ(dates, QStringList({"2024-04-30", "2024-05-31", "2024-06-28"}));
    EXPECT_TRUE(json()["comparison"].isNull()) << "none unless asked for";
    const struct {
        const char* dates;
        const char* says;
    } cases[] = {{"2024-02-30", "Data de comparação inválida: 2024-02-30"},
                 {"2024-07-01", "não é anterior à data base"},
                 {"2023-01-31,2023-02-28,2023-03-31,2023-04-30,2023-05-31,2023-06-30,2023-07-31,2023-08-31,2023-09-30,2023-10-31,"
                  "2023-11-30,2023-12-31,2024-01-31",
                  "Compare com até 12 datas anteriores."}};
    for (const auto& c : cases) {
        const QString out = dir_->filePath(QStringLiteral("refused.pdf"));
        const Outcome r = report(out, {"--compare-date", c.dates});
        EXPECT_EQ(r.status, 2) << c.dates;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// A snapshot prints the run again without the database: the same pages, text for
// text, with the note "Reimpressão" in the footers; what is not a snapshot is
// refused and writes nothing.
TEST_F(ReportCommandTest, ASnapshotReprintsTheRunWithoutTheDatabase) {
    const QString original = dir_->filePath(QStringLiteral("original.pdf"));
    const QString snapshot = dir_->filePath(QStringLiteral("original.json"));
    const Outcome made = report(original, {"--analytic", "1", "--compare-date", "2024-05-31", "--reconcile", "--snapshot", snapshot});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(snapshot));

    QTemporaryDir elsewhere;  // no database anywhere near it
    const QString copy = elsewhere.filePath(QStringLiteral("kept.json"));
    ASSERT_TRUE(QFile::copy(snapshot, copy));
    const QString again = elsewhere.filePath(QStringLiteral("again.pdf"));
    const Outcome reprinted = run(KORVA_HOST_PROGRAM, {"report", "--from-snapshot", copy, "--out", again});
    ASSERT_EQ(reprinted.status, 0) << reprinted.err.toStdString();
    auto text = [](const QString& pdf) {
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out.split(u'\n');
    };
    const QStringList before = text(original), after = text(again);
    QStringList notes, rest;
    for (const QString& line : after) (line.contains(QStringLiteral("Reimpressão: ")) ? notes : rest) << line;
    EXPECT_FALSE(notes.isEmpty());
    // The note shares its footer line with the emission time and page number.
    for (QString& line : notes) line.remove(QRegularExpression(QStringLiteral("\\s*Reimpressão: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d")));
    QStringList expected = before, got = rest + notes;
    auto squeeze = [](QStringList l) {
        for (QString& s : l) s = s.simplified();
        l.removeAll(QString());
        l.sort();
        return l;
    };
    EXPECT_EQ(squeeze(got), squeeze(expected));
    for (const char* kept : {"Comparativo", "Diferença:", "Conta Movimento"})
        EXPECT_TRUE(after.join(u'\n').contains(QString::fromUtf8(kept))) << kept;

    struct Case {
        const char* name;
        QByteArray content;
        const char* out;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "%PDF-1.4", "x.pdf", "não é um instantâneo"},
        {"another JSON", R"({"position": {}})", "x.pdf", "não é um instantâneo"},
        {"a snapshot to JSON", "", "x.json", "A reimpressão escreve um PDF"},
    };
    for (const Case& c : cases) {
        const QString file = elsewhere.filePath(QStringLiteral("case.json"));
        if (!c.content.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.content);
        }
        const QString out = elsewhere.filePath(QLatin1String(c.out));
        const Outcome r = run(KORVA_HOST_PROGRAM, {"report", "--from-snapshot", c.content.isEmpty() ? copy : file, "--out", out});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << c.name;
    }
    // A snapshot keeps a printed report, and only the reprint reads one.
    const QString json = dir_->filePath(QStringLiteral("snap.json"));
    const Outcome refused = report(dir_->filePath(QStringLiteral("report.json")), {"--snapshot", json});
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(QFileInfo::exists(json));
    const Outcome mixed = run(KORVA_HOST_PROGRAM, {"report", db_, "--from-snapshot", copy, "--out", again});
    EXPECT_EQ(mixed.status, 1) << "a usage error";
    EXPECT_TRUE(mixed.err.contains(QStringLiteral("--from-snapshot takes no database"))) << mixed.err.toStdString();
}

TEST_F(ReportCommandTest, BadOptionsAndUnwritableOutputsFailCleanly) {
    const QString missingDir = dir_->filePath(QStringLiteral("nao-existe/resultado.pdf"));
    const Outcome unwritable = report(missingDir);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_FALSE(unwritable.err.isEmpty());
    EXPECT_FALSE(QFile::exists(missingDir));
    EXPECT_TRUE(QDir(dir_->path()).entryList({"*.pdf*", "*.json*"}, QDir::Files).filter("nao-existe").isEmpty());

    // A date that is no date is refused (2), also when it looks like one.
    const Outcome impossible = report(dir_->filePath(QStringLiteral("nunca.json")), {"--date", "2024-13-40"});
    EXPECT_EQ(impossible.status, 2) << impossible.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir_->filePath(QStringLiteral("nunca.json"))));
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
    EXPECT_EQ(still.out, QStringLiteral("N\n3\n")) << still.err.toStdString();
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

// A localizer file beside the host that cannot be read (here a folder of that
// name) stops the library at load; the host reports what DBSync says and ends
// normally, whenever it unloads the library.
TEST_F(ReportCommandTest, AnUnreadableLocalizerFileIsReportedNotACrash) {
    const QString folder = dir_->filePath(QStringLiteral("host"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/traducaodevexpress.ini")));
    const QString copy = folder + QStringLiteral("/korva-host");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVA_HOST_PROGRAM), copy));
    QFile::setPermissions(copy, QFile::permissions(QStringLiteral(KORVA_HOST_PROGRAM)));
    const QString out = dir_->filePath(QStringLiteral("nunca.json"));
    const Outcome r = run(copy, {"report", db_, "--out", out});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("traducaodevexpress.ini"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

// Ctrl+C or kill stops a run at once; whenever it comes, the output folder holds
// either nothing or the whole report, never a piece or a temporary file.
TEST_F(ReportCommandTest, AnInterruptedRunLeavesNothingBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString demo = folder.filePath(QStringLiteral("demo.db"));
    ASSERT_EQ(run(KORVA_HOST_PROGRAM, {"init-db", demo, "--demo"}, {"KORVA_USER_PASSWORD=usuario-teste"}).status, 0);
    const QString outDir = folder.filePath(QStringLiteral("saida"));
    ASSERT_TRUE(QDir().mkpath(outDir));
    int interrupted = 0;
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const int delayMs : {50, 200, 400, 700, 1000}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << " after " << delayMs << " ms");
            for (const char* name : {"resultado.pdf", "resultado.json"}) {
                const QString out = QDir(outDir).filePath(QLatin1String(name));
                QProcess p;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                p.setProcessEnvironment(env);
                p.start(QStringLiteral(KORVA_HOST_PROGRAM), {"report", demo, "--date", "2024-06-28", "--analytic", "2", "--out", out});
                ASSERT_TRUE(p.waitForStarted());
                QThread::msleep(delayMs);
                ::kill(pid_t(p.processId()), signal);
                ASSERT_TRUE(p.waitForFinished(60000));
                const QStringList left = QDir(outDir).entryList(QDir::Files | QDir::Hidden | QDir::System);
                const bool stopped = p.exitStatus() == QProcess::CrashExit;
                if (!stopped) EXPECT_EQ(p.exitCode(), 0) << name;
                // A signal can also come after the file is in place and before the
                // process ends: the report is then whole.
                if (stopped && left.isEmpty()) {
                    ++interrupted;
                } else {
                    EXPECT_EQ(left, QStringList{QLatin1String(name)});
                    QFile done(out);
                    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
                    const QByteArray bytes = done.readAll();
                    EXPECT_TRUE(bytes.startsWith("%PDF") ? bytes.trimmed().endsWith("%%EOF") : bytes.trimmed().endsWith("}"));
                }
                for (const QString& f : left) QFile::remove(QDir(outDir).filePath(f));
            }
        }
    }
    EXPECT_GT(interrupted, 0) << "no run was stopped midway: the delays are too long for this machine";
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
