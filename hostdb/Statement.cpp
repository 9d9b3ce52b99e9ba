#include "hostdb/Statement.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/ErrorMapping.h"

#include <sqlite3.h>

#include <utility>

namespace hostdb {

using korva::app::DatabaseError;

Statement::Statement(sqlite3* db, const char* sql, bool persistent) : db_(db) {
    const int rc = sqlite3_prepare_v3(db, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DatabaseError(errorText(db));
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(other.db_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        db_ = other.db_;
    }
    return *this;
}

void Statement::fail() const { throw DatabaseError(errorText(db_)); }

Statement& Statement::bindNull(int i) {
    if (sqlite3_bind_null(stmt_, i) != SQLITE_OK) fail();
    return *this;
}

Statement& Statement::bind(int i, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, i, value) != SQLITE_OK) fail();
    return *this;
}

Statement& Statement::bind(int i, double value) {
    if (sqlite3_bind_double(stmt_, i, value) != SQLITE_OK) fail();
    return *this;
}

Statement& Statement::bind(int i, const QString& value) {
    if (value.isNull()) return bindNull(i);
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK) fail();
    return *this;
}

Statement& Statement::bind(int i, const QByteArray& blob) {
    if (blob.isNull()) return bindNull(i);
    if (sqlite3_bind_blob(stmt_, i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK) fail();
    return *this;
}

Statement& Statement::bind(int i, const std::optional<double>& value) {
    return value ? bind(i, *value) : bindNull(i);
}

Statement& Statement::bindKey(int i, double value) {
    if (value >= -9.0e15 && value <= 9.0e15 && value == double(std::int64_t(value)))
        return bind(i, std::int64_t(value));
    return bind(i, value);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const QString message = errorText(db_);
    sqlite3_reset(stmt_);
    throw DatabaseError(message);
}

void Statement::run() {
    while (step()) {}
}

void Statement::reset() { sqlite3_reset(stmt_); }
void Statement::clearBindings() { sqlite3_clear_bindings(stmt_); }

bool Statement::isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
double Statement::real(int col) const { return sqlite3_column_double(stmt_, col); }
std::int64_t Statement::integer(int col) const { return sqlite3_column_int64(stmt_, col); }

QString Statement::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!p) return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col));
}

QByteArray Statement::blob(int col) const {
    const void* p = sqlite3_column_blob(stmt_, col);
    if (!p) return QByteArray();
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, col));
}

void exec(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = oracleText(QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

QString oracleText(const QString& m) { return korva::data::ErrorMapping::oracleMessage(m); }

QString errorText(sqlite3* db) { return korva::data::ErrorMapping::lastError(db).message(); }

}  // namespace hostdb
