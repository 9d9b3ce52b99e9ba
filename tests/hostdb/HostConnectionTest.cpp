/*
 * Tests how HostConnection opens host databases, on each engine the KORVA_ON_BOTH_ENGINES macro
 * instantiates and on SQLite files. They cover password login, the trusted open that takes a user
 * name alone, refusal of missing or foreign databases, and clean release of the raw handle. They
 * also check that a writer waits for another session's long write, and that host functions can be
 * installed only once per connection.
 */
#include "HostDbFixture.h"

#include "hostdb/HostFunctions.h"
#include "platform/app/DatabaseError.h"

#include <QFile>
#include <QUrl>

#include <chrono>
#include <thread>

namespace hostdb::test {
namespace {

using HostConnectionTest = HostDbTest;

// Every refused login must produce this exact text, whether the password was wrong or the user is
// unknown.
const QString kDenied = QStringLiteral("ORA-01017: invalid username/password; logon denied");

// Returns the DatabaseError message, or an empty string when the login succeeds; other exception
// types are not caught here.
QString loginError(const QString& path, const QString& user, const QString& password) {
    try {
        HostConnection::openWithLogin(path, user, password);
    } catch (const korva::app::DatabaseError& e) {
        return e.message();
    }
    return QString();
}

class HostConnectionOnEngines : public OnEngines<HostDbTest> {};
KORVA_ON_BOTH_ENGINES(HostConnectionOnEngines);

// The user name comes back upper-cased, "korva" → "KORVA", both from the connection and from
// SELECT USER.
TEST_P(HostConnectionOnEngines, LoginNeedsAKnownUserWithItsPassword) {
    HostConnection c = HostConnection::openWithLogin(target_, QStringLiteral("korva"), QStringLiteral("senha"));
    EXPECT_EQ(c.user(), QStringLiteral("KORVA"));
    EXPECT_EQ(c.engine(), engine());
    EXPECT_EQ(one(c, QStringLiteral("SELECT USER FROM DUAL")), QVariant(QStringLiteral("KORVA")));

    const struct {
        const char* user;
        const char* password;
    } refused[] = {{"KORVA", "Senha"}, {"KORVA", ""}, {"NINGUEM", "senha"}, {"", "senha"}, {"  ", "senha"}};
    // Refused cases: a password differing only in case, an empty password, an unknown user, and an
    // empty or blank user name.
    for (const auto& r : refused)
        EXPECT_EQ(loginError(target_, QString::fromUtf8(r.user), QString::fromUtf8(r.password)), kDenied) << r.user;
}

// The name " maria " is trimmed and upper-cased to "MARIA" and accepted with no password. The same
// open also accepts a user that the login test above shows has no password entry.
TEST_P(HostConnectionOnEngines, TrustedOpenTakesAnyUserWithoutPassword) {
    HostConnection c = open(QStringLiteral(" maria "));
    EXPECT_EQ(c.user(), QStringLiteral("MARIA"));
    EXPECT_EQ(one(c, QStringLiteral("SELECT USER FROM DUAL")), QVariant(QStringLiteral("MARIA")));
    // This user has been granted no companies, so the permitted-companies view returns no rows.
    EXPECT_TRUE(query(c, QStringLiteral("SELECT * FROM KORVA.EMPRESAS_PERMITIDAS")).isEmpty());
}

TEST_F(HostConnectionTest, AServerDatabaseWithoutTheHostObjectsIsRefused) {
    // Runs only when a PostgreSQL test server is configured; otherwise the test is skipped, not
    // failed.
    if (!korva::test::PgTestServer::available()) GTEST_SKIP() << "PostgreSQL: KORVA_TEST_PG_URL is not set";
    const QString empty = korva::test::PgTestServer::createDatabase(QStringLiteral("vazio"));
    try {
        HostConnection::open(empty, QStringLiteral("KORVA"));
        FAIL() << "a database without the host objects was accepted";
    } catch (const korva::app::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("not a korva host database"))) << e.message().toStdString();
        // The error must not echo the server URL's password.
        EXPECT_FALSE(e.message().contains(QUrl(korva::test::PgTestServer::url()).password())) << "the password shows";
    }
}

