#include "platform/data/Query.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/ConnectionContext.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/SqlTokenizer.h"

#include <sqlite3.h>

namespace korva::data {
namespace {

[[noreturn]] void closedDataSet() {
    throw app::Exception(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

std::optional<Field::Kind> declaredKind(const char* declared, const QString& name) {
    if (name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) return Field::Text;
    if (!declared) return std::nullopt;
    const QByteArray d = QByteArray(declared).toUpper();
    if (d.contains("DATE") || d.contains("TIME")) return Field::Date;
    if (d.contains("INT")) return Field::Integer;  // SQLite's own rule for integer affinity
    if (d.contains("NUMBER") || d.contains("NUMERIC") || d.contains("DECIMAL") || d.contains("REAL") ||
        d.contains("FLOA") || d.contains("DOUB"))
        return Field::Float;
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT")) return Field::Text;
    if (d.contains("BLOB") || d.contains("RAW")) return Field::Blob;
    return std::nullopt;
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw ErrorMapping::lastError(db);
}

}  // namespace

Query::Query(QObject* parent) : QObject(parent), databaseName_(QStringLiteral("Data_Base")) {}

Query::~Query() { close(); }

void Query::setDatabaseName(const QString& name) {
    close();
    databaseName_ = name;
}

void Query::statementChanged() {
    close();
    paramsStale_ = true;
}

void Query::setSql(const QStringList& lines) {
    lines_ = lines;
    statementChanged();
}

void Query::setSqlText(const QString& text) { setSql(text.split(u'\n')); }

void Query::addLine(const QString& line) {
    lines_ << line;
    statementChanged();
}

void Query::insertLine(int index, const QString& line) {
    lines_.insert(qBound(0, index, int(lines_.size())), line);
    statementChanged();
}

void Query::deleteLine(int index) {
    if (index < 0 || index >= lines_.size()) throw app::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    lines_.removeAt(index);
    statementChanged();
}

void Query::clearSql() {
    lines_.clear();
    statementChanged();
}

void Query::refreshParams() {
    if (!paramsStale_) return;
    QStringList names;
    try {
        names = SqlTokenizer::bindNames(sqlText());
    } catch (const app::Exception&) {
        return;  // a statement still being written; running it reports the error
    }
    std::vector<std::unique_ptr<Param>> fresh;
    for (const QString& name : names) {
        auto it = std::find_if(params_.begin(), params_.end(), [&](const auto& p) { return p && p->name() == name; });
        fresh.push_back(it != params_.end() ? std::move(*it) : std::make_unique<Param>(name));
    }
    params_ = std::move(fresh);
    paramsStale_ = false;
}

Param* Query::findParam(const QString& name) {
    refreshParams();
    for (auto& p : params_)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Param& Query::paramByName(const QString& name) {
    if (Param* p = findParam(name)) return *p;
    throw app::Exception(QStringLiteral("Parameter '%1' not found").arg(name));
}

int Query::paramCount() {
    refreshParams();
    return int(params_.size());
}

Param& Query::param(int index) {
    refreshParams();
    if (index < 0 || index >= int(params_.size())) throw app::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *params_[size_t(index)];
}

ConnectionContext& Query::connect(Database*& database, std::shared_ptr<const Translation>& translation) {
    database = Database::find(databaseName_);
    if (!database) throw app::DatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName_));
    ConnectionContext& context = ConnectionContext::install(database->connection());
    translation = context.translate(sqlText());
    return context;
}

void Query::bindParams(sqlite3_stmt* stmt) {
    refreshParams();
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        const Param* p = name ? findParam(QString::fromUtf8(name + 1)) : nullptr;
        const int rc = p ? p->bindTo(stmt, i) : sqlite3_bind_null(stmt, i);
        if (rc != SQLITE_OK) throw ErrorMapping::lastError(sqlite3_db_handle(stmt));
    }
}

void Query::stepFirst() {
    const int rc = sqlite3_step(stmt_);
    recNo_ = 0;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        eof_ = empty_ = true;
        throw ErrorMapping::lastError(sqlite3_db_handle(stmt_));
    }
    eof_ = empty_ = rc == SQLITE_DONE;
}

