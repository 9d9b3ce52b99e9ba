#include "hostdb/HostConnection.h"

#include "hostdb/HostFunctions.h"
#include "hostdb/Passwords.h"
#include "hostdb/Schema.h"
#include "hostdb/Statement.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/DialectFunctions.h"

#include <sqlite3.h>

#include <utility>

namespace hostdb {

using korva::app::DatabaseError;

namespace {

const QString kLogonDenied = QStringLiteral("ORA-01017: invalid username/password; logon denied");

// Same cost whether or not the user exists, so timing does not tell.
bool checkLogin(sqlite3* db, const QString& user, const QString& password) {
    static const QString dummy = Passwords::hash(QStringLiteral("-"));
    Statement q(db, "SELECT SENHA_HASH FROM main.\"KORVA.USUARIO\" WHERE USUARIO = ?1");
    q.bind(1, user);
    const bool found = q.step() && !q.isNull(0);
    const QString stored = found ? q.text(0) : dummy;
    const bool ok = Passwords::verify(password, stored);
    return found && ok;
}

// Waits for another session's write to end, however long a report or a script
// keeps it, rather than failing after a fixed few seconds.
int waitWhileBusy(void*, int attempt) {
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kSteps = int(sizeof kDelaysMs / sizeof kDelaysMs[0]);
    long long waited = 0;
    for (int i = 0; i < attempt && i < kSteps; ++i) waited += kDelaysMs[i];
    if (attempt > kSteps) waited += (attempt - kSteps) * 100LL;
    if (waited >= HostConnection::kBusyWaitMs) return 0;
    sqlite3_sleep(kDelaysMs[attempt < kSteps ? attempt : kSteps - 1]);
    return 1;
}

}  // namespace

QString HostConnection::normalizeUser(const QString& user) { return user.trimmed().toUpper(); }

HostConnection HostConnection::open(const QString& path, const QString& user) {
    return openSession(path, user, nullptr);
}

HostConnection HostConnection::openWithLogin(const QString& path, const QString& user, const QString& password) {
    return openSession(path, user, &password);
}

HostConnection HostConnection::openSession(const QString& path, const QString& rawUser, const QString* password) {
    const QString user = normalizeUser(rawUser);
    if (user.isEmpty()) throw DatabaseError(password ? kLogonDenied : QStringLiteral("a session needs a user name"));

    sqlite3* db = nullptr;
    // Never creates a file: a missing database is an error, not a new empty one.
    // A session belongs to one thread at a time, so SQLite's own locking is not needed.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    HostConnection conn(db, user);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("cannot open host database '%1': %2").arg(path, errorText(db)));
    // Objects stored in the file must not call our functions behind the session's back.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_handler(db, waitWhileBusy, nullptr);
    // The report reads most of the file: a larger page cache than the default, but no
    // memory map, whose touched pages would all count to the process (600 MB for a
    // 600 MB file) for no gain in time; the system's file cache serves the reads.
    exec(db, QStringLiteral("PRAGMA cache_size = -65536; PRAGMA mmap_size = 0;"));
    if (!Schema::isHostDatabase(db))
        throw DatabaseError(QStringLiteral("'%1' is not a korva host database").arg(path));
    if (password && !checkLogin(db, user, *password)) throw DatabaseError(kLogonDenied);
    Schema::createSessionObjects(db, user);
    HostFunctions::install(db, user);
    // Oracle's own functions (NVL, DECODE, ...) belong to the server as well.
    if (korva::data::DialectFunctions::install(db) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("cannot install the SQL functions: %1").arg(errorText(db)));
    return conn;
}

HostConnection::HostConnection(HostConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), user_(std::move(other.user_)) {}

HostConnection& HostConnection::operator=(HostConnection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        user_ = std::move(other.user_);
    }
    return *this;
}

HostConnection::~HostConnection() { close(); }

sqlite3* HostConnection::release() { return std::exchange(db_, nullptr); }

void HostConnection::close() {
    if (db_) closeHandle(std::exchange(db_, nullptr));
}

void HostConnection::closeHandle(const korva::data::DatabaseHandle& handle) {
    sqlite3* db = handle.sqlite();
    if (!db) return;
    HostFunctions::release(db);
    sqlite3_close_v2(db);
}

}  // namespace hostdb
