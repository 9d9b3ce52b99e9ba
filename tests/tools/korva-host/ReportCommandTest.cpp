#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace
