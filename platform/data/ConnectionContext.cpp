#include "platform/data/ConnectionContext.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/DialectFunctions.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/SqlTokenizer.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace korva::data {
namespace {

// The context is found through this map; the marker function's destructor,
// which SQLite calls when the connection closes, takes it out again, so a new
// connection at a recycled address never sees a stale context.
// Recursive: SQLite calls destroy() from inside a failed registration.
std::recursive_mutex& registryMutex() {
    static std::recursive_mutex m;
    return m;
}

std::unordered_map<sqlite3*, ConnectionContext*>& registry() {
    static std::unordered_map<sqlite3*, ConnectionContext*> map;
    return map;
}

// One marker per copy of this code: a host and a plug-in that both carry the
// data layer may work on the same connection without freeing each other's context.
const QByteArray& markerName() {
    static const QByteArray name = "ORA_DIALECT_CONTEXT_" + QByteArray::number(quintptr(&registry()), 16);
    return name;
}

void markerFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

// SQLite cannot report the case_sensitive_like setting; LIKE itself can.
bool likeIgnoresCase(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool ignores = true;  // SQLite's default
    if (sqlite3_prepare_v2(db, "SELECT 'a' LIKE 'A'", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        ignores = sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    return ignores;
}

void restoreSettings(sqlite3* db, int dqsDml, bool likeIgnoredCase) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, dqsDml, nullptr);
    if (likeIgnoredCase) sqlite3_exec(db, "PRAGMA case_sensitive_like = OFF", nullptr, nullptr, nullptr);
}

bool onlyTrivia(const char* tail, const char* end) {
    if (!tail || tail >= end) return true;
    for (const SqlToken& t : SqlTokenizer::tokenize(QString::fromUtf8(tail, end - tail)))
        if (!t.isTrivia()) return false;
    return true;
}

}  // namespace

ConnectionContext& ConnectionContext::install(sqlite3* db) {
    if (!db) throw app::DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE"));
    std::lock_guard lock(registryMutex());
    if (auto it = registry().find(db); it != registry().end()) return *it->second;

    // The connection's own settings, put back when we leave it.
    int dqsDml = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, -1, &dqsDml);
    const bool likeIgnoredCase = likeIgnoresCase(db);

    const bool ownsFunctions = !DialectFunctions::installed(db);
    if (ownsFunctions && DialectFunctions::install(db) != SQLITE_OK) throw ErrorMapping::lastError(db);
    // A double-quoted name that matches no column must fail, not turn into a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    if (sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const app::DatabaseError error = ErrorMapping::lastError(db);
        restoreSettings(db, dqsDml, likeIgnoredCase);
        if (ownsFunctions) DialectFunctions::uninstall(db);
        throw error;
    }

    auto* context = new ConnectionContext(db);
    context->ownsFunctions_ = ownsFunctions;
    context->previousDqsDml_ = dqsDml;
    context->likeIgnoredCase_ = likeIgnoredCase;
    // On failure SQLite itself calls destroy(), which frees the context.
    if (sqlite3_create_function_v2(db, markerName().constData(), 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, context, markerFunction, nullptr,
                                   nullptr, &ConnectionContext::destroy) != SQLITE_OK) {
        const app::DatabaseError error = ErrorMapping::lastError(db);
        restoreSettings(db, dqsDml, likeIgnoredCase);
        if (ownsFunctions) DialectFunctions::uninstall(db);
        throw error;
    }
    registry()[db] = context;
    return *context;
}

ConnectionContext* ConnectionContext::find(sqlite3* db) {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(db);
    return it == registry().end() ? nullptr : it->second;
}

void ConnectionContext::uninstall(sqlite3* db) {
    ConnectionContext* context = find(db);
    if (!context) return;
    context->finalizeIdle();
    if (context->ownsFunctions_) DialectFunctions::uninstall(db);
    restoreSettings(db, context->previousDqsDml_, context->likeIgnoredCase_);
    // Deleting the marker makes SQLite call destroy(), which frees the context.
    sqlite3_create_function_v2(db, markerName().constData(), 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
}

void ConnectionContext::destroy(void* p) {
    auto* context = static_cast<ConnectionContext*>(p);
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(context->db_);
        if (it != registry().end() && it->second == context) registry().erase(it);
    }
    delete context;
}

ConnectionContext::~ConnectionContext() {
    // Normally empty by now: a connection with live statements does not close.
    for (const Idle& i : std::as_const(idle_)) sqlite3_finalize(i.stmt);
}

std::shared_ptr<const Translation> ConnectionContext::translate(const QString& oracleSql) {
    if (auto it = translations_.constFind(oracleSql); it != translations_.cend()) return *it;
    auto t = std::make_shared<const Translation>(
        OracleDialect::translate(oracleSql, [this](const QString& name) { return hasFunction(name); }));
    if (t->cacheable) {
        if (translations_.size() >= kMaxTranslations) translations_.clear();
        translations_.insert(oracleSql, t);
    }
    return t;
}

bool ConnectionContext::hasFunction(const QString& upperName) {
    if (!functions_) {
        QSet<QString> names;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT DISTINCT name FROM pragma_function_list", -1, &stmt, nullptr) != SQLITE_OK)
            throw ErrorMapping::lastError(db_);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toUpper());
        sqlite3_finalize(stmt);
        functions_ = std::move(names);
    }
    return functions_->contains(upperName.toUpper());
}

void ConnectionContext::refreshCatalog() {
    functions_.reset();
    translations_.clear();
}

sqlite3_stmt* ConnectionContext::acquire(const QByteArray& sql, bool cacheable) {
    if (cacheable) {
        if (auto it = idle_.find(sql); it != idle_.end()) {
            sqlite3_stmt* stmt = it->stmt;
            idle_.erase(it);
            return stmt;
        }
    }
    // SQLite reads a statement only up to a NUL: the rest would go unseen.
    if (sql.contains('\0')) throw app::DatabaseError(QStringLiteral("ORA-00911: invalid character"));
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const unsigned flags = cacheable ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), flags, &stmt, &tail) != SQLITE_OK) {
        const app::DatabaseError error = ErrorMapping::lastError(db_);
        sqlite3_finalize(stmt);
        throw error;
    }
    if (!stmt) throw app::DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (empty statement)"));
    if (!onlyTrivia(tail, sql.constData() + sql.size())) {
        // SQLite would silently run only the first of several statements.
        sqlite3_finalize(stmt);
        throw app::DatabaseError(QStringLiteral("ORA-00911: invalid character"));
    }
    ++prepared_;
    return stmt;
}

void ConnectionContext::release(sqlite3_stmt* stmt, bool cacheable) {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!cacheable) {
        sqlite3_finalize(stmt);
        return;
    }
    const QByteArray key(sqlite3_sql(stmt));
    if (idle_.contains(key)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (idle_.size() >= kMaxIdleStatements) {
        auto oldest = idle_.begin();
        for (auto it = idle_.begin(); it != idle_.end(); ++it)
            if (it->lastUse < oldest->lastUse) oldest = it;
        sqlite3_finalize(oldest->stmt);
        idle_.erase(oldest);
    }
    idle_.insert(key, Idle{stmt, ++clock_});
}

void ConnectionContext::finalizeIdle() {
    for (const Idle& i : std::as_const(idle_)) sqlite3_finalize(i.stmt);
    idle_.clear();
}

}  // namespace korva::data
