/*
 * Tests InitDb::create, which builds a new host database either as a SQLite file at a path or
 * inside a PostgreSQL database named by a URL. The fixture gives each test its own temporary
 * directory and default options holding a role and a user password. Its createError helper turns a
 * korva::app::Exception from create into its message, and returns empty text on success. The file
 * tests check leftovers, password hashing, file modes, refusals and demo logins. The server tests
 * skip unless a test server is set, and check that a database already holding the objects, or one
 * that is not UTF8, is refused and that a failed creation is rolled back whole.
 */
#include "HostDbFixture.h"

#include "hostdb/DemoData.h"
#include "hostdb/InitDb.h"
#include "platform/app/Exception.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostdb::test {
namespace {

class InitDbTest : public ::testing::Test {
protected:
    // Lists plain and hidden files but not the dot entries, so a stray journal or scratch file
    // left beside a database makes the equality checks fail.
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    // Only the two passwords are set and every other option keeps its default; tests copy this and
    // change one field to build each case.
    InitDb::Options options() const {
        InitDb::Options o;
        o.rolePassword = QStringLiteral("papel-secreto");
        o.userPassword = QStringLiteral("usuario-secreto");
        return o;
    }
    // Success and failure are told apart by isEmpty on the result; any exception other than
    // korva::app::Exception is not caught here and fails the test.
    QString createError(const QString& path, const InitDb::Options& o) {
        try {
            InitDb::create(path, o);
        } catch (const korva::app::Exception& e) {
            return e.message();
        }
        return QString();
    }
    // Deleted with its contents when the fixture goes, so every test starts in an empty directory
    // and file names may repeat across tests.
    QTemporaryDir dir_;
};

TEST_F(InitDbTest, CreatesTheSchemaAndTheRoleWithItsPasswordHashed) {
    const QString path = dir_.filePath(QStringLiteral("host.db"));
    InitDb::create(path, options());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("host.db")}) << "scratch files left behind";

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Searches the raw file bytes, pages included, so the role password found anywhere means it
    // was written as plain text rather than only as a hash.
    EXPECT_FALSE(raw.readAll().contains("papel-secreto")) << "password stored in clear";

    HostConnection c = HostConnection::open(path, QStringLiteral("KORVA"));
    // errorOf returns the error text, so a wrong role password must give some error and the right
    // one none.
    EXPECT_FALSE(errorOf(c.handle(), "SELECT SET_ROLE('KORVA_USER', 'outra')").isEmpty());
    EXPECT_TRUE(errorOf(c.handle(), "SELECT SET_ROLE('KORVA_USER', 'papel-secreto')").isEmpty());
    // Without demo the schema exists but the table holds no rows.
    EXPECT_EQ(value(c.handle(), "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\""), QVariant(qint64(0)));
}

// The file holds password hashes: nobody but its owner (or one group) reads it,
// whatever the umask, and the journal files SQLite makes beside it take the same mode.
TEST_F(InitDbTest, TheFileIsReadableByItsOwnerOrOneGroupOnly) {
    // A zero umask drops the process mask, so any narrowing of the modes checked below has to come
    // from InitDb itself; the old mask is put back after the three creations.
    const mode_t saved = ::umask(0);
    const QString own = dir_.filePath(QStringLiteral("own.db"));
    InitDb::create(own, options());
    InitDb::Options grouped = options();
    // The test process's own effective group always exists and may be given to its files, so the
    // grouped case cannot fail for lack of rights.
    const struct group* g = ::getgrgid(::getegid());
    ASSERT_NE(g, nullptr);
    grouped.group = QString::fromLocal8Bit(g->gr_name);
    const QString shared = dir_.filePath(QStringLiteral("shared.db"));
    InitDb::create(shared, grouped);
    InitDb::Options unknown = options();
    unknown.group = QStringLiteral("grupo-que-nao-existe");
    // A group that does not exist must fail with a message naming it and must leave no refused.db
    // behind.
    const QString refused = createError(dir_.filePath(QStringLiteral("refused.db")), unknown);
    ::umask(saved);

    auto mode = [](const QString& path) {
        struct stat st {};
        // Masking with 07777 keeps the setuid, setgid and sticky bits too, so 0640 means exactly
        // owner read-write and group read; -1 stands for a file that cannot be stat'ed.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(own), 0600);
    EXPECT_EQ(mode(shared), 0640);
    EXPECT_TRUE(refused.contains(QStringLiteral("grupo-que-nao-existe"))) << refused.toStdString();
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("refused.db"))));

    HostConnection c = HostConnection::open(own, QStringLiteral("KORVA"));
    EXPECT_EQ(value(c.handle(), "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\""), QVariant(qint64(0)));
    // A write through an open connection makes SQLite create the -wal and -shm files, whose modes
    // must then match the main file's 0600.
    exec(c.handle(), QStringLiteral("INSERT INTO \"KORVA.MENSAGEM_ERRO\" (CODIGO, MENSAGEM) VALUES ('X', 'y')"));
    EXPECT_EQ(mode(own + QStringLiteral("-wal")), 0600);
    EXPECT_EQ(mode(own + QStringLiteral("-shm")), 0600);
}