void Query::buildFields() {
    const int count = sqlite3_column_count(stmt_);
    bool same = int(fields_.size()) == count;
    for (int i = 0; same && i < count; ++i)
        same = fields_[size_t(i)]->fieldName() == QString::fromUtf8(sqlite3_column_name(stmt_, i));
    if (same) return;  // reopening the same columns keeps the Field objects and their display names
    fields_.clear();
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt_, i));
        fields_.push_back(std::unique_ptr<Field>(new Field(this, i, name, declaredKind(sqlite3_column_decltype(stmt_, i), name))));
    }
}

void Query::open() {
    if (active_) return;
    Database* database = nullptr;
    std::shared_ptr<const Translation> translation;
    ConnectionContext& context = connect(database, translation);
    if (translation->kind != Translation::Statement) throw app::DatabaseError(QStringLiteral("Error creating cursor handle"));
    sqlite3_stmt* stmt = context.acquire(translation->statements.front(), translation->cacheable);
    try {
        if (sqlite3_column_count(stmt) == 0) throw app::DatabaseError(QStringLiteral("Error creating cursor handle"));
        bindParams(stmt);
        stmt_ = stmt;
        stepFirst();
    } catch (...) {
        stmt_ = nullptr;
        context.release(stmt, translation->cacheable);
        throw;
    }
    context_ = &context;
    translation_ = std::move(translation);
    database_ = database;
    buildFields();
    active_ = true;
    database_->registerDataSet(this);
    emit opened();
    if (afterOpen_) afterOpen_(*this);
}

void Query::first() {
    if (!active_) closedDataSet();
    if (recNo_ == 0) return;  // already there: the rows are not fetched twice
    sqlite3_reset(stmt_);  // the bindings stay
    stepFirst();
}

void Query::next() {
    if (!active_) closedDataSet();
    if (eof_) return;
    const int rc = sqlite3_step(stmt_);
    ++recNo_;
    if (rc == SQLITE_ROW) return;
    eof_ = true;
    if (rc != SQLITE_DONE) throw ErrorMapping::lastError(sqlite3_db_handle(stmt_));
}

void Query::close() {
    if (!active_) return;
    active_ = false;
    eof_ = true;
    if (context_) context_->release(stmt_, translation_->cacheable);
    stmt_ = nullptr;
    context_ = nullptr;
    translation_.reset();
    if (database_) database_->unregisterDataSet(this);
    database_ = nullptr;
    emit closed();
}

void Query::runToEnd(ConnectionContext& context, const QByteArray& sql, bool cacheable) {
    sqlite3_stmt* stmt = context.acquire(sql, cacheable);
    try {
        bindParams(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) throw ErrorMapping::lastError(context.db());
        if (sqlite3_column_count(stmt) == 0) rowsAffected_ += sqlite3_changes64(context.db());
    } catch (...) {
        context.release(stmt, cacheable);
        throw;
    }
    context.release(stmt, cacheable);
}

void Query::execSql() {
    close();
    Database* database = nullptr;
    std::shared_ptr<const Translation> translation;
    ConnectionContext& context = connect(database, translation);
    rowsAffected_ = 0;
    sqlite3* db = context.db();
    const auto& statements = translation->statements;
    switch (translation->kind) {
    case Translation::TransactionControl:
        // Autocommit has nothing left to commit or roll back.
        if (!sqlite3_get_autocommit(db)) runToEnd(context, statements.front(), true);
        return;
    case Translation::Block:
        if (statements.size() > 1) {
            // Like Oracle, a failing block leaves nothing of what it did.
            exec(db, "SAVEPOINT ORA_BLOCK");
            try {
                for (const QByteArray& s : statements) runToEnd(context, s, true);
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK TO ORA_BLOCK", nullptr, nullptr, nullptr);
                sqlite3_exec(db, "RELEASE ORA_BLOCK", nullptr, nullptr, nullptr);
                throw;
            }
            exec(db, "RELEASE ORA_BLOCK");
            return;
        }
        [[fallthrough]];
    default:
        for (const QByteArray& s : statements) runToEnd(context, s, translation->cacheable);
    }
}

Field& Query::field(int index) {
    if (index < 0 || index >= int(fields_.size())) throw app::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *fields_[size_t(index)];
}

Field* Query::findField(const QString& name) {
    for (auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& Query::fieldByName(const QString& name) {
    if (Field* f = findField(name)) return *f;
    throw app::Exception(QStringLiteral("Field '%1' not found").arg(name));
}

}  // namespace korva::data
