#include "hostdb/InitDb.h"

#include "hostdb/DemoData.h"
#include "hostdb/Passwords.h"
#include "hostdb/PgSchema.h"
#include "hostdb/Schema.h"
#include "hostdb/Statement.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/PgDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostdb {

using korva::app::Exception;

namespace {

// The temporary file and its connection; removed unless committed.
class Scratch {
public:
    Scratch(const QString& target, const QString& group) {
        const QFileInfo info(target);
        const QString dir = info.absolutePath();
        if (!QFileInfo(dir).isDir()) throw Exception(QStringLiteral("folder '%1' does not exist").arg(dir));
        gid_t gid = gid_t(-1);
        if (!group.isEmpty()) {
            const struct group* g = ::getgrnam(group.toLocal8Bit().constData());
            if (!g) throw Exception(QStringLiteral("there is no group '%1'").arg(group));
            gid = g->gr_gid;
        }
        for (int attempt = 0; attempt < 10 && path_.isEmpty(); ++attempt) {
            const QString candidate = QStringLiteral("%1/.%2.tmp-%3")
                                          .arg(dir, info.fileName())
                                          .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
            // The file holds password hashes: its owner only, or its group reading too.
            const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) continue;
            path_ = candidate;
            const bool ok = group.isEmpty() || (::fchown(fd, uid_t(-1), gid) == 0 && ::fchmod(fd, 0640) == 0);
            const int error = errno;
            ::close(fd);
            if (!ok) {
                discard();
                throw Exception(QStringLiteral("cannot give the file to group '%1': %2").arg(group, QString::fromLocal8Bit(std::strerror(error))));
            }
        }
        if (path_.isEmpty()) throw Exception(QStringLiteral("cannot create a file in '%1'").arg(dir));
        if (sqlite3_open_v2(path_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            discard();
            throw Exception(QStringLiteral("cannot create database: %1").arg(message));
        }
    }
    ~Scratch() { discard(); }

    sqlite3* db() const { return db_; }

    // Closes the database, flushes it to disk and moves it to target, which must not exist.
    void commit(const QString& target) {
        if (sqlite3_close(db_) != SQLITE_OK) throw Exception(QStringLiteral("cannot close the new database"));
        db_ = nullptr;
        syncFile(path_);
        const QByteArray from = QFile::encodeName(path_), to = QFile::encodeName(target);
        if (::link(from.constData(), to.constData()) != 0) {
            const int err = errno;
            if (err == EEXIST) throw Exception(QStringLiteral("'%1' already exists; it was not overwritten").arg(target));
            throw Exception(QStringLiteral("cannot create '%1': %2").arg(target, QString::fromLocal8Bit(std::strerror(err))));
        }
        ::unlink(from.constData());
        path_.clear();
        syncFile(QFileInfo(target).absolutePath());
    }

private:
    static void syncFile(const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    void discard() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        if (!path_.isEmpty()) {
            QFile::remove(path_);
            QFile::remove(path_ + QStringLiteral("-journal"));
        }
        path_.clear();
    }

    QString path_;
    sqlite3* db_ = nullptr;
};

void checkOptions(const InitDb::Options& options) {
    if (options.rolePassword.isEmpty()) throw Exception(QStringLiteral("the role password must not be empty"));
    if (options.demo && options.userPassword.isEmpty())
        throw Exception(QStringLiteral("the demo users' password must not be empty"));
    if (options.scale < 1) throw Exception(QStringLiteral("the scale must be a whole number of at least 1"));
}

// The server's database: every object in one transaction, so that a failure
// leaves the database as it was.
void createOnServer(const QString& url, const InitDb::Options& options) {
    using korva::data::PgConnection;
    const QString where = PgConnection::withoutPassword(url);
    if (!options.group.isEmpty())
        throw Exception(QStringLiteral("--group applies to a database file; on a server the database's own grants decide"));
    checkOptions(options);
    std::unique_ptr<pg_conn, void (*)(pg_conn*)> conn(PgConnection::connect(url), PQfinish);
    const QString encoding =
        PgSchema::value(conn.get(), QStringLiteral("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = current_database()"));
    if (encoding != QLatin1String("UTF8"))
        throw Exception(QStringLiteral("the database %1 is in %2; the host objects need a UTF8 database").arg(where, encoding));
    if (PgSchema::holdsHostObjects(conn.get()))
        throw Exception(QStringLiteral("the database %1 already holds the korva host objects; it was not changed").arg(where));
    PgSchema::exec(conn.get(), QStringLiteral("BEGIN"));
    try {
        PgSchema::exec(conn.get(), korva::data::PgDialect::installSql());
        PgSchema::exec(conn.get(), PgSchema::tablesSql());
        PgSchema::value(conn.get(), QStringLiteral("INSERT INTO korva.papel (papel, senha_hash) VALUES ($1, $2)"),
                        {QString::fromLatin1(InitDb::kRole), Passwords::hash(options.rolePassword)});
        if (options.demo) {
            DemoData::Options demo;
            demo.scale = options.scale;
            demo.seed = options.seed;
            demo.userPassword = options.userPassword;
            DemoData::generate(korva::data::DatabaseHandle(conn.get()), demo);
        }
        PgSchema::exec(conn.get(), PgSchema::indexesSql() + PgSchema::viewsSql() + PgSchema::markSql());
        PgSchema::exec(conn.get(), QStringLiteral("COMMIT"));
    } catch (...) {
        if (PQtransactionStatus(conn.get()) != PQTRANS_IDLE) PQclear(PQexec(conn.get(), "ROLLBACK"));
        throw;
    }
    // The planner's statistics, for the reports' joins.
    if (options.demo) PgSchema::exec(conn.get(), QStringLiteral("ANALYZE"));
}

}  // namespace

void InitDb::create(const QString& path, const Options& options) {
    if (path.isEmpty()) throw Exception(QStringLiteral("no database file given"));
    if (korva::data::PgConnection::isUrl(path)) return createOnServer(path, options);
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        throw Exception(QStringLiteral("'%1' already exists; it was not overwritten").arg(path));
    checkOptions(options);

    Scratch scratch(path, options.group);
    sqlite3* db = scratch.db();
    // A scratch file that is discarded on failure needs no journal.
    exec(db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144;"
                            "PRAGMA temp_store = MEMORY; PRAGMA locking_mode = EXCLUSIVE;"));
    Schema::createTables(db);
    {
        Statement role(db, "INSERT INTO \"KORVA.PAPEL\" (PAPEL, SENHA_HASH) VALUES (?1, ?2)");
        role.bind(1, QString::fromLatin1(kRole)).bind(2, Passwords::hash(options.rolePassword));
        role.run();
    }
    if (options.demo) {
        DemoData::Options demo;
        demo.scale = options.scale;
        demo.seed = options.seed;
        demo.userPassword = options.userPassword;
        DemoData::generate(db, demo);
    }
    Schema::createIndexes(db);
    if (options.demo) exec(db, QStringLiteral("ANALYZE;"));
    // Write-ahead logging: sessions read while another writes, and a read
    // transaction costs fewer file-system calls.
    exec(db, QStringLiteral("PRAGMA locking_mode = NORMAL; PRAGMA journal_mode = WAL;"));
    scratch.commit(path);
}

}  // namespace hostdb