TEST_F(HostConnectionTest, RefusesMissingAndForeignFilesWithoutCreatingAny) {
    const QString missing = dir_.filePath(QStringLiteral("nao-existe.db"));
    // Plain sqlite3_open would create the file; the assertion on the next line checks that opening
    // a host database does not.
    EXPECT_THROW(HostConnection::open(missing, QStringLiteral("KORVA")), korva::app::DatabaseError);
    EXPECT_FALSE(QFile::exists(missing));

    const QString foreign = dir_.filePath(QStringLiteral("outro.db"));
    sqlite3* db = nullptr;
    // A valid SQLite file with an unrelated table, so the refusal must come from the schema check
    // and not from a file error.
    ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &db), SQLITE_OK);
    exec(db, QStringLiteral("CREATE TABLE T (X)"));
    sqlite3_close(db);
    try {
        HostConnection::open(foreign, QStringLiteral("KORVA"));
        FAIL() << "a file without the host schema was accepted";
    } catch (const korva::app::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("not a korva host database")));
    }
}

TEST_F(HostConnectionTest, ReleasedHandleClosesCleanlyAfterFunctionsRan) {
    HostConnection c = open();
    // Calling both functions first leaves them with statements of their own, which the release
    // below must clean up.
    value(c.handle(), "SELECT \"KORVA_FIN.SALDO_ANTERIOR\"(1, 1), \"KORVA.PERMISSAO_EMPRESA\"(1)");
    // After release the HostConnection gives up the handle, so the caller now owns the database
    // and must close it.
    sqlite3* db = c.release().sqlite();
    EXPECT_EQ(c.handle(), nullptr);
    EXPECT_TRUE(HostFunctions::installed(db));
    HostFunctions::release(db);
    // sqlite3_close returns SQLITE_BUSY while prepared statements remain unfinalized, so SQLITE_OK
    // here shows HostFunctions::release finalized them.
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK) << "statements of the functions still open";
}

// A session that writes waits for another's write, however long it lasts
// (a script, a report's work), instead of giving up after a few seconds.
TEST_F(HostConnectionTest, AWriterWaitsForAnotherSessionsLongWrite) {
    HostConnection first = open();
    HostConnection second = open();
    // WAL mode plus BEGIN IMMEDIATE takes the write lock at once and keeps it until the commit on
    // the other thread.
    exec(first.handle(), QStringLiteral("PRAGMA journal_mode = WAL; BEGIN IMMEDIATE;"
                                        "INSERT INTO \"KORVA.MENSAGEM_ERRO\" (CODIGO, MENSAGEM) VALUES ('A', 'primeira')"));
    // Longer than the five seconds sessions once waited.
    std::thread holder([&] {
        // The write lock is held for 5.5 s, so the second insert below blocks until the commit
        // instead of failing as busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(5500));
        exec(first.handle(), QStringLiteral("COMMIT"));
    });
    QString error;
    try {
        exec(second.handle(), QStringLiteral("INSERT INTO \"KORVA.MENSAGEM_ERRO\" (CODIGO, MENSAGEM) VALUES ('B', 'segunda')"));
    } catch (const korva::app::DatabaseError& e) {
        error = e.message();
    }
    // Joined before the checks, so the first row is committed and the thread no longer uses the
    // connection.
    holder.join();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Both inserts landed, so the count is 2.
    EXPECT_EQ(value(second.handle(), "SELECT COUNT(*) FROM \"KORVA.MENSAGEM_ERRO\""), QVariant(qint64(2)));
}

TEST_F(HostConnectionTest, FunctionsInstallOncePerConnection) {
    HostConnection c = open();
    // A second install on the same handle throws, and the session user stays the one set by the
    // first install, "KORVA", not "OUTRO".
    EXPECT_THROW(HostFunctions::install(c.handle(), QStringLiteral("OUTRO")), korva::app::DatabaseError);
    EXPECT_EQ(HostFunctions::sessionUser(c.handle()), QStringLiteral("KORVA"));
}

}  // namespace
}  // namespace hostdb::test
