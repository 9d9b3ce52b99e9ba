#include "platform/data/Connection.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/SqliteConnection.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace korva::data {
namespace {

Connection::RoleCheck& roleCheckSlot() {
    static Connection::RoleCheck check;
    return check;
}

}  // namespace

std::unique_ptr<Connection> Connection::attach(const DatabaseHandle& handle) {
    if (!handle.valid()) throw app::DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"));
    switch (handle.engine) {
    case Engine::SQLite: return std::make_unique<SqliteConnection>(handle.sqlite());
    case Engine::PostgreSQL: return std::make_unique<PgConnection>(handle.postgres());
    }
    throw app::DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE (unknown engine)"));
}

void Connection::close(const DatabaseHandle& handle) {
    if (!handle.valid()) return;
    switch (handle.engine) {
    case Engine::SQLite: sqlite3_close_v2(handle.sqlite()); break;
    case Engine::PostgreSQL: PQfinish(handle.postgres()); break;
    }
}

void Connection::setRoleCheck(RoleCheck check) { roleCheckSlot() = std::move(check); }

const Connection::RoleCheck& Connection::roleCheck() { return roleCheckSlot(); }

}  // namespace korva::data
