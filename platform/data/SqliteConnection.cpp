#include "platform/data/SqliteConnection.h"

#include "platform/data/ConnectionContext.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/SqliteCursor.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace korva::data {
namespace {

// How many of this code's Connections work on each native connection: the
// dialect leaves it with the last of them.
std::mutex attachedMutex;
std::unordered_map<sqlite3*, int>& attached() {
    static std::unordered_map<sqlite3*, int> map;
    return map;
}

}  // namespace

SqliteConnection::SqliteConnection(sqlite3* db) : Connection(DatabaseHandle(db)), db_(db) {
    ConnectionContext::install(db);  // throws before anything is kept
    std::lock_guard lock(attachedMutex);
    ++attached()[db];
}

SqliteConnection::~SqliteConnection() {
    {
        std::lock_guard lock(attachedMutex);
        auto it = attached().find(db_);
        if (it != attached().end() && --it->second > 0) return;
        if (it != attached().end()) attached().erase(it);
    }
    // Nothing of ours stays on the connection: cached statements would keep it
    // from closing, and on the host's connection our functions would outlive us.
    ConnectionContext::uninstall(db_);
}

ConnectionContext& SqliteConnection::context() { return ConnectionContext::install(db_); }

std::shared_ptr<const Translation> SqliteConnection::translate(const QString& oracleSql) { return context().translate(oracleSql); }

std::unique_ptr<Cursor> SqliteConnection::prepare(const Translation& translation, size_t index, Use) {
    return std::make_unique<SqliteCursor>(context(), translation.statements.at(index), translation.cacheable);
}

bool SqliteConnection::inTransaction() { return !sqlite3_get_autocommit(db_); }

void SqliteConnection::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw ErrorMapping::lastError(db_);
}

void SqliteConnection::atomically(const std::function<void()>& body) {
    // A savepoint opens a transaction when there is none.
    exec("SAVEPOINT ORA_BLOCK");
    try {
        body();
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO ORA_BLOCK", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE ORA_BLOCK", nullptr, nullptr, nullptr);
        throw;
    }
    exec("RELEASE ORA_BLOCK");
}

void SqliteConnection::setRole(const Translation& translation) {
    // The host's SET_ROLE function checks the password.
    std::unique_ptr<Cursor> cursor = prepare(translation, 0, Use::Run);
    cursor->bind([](const QString&) { return nullptr; });
    while (cursor->step()) {
    }
}

void SqliteConnection::begin() { exec("BEGIN IMMEDIATE"); }

void SqliteConnection::beginReadOnly() {
    // In write-ahead-log mode the first read fixes the snapshot until the end.
    exec("BEGIN DEFERRED");
}

void SqliteConnection::commit() { exec("COMMIT"); }

void SqliteConnection::rollback() {
    if (inTransaction()) exec("ROLLBACK");
}

QString SqliteConnection::fileName() const {
    const char* file = sqlite3_db_filename(db_, "main");
    return file ? QString::fromUtf8(file) : QString();
}

}  // namespace korva::data
