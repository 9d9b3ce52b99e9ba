#include "hostdb/HostConnection.h"

#include "hostdb/HostFunctions.h"
#include "hostdb/Passwords.h"
#include "hostdb/PgHostFunctions.h"
#include "hostdb/PgSchema.h"
#include "hostdb/Schema.h"
#include "hostdb/Statement.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/DialectFunctions.h"
#include "platform/data/PgConnection.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <optional>
#include <utility>

namespace hostdb {

using korva::app::DatabaseError;

namespace {

using korva::data::DatabaseHandle;
using korva::data::Engine;

const QString kLogonDenied = QStringLiteral("ORA-01017: invalid username/password; logon denied");

// Same cost whether or not the user exists, so timing does not tell.
bool passwordMatches(const std::optional<QString>& stored, const QString& password) {
    static const QString dummy = Passwords::hash(QStringLiteral("-"));
    const bool ok = Passwords::verify(password, stored ? *stored : dummy);
    return stored && ok;
}

bool checkLogin(sqlite3* db, const QString& user, const QString& password) {
    Statement q(db, "SELECT SENHA_HASH FROM main.\"KORVA.USUARIO\" WHERE USUARIO = ?1");
    q.bind(1, user);
    std::optional<QString> stored;
    if (q.step() && !q.isNull(0)) stored = q.text(0);
    return passwordMatches(stored, password);
}

// SET ROLE on the server: the role's password against its stored hash, here,
// for the server has no PBKDF2 of its own; the enabled role is a session setting.
void checkServerRole(korva::data::Connection& connection, const QString& rawRole, const std::optional<QString>& password) {
    auto* pg = dynamic_cast<korva::data::PgConnection*>(&connection);
    const QString role = rawRole.toUpper();
    if (!pg) throw DatabaseError(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role));
    korva::data::PgConnection::Params params;
    params.types = {25};
    params.values = {role.toUtf8()};
    params.nulls = {false};
    params.formats = {0};
    PGresult* r = pg->run("SELECT senha_hash FROM korva.papel WHERE papel = $1", &params);
    const bool exists = PQntuples(r) > 0;
    const QString stored = exists && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    if (!exists) throw DatabaseError(QStringLiteral("ORA-01919: role '%1' does not exist").arg(role));
    if (!password || !Passwords::verify(*password, stored))
        throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
    params.types = {25, 25};
    params.values = {QByteArray(PgHostFunctions::kRoleSetting), role.toUtf8()};
    params.nulls = {false, false};
    params.formats = {0, 0};
    PQclear(pg->run("SELECT set_config($1, $2, false)", &params));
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

HostConnection HostConnection::open(const QString& target, const QString& user) {
    return openSession(target, user, nullptr);
}

HostConnection HostConnection::openWithLogin(const QString& target, const QString& user, const QString& password) {
    return openSession(target, user, &password);
}

HostConnection HostConnection::openServerSession(const QString& url, const QString& user, const QString* password) {
    HostConnection conn(DatabaseHandle(korva::data::PgConnection::connect(url)), user);
    pg_conn* pg = conn.server();
    if (!PgSchema::isHostDatabase(pg))
        throw DatabaseError(QStringLiteral("'%1' is not a korva host database").arg(korva::data::PgConnection::withoutPassword(url)));
    if (password) {
        const QString hash = PgSchema::value(pg, QStringLiteral("SELECT senha_hash FROM korva.usuario WHERE usuario = $1"), {user});
        if (!passwordMatches(hash.isEmpty() ? std::nullopt : std::optional<QString>(hash), *password)) throw DatabaseError(kLogonDenied);
    }
    PgSchema::createSessionObjects(pg, user);
    korva::data::Connection::setRoleCheck(checkServerRole);
    return conn;
}

HostConnection HostConnection::openSession(const QString& path, const QString& rawUser, const QString* password) {
    const QString user = normalizeUser(rawUser);
    if (user.isEmpty()) throw DatabaseError(password ? kLogonDenied : QStringLiteral("a session needs a user name"));
    if (korva::data::PgConnection::isUrl(path)) return openServerSession(path, user, password);

    sqlite3* db = nullptr;
    // Never creates a file: a missing database is an error, not a new empty one.
    // A session belongs to one thread at a time, so SQLite's own locking is not needed.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    HostConnection conn(DatabaseHandle(db), user);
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
    : handle_(std::exchange(other.handle_, DatabaseHandle())), user_(std::move(other.user_)) {}

HostConnection& HostConnection::operator=(HostConnection&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, DatabaseHandle());
        user_ = std::move(other.user_);
    }
    return *this;
}

HostConnection::~HostConnection() { close(); }

DatabaseHandle HostConnection::release() { return std::exchange(handle_, DatabaseHandle()); }

void HostConnection::close() {
    if (handle_.valid()) closeHandle(std::exchange(handle_, DatabaseHandle()));
}

void HostConnection::closeHandle(const DatabaseHandle& handle) {
    if (pg_conn* pg = handle.postgres()) {
        PQfinish(pg);
        return;
    }
    sqlite3* db = handle.sqlite();
    if (!db) return;
    HostFunctions::release(db);
    sqlite3_close_v2(db);
}

QString HostConnection::enabledRole(const DatabaseHandle& handle) {
    if (pg_conn* pg = handle.postgres())
        return PgSchema::value(pg, QStringLiteral("SELECT current_setting('%1', true)").arg(QLatin1String(PgHostFunctions::kRoleSetting)));
    return handle.sqlite() ? HostFunctions::enabledRole(handle.sqlite()) : QString();
}

}  // namespace hostdb
