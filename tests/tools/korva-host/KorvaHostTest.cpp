#include "support/ProcessRun.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Result = korva::test::ProcessOutcome;

// Runs the built korva-host with the given arguments and password variables (empty: unset).
Result korvaHost(const QStringList& args, const QString& rolePassword = QStringLiteral("papel-teste"),
                 const QString& userPassword = QStringLiteral("usuario-teste")) {
    return korva::test::runProcess(QStringLiteral(KORVA_HOST_PROGRAM), args,
                                   {rolePassword.isEmpty() ? QStringLiteral("KORVA_ROLE_PASSWORD") : "KORVA_ROLE_PASSWORD=" + rolePassword,
                                    userPassword.isEmpty() ? QStringLiteral("KORVA_USER_PASSWORD") : "KORVA_USER_PASSWORD=" + userPassword},
                                   120000);
}

class KorvaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        db_ = dir_.filePath(QStringLiteral("host.db"));
        const Result r = korvaHost({QStringLiteral("init-db"), db_});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    Result sql(const QStringList& args) { return korvaHost(QStringList{QStringLiteral("sql"), db_} + args); }
    QString writeScript(const char* text) {
        const QString path = dir_.filePath(QStringLiteral("script.sql"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }
    QTemporaryDir dir_;
    QString db_;
};

TEST_F(KorvaHostTest, HelpAndUsage) {
    const Result help = korvaHost({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("init-db FILE [--demo] [--scale N] [--seed S]")));
    EXPECT_TRUE(help.out.contains(QLatin1String("sql FILE [--user NAME] (STATEMENT | -f SCRIPT)")));
    for (const QStringList& bad : {QStringList{}, QStringList{QStringLiteral("desconhecido")},
                                   QStringList{QStringLiteral("init-db")},
                                   QStringList{QStringLiteral("init-db"), dir_.filePath("x.db"), QStringLiteral("--scale"), QStringLiteral("0")},
                                   QStringList{QStringLiteral("init-db"), dir_.filePath("x.db"), QStringLiteral("--nada")},
                                   QStringList{QStringLiteral("sql"), db_}}) {
        const Result r = korvaHost(bad);
        EXPECT_EQ(r.status, 1) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << bad.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.db")));
}

TEST_F(KorvaHostTest, InitDbRefusesAnExistingFile) {
    const QByteArray before = [&] { QFile f(db_); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const Result r = korvaHost({QStringLiteral("init-db"), db_, QStringLiteral("--demo")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("already exists")));
    QFile f(db_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(KorvaHostTest, InitDbPrintsGeneratedPasswordsOnceAndOnlyThen) {
    const Result given = korvaHost({QStringLiteral("init-db"), dir_.filePath("dado.db")});
    EXPECT_EQ(given.status, 0);
    EXPECT_TRUE(given.err.isEmpty()) << given.err.toStdString();

    const QString file = dir_.filePath(QStringLiteral("gerado.db"));
    const Result r = korvaHost({QStringLiteral("init-db"), file, QStringLiteral("--demo")}, QString(), QString());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const QRegularExpression role(QStringLiteral("^korva-host: generated password of role KORVA_USER: ([A-Z][A-Z0-9]{23})$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpression users(QStringLiteral("^korva-host: generated password of the demo users \\(ANA, JOAO, KORVA\\): ([A-Z][A-Z0-9]{23})$"),
                                   QRegularExpression::MultilineOption);
    const auto rm = role.match(r.err), um = users.match(r.err);
    ASSERT_TRUE(rm.hasMatch()) << r.err.toStdString();
    ASSERT_TRUE(um.hasMatch()) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 2);

    const auto setRole = [&](const QString& password) {
        return korvaHost({QStringLiteral("sql"), file, QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + password});
    };
    EXPECT_EQ(setRole(rm.captured(1)).status, 0);
    const Result wrong = setRole(um.captured(1));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("ORA-01979: missing or invalid password for role 'KORVA_USER'")));
    EXPECT_FALSE(wrong.err.contains(um.captured(1))) << "password echoed in an error";
}

TEST_F(KorvaHostTest, SelectPrintsTabSeparatedRowsUnderAHeader) {
    const Result insert = sql({QStringLiteral(
        "BEGIN\n"
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, numero_titulo, data_emissao, data_baixa, valor)"
        " VALUES (1, 'Título 1', TO_DATE('2024-03-05', 'YYYY-MM-DD'), NULL, 0.5);\n"
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, numero_titulo, data_emissao, data_baixa, valor)"
        " VALUES (2, NULL, TO_DATE('2024-03-05 14:30:00', 'YYYY-MM-DD HH24:MI:SS'), TO_DATE('2024-12-31', 'YYYY-MM-DD'), 30);\n"
        "INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, valor) VALUES (3, -1234.25);\n"
        "END;")});
    ASSERT_EQ(insert.status, 0) << insert.err.toStdString();
    const Result r = sql({QStringLiteral("SELECT sequencial_titulo_receber seq, numero_titulo, data_emissao, data_baixa, valor,"
                                         " korva_fin.pkg_titulo_receber.valor_aberto(sequencial_titulo_receber, data_baixa) aberto"
                                         " FROM korva_fin.titulo_receber ORDER BY 1")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(),
              "SEQ\tNUMERO_TITULO\tDATA_EMISSAO\tDATA_BAIXA\tVALOR\tABERTO\n"
              "1\tTítulo 1\t2024-03-05\t\t0.5\t\n"
              "2\t\t2024-03-05 14:30:00\t2024-12-31\t30\t30\n"
              "3\t\t\t\t-1234.25\t\n");
    EXPECT_TRUE(r.err.isEmpty());
}

const char* const kFailingScript =
    "INSERT INTO korva.mensagem_erro (codigo, mensagem) VALUES ('ORA-20001', 'Primeira');\n"
    "INSERT INTO korva.mensagem_erro (codigo, mensagem)\n"
    "  VALUES ('ORA-20002', 'Segunda')\n"
    "/\n"
    "SELECT codigo FROM korva.mensagem_erro ORDER BY codigo;\n"
    "SET ROLE KORVA_USER IDENTIFIED BY chute123;\n"
    "INSERT INTO korva.mensagem_erro (codigo, mensagem) VALUES ('ORA-20003', 'Terceira');\n";

TEST_F(KorvaHostTest, ScriptStopsAtTheFirstFailingStatementAndLeavesNothingApplied) {
    const Result r = sql({QStringLiteral("-f"), writeScript(kFailingScript)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.toStdString(), "CODIGO\nORA-20001\nORA-20002\n");  // what the script saw inside its transaction
    EXPECT_TRUE(r.err.contains(QLatin1String("statement 4 (line 6)"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("ORA-01979")));
    EXPECT_TRUE(r.err.contains(QLatin1String("nothing of the script was applied"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("chute123"))) << "password echoed in an error";

    const Result after = sql({QStringLiteral("SELECT COUNT(*) n FROM korva.mensagem_erro")});
    EXPECT_EQ(after.out.toStdString(), "N\n0\n");
}

TEST_F(KorvaHostTest, ScriptWithoutTransactionKeepsTheStatementsBeforeTheFailingOne) {
    const Result r = sql({QStringLiteral("-f"), writeScript(kFailingScript), QStringLiteral("--no-transaction")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.toStdString(), "CODIGO\nORA-20001\nORA-20002\n");
    EXPECT_TRUE(r.err.contains(QLatin1String("statement 4 (line 6)"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1String("applied"))) << r.err.toStdString();

    const Result after = sql({QStringLiteral("SELECT COUNT(*) n FROM korva.mensagem_erro")});
    EXPECT_EQ(after.out.toStdString(), "N\n2\n");
}

TEST_F(KorvaHostTest, ACommitInTheScriptKeepsWhatCameBeforeIt) {
    const Result r = sql({QStringLiteral("-f"), writeScript("INSERT INTO korva.mensagem_erro (codigo, mensagem) VALUES ('ORA-20001', 'a');\n"
                                                            "COMMIT;\n"
                                                            "INSERT INTO korva.mensagem_erro (codigo, mensagem) VALUES ('ORA-20002', 'b');\n"
                                                            "SELECT 1 / 0 FROM DUAL;\n")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("ORA-01476"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("after the script's last COMMIT were rolled back"))) << r.err.toStdString();
    EXPECT_EQ(sql({QStringLiteral("SELECT codigo FROM korva.mensagem_erro")}).out.toStdString(), "CODIGO\nORA-20001\n");
}

TEST_F(KorvaHostTest, SqlRunsAsTheGivenUserAndNeverCreatesFiles) {
    const Result r = sql({QStringLiteral("--user"), QStringLiteral("joao"), QStringLiteral("SELECT USER u FROM DUAL")});
    EXPECT_EQ(r.out.toStdString(), "U\nJOAO\n");
    const QString missing = dir_.filePath(QStringLiteral("nao-existe.db"));
    const Result m = korvaHost({QStringLiteral("sql"), missing, QStringLiteral("SELECT 1 FROM DUAL")});
    EXPECT_EQ(m.status, 1);
    EXPECT_FALSE(m.err.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    const Result noScript = sql({QStringLiteral("-f"), dir_.filePath(QStringLiteral("nenhum.sql"))});
    EXPECT_EQ(noScript.status, 1);
    EXPECT_TRUE(noScript.err.contains(QLatin1String("cannot read script")));
}

}  // namespace
