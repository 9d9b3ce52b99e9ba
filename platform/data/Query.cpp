#include "platform/data/Query.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Database.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/SqlTokenizer.h"

namespace korva::data {
namespace {

[[noreturn]] void closedDataSet() {
    throw app::Exception(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

std::optional<Field::Kind> declaredKind(const Cursor& cursor, int column, const QString& name) {
    if (name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) return Field::Text;
    return cursor.declaredKind(column);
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

Connection& Query::connect(Database*& database, std::shared_ptr<const Translation>& translation) {
    database = Database::find(databaseName_);
    if (!database) throw app::DatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName_));
    Connection& connection = database->connection();
    translation = connection.translate(sqlText());
    return connection;
}

void Query::bindParams(Cursor& cursor) {
    refreshParams();
    cursor.bind([this](const QString& name) -> const Param* { return findParam(name); });
}

void Query::stepFirst() {
    recNo_ = 0;
    try {
        eof_ = empty_ = !cursor_->step();
    } catch (...) {
        eof_ = empty_ = true;
        throw;
    }
}

void Query::buildFields() {
    const int count = cursor_->columnCount();
    bool same = int(fields_.size()) == count;
    for (int i = 0; same && i < count; ++i) same = fields_[size_t(i)]->fieldName() == cursor_->columnName(i);
    if (same) return;  // reopening the same columns keeps the Field objects and their display names
    fields_.clear();
    for (int i = 0; i < count; ++i) {
        const QString name = cursor_->columnName(i);
        fields_.push_back(std::unique_ptr<Field>(new Field(this, i, name, declaredKind(*cursor_, i, name))));
    }
}

void Query::open() {
    if (active_) return;
    Database* database = nullptr;
    std::shared_ptr<const Translation> translation;
    Connection& connection = connect(database, translation);
    if (translation->kind != Translation::Statement) throw app::DatabaseError(QStringLiteral("Error creating cursor handle"));
    std::unique_ptr<Cursor> cursor = connection.prepare(*translation, 0, Connection::Use::Rows);
    if (!cursor->returnsRows()) throw app::DatabaseError(QStringLiteral("Error creating cursor handle"));
    bindParams(*cursor);
    cursor_ = std::move(cursor);
    try {
        stepFirst();
    } catch (...) {
        cursor_.reset();
        throw;
    }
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
    cursor_->rewind();
    stepFirst();
}

void Query::next() {
    if (!active_) closedDataSet();
    if (eof_) return;
    ++recNo_;
    try {
        if (cursor_->step()) return;
    } catch (...) {
        eof_ = true;
        throw;
    }
    eof_ = true;
}

void Query::close() {
    if (!active_) return;
    active_ = false;
    eof_ = true;
    cursor_.reset();
    translation_.reset();
    if (database_) database_->unregisterDataSet(this);
    database_ = nullptr;
    emit closed();
}

void Query::runToEnd(Connection& connection, const Translation& translation, size_t index) {
    std::unique_ptr<Cursor> cursor = connection.prepare(translation, index, Connection::Use::Run);
    bindParams(*cursor);
    while (cursor->step()) {
    }
    if (!cursor->returnsRows()) rowsAffected_ += cursor->rowsAffected();
}

void Query::execSql() {
    close();
    Database* database = nullptr;
    std::shared_ptr<const Translation> translation;
    Connection& connection = connect(database, translation);
    rowsAffected_ = 0;
    const size_t count = translation->statements.size();
    switch (translation->kind) {
    case Translation::TransactionControl:
        // Autocommit has nothing left to commit or roll back.
        if (connection.inTransaction()) runToEnd(connection, *translation, 0);
        return;
    case Translation::SetRole:
        connection.setRole(*translation);
        return;
    case Translation::Block:
        if (count > 1) {
            // Like Oracle, a failing block leaves nothing of what it did.
            connection.atomically([&] {
                for (size_t i = 0; i < count; ++i) runToEnd(connection, *translation, i);
            });
            return;
        }
        [[fallthrough]];
    default:
        for (size_t i = 0; i < count; ++i) runToEnd(connection, *translation, i);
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
