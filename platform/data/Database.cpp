#include "platform/data/Database.h"

#include "platform/app/DatabaseError.h"
#include "platform/app/OutputFile.h"
#include "platform/data/ConnectionContext.h"
#include "platform/data/Query.h"

#include <QHash>
#include <sqlite3.h>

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

void Database::attachHandle(sqlite3* handle) {
    if (handle == handle_ && !own_) return;
    close();
    if (!handle) return;
    ConnectionContext::install(handle);  // throws before anything changes
    handle_ = handle;
    own_ = false;
    protectFile();
}

void Database::protectFile() {
    // No report or export may be written over the database the session works on.
    const char* file = sqlite3_db_filename(handle_, "main");
    protectedFile_ = file ? QString::fromUtf8(file) : QString();
    app::OutputFile::protect(protectedFile_);
}

void Database::detachHandle() { close(); }

sqlite3* Database::connection() {
    if (handle_) return handle_;
    if (!connector_) throw app::DatabaseError(QStringLiteral("Database '%1' has no connection").arg(name_));
    sqlite3* opened = connector_(*this);
    if (!opened) throw app::DatabaseError(QStringLiteral("Database '%1' could not connect").arg(name_));
    try {
        ConnectionContext::install(opened);
    } catch (...) {
        if (disconnector_) disconnector_(opened);
        else sqlite3_close_v2(opened);
        throw;
    }
    handle_ = opened;
    own_ = true;
    protectFile();
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            close();
            throw;
        }
    }
    return handle_;
}

void Database::closeDataSets() {
    // Closing unregisters: work on a copy.
    const std::vector<Query*> open = dataSets_;
    for (Query* q : open) q->close();
}

void Database::close() {
    closeDataSets();
    if (!handle_) return;
    sqlite3* handle = handle_;
    const bool own = own_;
    handle_ = nullptr;
    own_ = false;
    app::OutputFile::unprotect(std::exchange(protectedFile_, QString()));
    // Nothing of ours stays on the connection: cached statements would keep it
    // from closing, and on the host's connection our functions would outlive us.
    ConnectionContext::uninstall(handle);
    if (!own) return;
    if (disconnector_) disconnector_(handle);
    else sqlite3_close_v2(handle);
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
