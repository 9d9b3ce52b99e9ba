#include "platform/data/Database.h"

#include "platform/app/DatabaseError.h"
#include "platform/app/OutputFile.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace korva::data {
namespace {

QHash<QString, Database*>& registry() {
    static QHash<QString, Database*> map;
    return map;
}

QString key(const QString& name) { return name.trimmed().toUpper(); }

}  // namespace

Database::Database(const QString& databaseName, QObject* parent) : QObject(parent), name_(databaseName) {
    if (registry().contains(key(name_))) throw app::Exception(QStringLiteral("Duplicate database name '%1'").arg(name_));
    registry().insert(key(name_), this);
}

Database::~Database() {
    close();
    registry().remove(key(name_));
}

Database* Database::find(const QString& databaseName) { return registry().value(key(databaseName), nullptr); }

void* Database::handle() const { return connection_ ? connection_->handle().native : nullptr; }

void Database::attachHandle(const DatabaseHandle& handle) {
    if (connection_ && !own_ && connection_->handle().native == handle.native) return;
    close();
    if (!handle.valid()) return;
    adopt(Connection::attach(handle), false);  // throws before anything changes
}

void Database::adopt(std::unique_ptr<Connection> connection, bool own) {
    connection_ = std::move(connection);
    own_ = own;
    // No report or export may be written over the database the session works on.
    protectedFile_ = connection_->fileName();
    app::OutputFile::protect(protectedFile_);
}

void Database::detachHandle() { close(); }

void Database::disconnect(const DatabaseHandle& handle) {
    if (disconnector_) disconnector_(handle);
    else Connection::close(handle);
}

Connection& Database::connection() {
    if (connection_) return *connection_;
    if (!connector_) throw app::DatabaseError(QStringLiteral("Database '%1' has no connection").arg(name_));
    const DatabaseHandle opened = connector_(*this);
    if (!opened.valid()) throw app::DatabaseError(QStringLiteral("Database '%1' could not connect").arg(name_));
    std::unique_ptr<Connection> connection;
    try {
        connection = Connection::attach(opened);
    } catch (...) {
        disconnect(opened);
        throw;
    }
    adopt(std::move(connection), true);
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            close();
            throw;
        }
    }
    return *connection_;
}

void Database::closeDataSets() {
    // Closing unregisters: work on a copy.
    const std::vector<Query*> open = dataSets_;
    for (Query* q : open) q->close();
}

void Database::close() {
    closeDataSets();
    if (!connection_) return;
    const DatabaseHandle handle = connection_->handle();
    const bool own = own_;
    app::OutputFile::unprotect(std::exchange(protectedFile_, QString()));
    connection_.reset();  // takes our part off the native connection
    own_ = false;
    if (own) disconnect(handle);
}

void Database::setParams(const QStringList& params) {
    if (connected()) throw app::Exception(QStringLiteral("Cannot perform this operation on an open database"));
    params_ = params;
}

QString Database::paramValue(const QString& name) const {
    for (const QString& line : params_) {
        const int eq = int(line.indexOf(u'='));
        const QString lineName = eq < 0 ? line : line.left(eq);
        if (lineName.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return QString();
}

void Database::registerDataSet(Query* query) {
    if (std::find(dataSets_.begin(), dataSets_.end(), query) == dataSets_.end()) dataSets_.push_back(query);
}

void Database::unregisterDataSet(Query* query) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), query), dataSets_.end());
}

}  // namespace korva::data