TEST_F(InitDbTest, ExistingFileIsRefusedAndLeftUntouched) {
    const QString path = dir_.filePath(QStringLiteral("host.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("dados do usuário");
    f.close();
    // Only the phrase is checked; the content and directory checks below prove nothing was
    // overwritten or added.
    EXPECT_TRUE(createError(path, options()).contains(QLatin1String("already exists")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("dados do usuário"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("host.db")});
}

TEST_F(InitDbTest, BadRequestsFailWithoutLeavingFiles) {
    // Each case breaks one rule: no role password, demo without a user password, demo with a scale
    // of 0, and a path whose folder does not exist.
    InitDb::Options noRole = options();
    noRole.rolePassword.clear();
    InitDb::Options noUser = options();
    noUser.demo = true;
    noUser.userPassword.clear();
    InitDb::Options badScale = options();
    badScale.demo = true;
    badScale.scale = 0;
    const struct {
        QString path;
        InitDb::Options options;
    } cases[] = {
        {dir_.filePath(QStringLiteral("sem-pasta/host.db")), options()},
        {dir_.filePath(QStringLiteral("a.db")), noRole},
        {dir_.filePath(QStringLiteral("b.db")), noUser},
        {dir_.filePath(QStringLiteral("c.db")), badScale},
    };
    // Every case must fail with some message; the text itself is not checked here.
    for (const auto& c : cases) EXPECT_FALSE(createError(c.path, c.options).isEmpty()) << c.path.toStdString();
    // Run after all four cases, so a partial database or journal from any one of them shows up in
    // the joined list.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
}

TEST_F(InitDbTest, DemoUsersLogInWithTheirPassword) {
    const QString path = dir_.filePath(QStringLiteral("demo.db"));
    InitDb::Options o = options();
    o.demo = true;
    InitDb::create(path, o);
    // The demo user logs in by name with the user password and may see companies 1 and 2.
    HostConnection ana = HostConnection::openWithLogin(path, QStringLiteral("ana"), QStringLiteral("usuario-secreto"));
    EXPECT_EQ(rows(ana.handle(), "SELECT CODIGO_EMPRESA FROM \"KORVA.EMPRESAS_PERMITIDAS\" ORDER BY 1"),
              (QList<QVariantList>{{qint64(1)}, {qint64(2)}}));
    // The upper-case name paired with the role password must be refused.
    EXPECT_THROW(HostConnection::openWithLogin(path, QStringLiteral("ANA"), QStringLiteral("papel-secreto")),
                 korva::app::Exception);
}

}  // namespace
}  // namespace hostdb::test

namespace hostdb::test {
namespace {

// ---- on a server's database -------------------------------------------------

class InitDbOnServerTest : public InitDbTest {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps every server test out when no server is configured, instead of
        // each test failing on connect.
        if (!korva::test::PgTestServer::available()) GTEST_SKIP() << "PostgreSQL: KORVA_TEST_PG_URL is not set";
    }
    // Opens a fresh connection for each read and returns the value as text, so comparisons use
    // strings such as "1" and see only what was committed.
    static QString count(const QString& url, const char* sql) {
        PGconn* conn = korva::test::PgTestServer::connect(url);
        const QString v = korva::test::PgTestServer::value(conn, QString::fromLatin1(sql));
        PQfinish(conn);
        return v;
    }
};

TEST_F(InitDbOnServerTest, FillsAnEmptyDatabaseAndRefusesOneThatHoldsTheObjects) {
    const QString url = korva::test::PgTestServer::createDatabase(QStringLiteral("init"));
    InitDb::Options o = options();
    o.demo = true;
    InitDb::create(url, o);
    // The demo run must fill exactly DemoData::kTitlesPerScale titles with the options' default
    // scale.
    EXPECT_EQ(count(url, "SELECT count(*) FROM korva_fin.titulo_receber"), QString::number(DemoData::kTitlesPerScale));
    // The role's stored password carries the same pbkdf2-sha256$ prefix as the text
    // Passwords::hash produces.
    EXPECT_EQ(count(url, "SELECT count(*) FROM korva.papel WHERE senha_hash LIKE 'pbkdf2-sha256$%'"), QStringLiteral("1"));
    EXPECT_EQ(count(url, "SELECT count(*) FROM korva.usuario WHERE senha_hash LIKE '%usuario-secreto%'"), QStringLiteral("0"))
        << "passwords only as salted hashes";

    HostConnection ana = HostConnection::openWithLogin(url, QStringLiteral("ana"), QStringLiteral("usuario-secreto"));
    // On the server the codes come back as doubles, so the expected rows are 1.0 and 2.0, not the
    // qint64 values the SQLite test expects.
    EXPECT_EQ(query(ana, QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS ORDER BY 1")),
              (QList<QVariantList>{{1.0}, {2.0}}));
    // failure returns the error text, so empty means the role password opened the role.
    EXPECT_TRUE(failure(ana, QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY \"papel-secreto\"")).isEmpty());

    const QString again = createError(url, o);
    EXPECT_TRUE(again.contains(QLatin1String("already holds the korva host objects"))) << again.toStdString();
    // The refusal message must not echo the password from the server URL.
    EXPECT_FALSE(again.contains(QUrl(korva::test::PgTestServer::url()).password())) << "the password shows";
    EXPECT_EQ(count(url, "SELECT count(*) FROM korva_fin.titulo_receber"), QString::number(DemoData::kTitlesPerScale)) << "changed";
}

TEST_F(InitDbOnServerTest, AFailureLeavesTheDatabaseAsItWas) {
    const QString url = korva::test::PgTestServer::createDatabase(QStringLiteral("init"));
    InitDb::Options o = options();
    o.group = QStringLiteral("users");
    // A group only applies to a file, so passing one with a URL is refused with a message naming
    // the --group option.
    EXPECT_TRUE(createError(url, o).contains(QLatin1String("--group"))) << "a group is a file's";
    InitDb::Options bad = options();
    bad.rolePassword.clear();
    EXPECT_FALSE(createError(url, bad).isEmpty());
    // An object of the same name in the way half-way through: the whole creation is undone.
    PGconn* conn = korva::test::PgTestServer::connect(url);
    // Plants a schema ora with txt(numeric) returning 7; after the failed demo run no korva schema
    // may remain and the planted function must still answer 7.
    korva::test::PgTestServer::exec(conn, QStringLiteral("CREATE SCHEMA ora; CREATE FUNCTION ora.txt(v numeric) RETURNS integer "
                                                         "LANGUAGE sql AS 'SELECT 7';"));
    PQfinish(conn);
    o = options();
    o.demo = true;
    EXPECT_FALSE(createError(url, o).isEmpty());
    EXPECT_EQ(count(url, "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'korva%'"), QStringLiteral("0"));
    EXPECT_EQ(count(url, "SELECT ora.txt(1.5)"), QStringLiteral("7")) << "what was there stays as it was";
    conn = korva::test::PgTestServer::connect(url);
    korva::test::PgTestServer::exec(conn, QStringLiteral("DROP FUNCTION ora.txt(numeric)"));
    PQfinish(conn);
    // With the planted function dropped, creation succeeds, and ora.txt(1.50) then yields "1.5",
    // so this run defined an ora.txt of its own.
    InitDb::create(url, options());
    EXPECT_EQ(count(url, "SELECT ora.txt(1.50)"), QStringLiteral("1.5"));
}

TEST_F(InitDbOnServerTest, ANonUtf8DatabaseIsRefused) {
    const QString url = korva::test::PgTestServer::createDatabase(QStringLiteral("latin"));
    // The database name is the URL path without its leading slash.
    const QString name = QUrl(url).path().mid(1);
    PGconn* conn = korva::test::PgTestServer::connect(korva::test::PgTestServer::url());
    korva::test::PgTestServer::exec(conn, QStringLiteral("DROP DATABASE \"%1\"").arg(name));
    // Recreated under the same name in LATIN1; template0 is used because a database whose encoding
    // differs from the default template's must be copied from it.
    korva::test::PgTestServer::exec(conn, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'LATIN1' LOCALE 'C'").arg(name));
    PQfinish(conn);
    // The refusal must mention UTF8, and no korva schema may be left behind.
    EXPECT_TRUE(createError(url, options()).contains(QLatin1String("UTF8")));
    EXPECT_EQ(count(url, "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'korva%'"), QStringLiteral("0"));
}

}  // namespace
}  // namespace hostdb::test
