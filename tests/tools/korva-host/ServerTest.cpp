// korva-host on a server's database (PostgreSQL by its URL), beside the same
// commands on a file: the same report, the same script rules.

#include "support/ProcessRun.h"
#include "PgTestServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Outcome = korva::test::ProcessOutcome;

Outcome korvaHost(const QStringList& args) {
    return korva::test::runProcess(QStringLiteral(KORVA_HOST_PROGRAM), args,
                                   {"KORVA_ROLE_PASSWORD=papel-teste", "KORVA_USER_PASSWORD=usuario-teste", "QT_QPA_PLATFORM=offscreen"});
}

QString password() { return QUrl(korva::test::PgTestServer::url()).password(); }

// The demonstration database at scale 1 as a file and on the server.
class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!korva::test::PgTestServer::available()) return;
        dir_ = new QTemporaryDir;
        file_ = dir_->filePath(QStringLiteral("demo.db"));
        url_ = korva::test::PgTestServer::createDatabase(QStringLiteral("demo"));
        for (const QString& target : {file_, url_}) {
            const Outcome created = korvaHost({"init-db", target, "--demo", "--scale", "1"});
            ASSERT_EQ(created.status, 0) << created.err.toStdString();
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!korva::test::PgTestServer::available()) GTEST_SKIP() << "PostgreSQL: KORVA_TEST_PG_URL is not set";
    }
    static QByteArray report(const QString& target, const QStringList& options) {
        const QString out = dir_->filePath(QStringLiteral("report.json"));
        QFile::remove(out);
        const Outcome r = korvaHost(QStringList{"report", target, "--out", out, "--date", "2024-06-28"} + options);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The report as JSON text, without when it ran and on which database.
    static QByteArray withoutRunTimeAndPlace(const QByteArray& json) {
        QJsonObject report = QJsonDocument::fromJson(json).object();
        QJsonObject run = report.value(QStringLiteral("run")).toObject();
        EXPECT_FALSE(run.isEmpty());
        run.remove(QStringLiteral("time"));
        run.remove(QStringLiteral("database"));
        report.insert(QStringLiteral("run"), run);
        return QJsonDocument(report).toJson();
    }
    static QString script(const QByteArray& text) {
        const QString path = dir_->filePath(QStringLiteral("script.sql"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }

    static QTemporaryDir* dir_;
    static QString file_, url_;
};

QTemporaryDir* ServerTest::dir_ = nullptr;
QString ServerTest::file_;
QString ServerTest::url_;

TEST_F(ServerTest, TheDemoReportIsTheSameOnBothEngines) {
    const QList<QStringList> requests = {
        {"--company", "0"},
        {"--company", "1", "--long-term", "30"},
        {"--company", "2", "--long-term", "15", "--no-payables", "--valuation", "1"},
        {"--company", "0", "--valuation", "2", "--price-table", "002", "--analytic", "5", "--order", "2"},
        {"--company", "0", "--valuation", "3", "--analytic", "6", "--zero-stock", "--classes", "XY"},
        {"--company", "0", "--analytic", "2", "--order", "1"},
        {"--company", "1", "--analytic", "8"},
        {"--company", "0", "--analytic", "9"},
        {"--company", "0", "--analytic", "10"},
        {"--company", "3", "--analytic", "0"},
    };
    for (const QStringList& options : requests) {
        const QByteArray onFile = report(file_, options), onServer = report(url_, options);
        ASSERT_FALSE(onFile.isEmpty()) << options.join(' ').toStdString();
        EXPECT_EQ(withoutRunTimeAndPlace(onServer), withoutRunTimeAndPlace(onFile)) << options.join(' ').toStdString();
    }
}

TEST_F(ServerTest, AScriptOnTheServerIsAllOrNothing) {
    const QString count = QStringLiteral("select count(*) n from korva.mensagem_erro");
    const QString before = korvaHost({"sql", url_, count}).out;
    const Outcome failed = korvaHost({"sql", url_, "-f",
                                      script("insert into korva.mensagem_erro (codigo, mensagem) values ('X-1', 'um');\n"
                                             "insert into korva.mensagem_erro (codigo, mensagem) values ('X-2', 1 / 0);\n")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains(QLatin1String("statement 2 (line 2) failed: ORA-01476"))) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QLatin1String("nothing of the script was applied"))) << failed.err.toStdString();
    EXPECT_EQ(korvaHost({"sql", url_, count}).out, before);

    const QString select = QStringLiteral("select codigo_empresa, razao_social, 3 / 2 n from korva_fis.empresa where codigo_empresa = 1");
    const Outcome rows = korvaHost({"sql", url_, select});
    EXPECT_EQ(rows.status, 0) << rows.err.toStdString();
    EXPECT_EQ(rows.out, korvaHost({"sql", file_, select}).out);
    // The server tells a date by its type, and prints it as a date.
    EXPECT_EQ(korvaHost({"sql", url_, "select to_date('28/06/2024', 'dd/mm/yyyy') + 0.5 d from dual"}).out,
              QStringLiteral("D\n2024-06-28 12:00:00\n"));
}

TEST_F(ServerTest, ADatabaseWithoutTheHostObjectsIsRefusedWithoutShowingThePassword) {
    const QString empty = korva::test::PgTestServer::createDatabase(QStringLiteral("vazio"));
    for (const QStringList& args : {QStringList{"sql", empty, "select 1 from dual"}, QStringList{"report", empty, "--out", dir_->filePath("x.json")}}) {
        const Outcome r = korvaHost(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("not a korva host database"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(password())) << "the password shows";
    }
    EXPECT_FALSE(QFile::exists(dir_->filePath("x.json")));
    const Outcome again = korvaHost({"init-db", url_});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(QLatin1String("already holds the korva host objects"))) << again.err.toStdString();
    QUrl wrong(korva::test::PgTestServer::url());
    wrong.setPassword(QStringLiteral("errada"));
    const Outcome denied = korvaHost({"sql", wrong.toString(), "select 1 from dual"});
    EXPECT_EQ(denied.status, 1);
    EXPECT_TRUE(denied.err.contains(QLatin1String("ORA-01017"))) << denied.err.toStdString();
    EXPECT_FALSE(denied.err.contains(QLatin1String("errada"))) << "the password shows";
}

}  // namespace
