#pragma once

#include "platform/data/DatabaseHandle.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace korva::data {

class Connection;
class Query;

// A named database connection (the TDatabase of the original). Registered
// process-wide under its name, found without regard to case. It either works
// on a handle that someone else opened (attachHandle: never closed here) or
// opens a connection of its own through the application's connector when a
// query needs one, then runs its after-connect handler. The handle may be of
// either engine (SQLite or PostgreSQL); the queries do not tell the difference.
class Database : public QObject {
    Q_OBJECT
public:
    using Connector = std::function<DatabaseHandle(const Database&)>;
    using AfterConnect = std::function<void(Database&)>;
    using Disconnector = std::function<void(const DatabaseHandle&)>;

    // Throws Exception when a database of that name exists already.
    explicit Database(const QString& databaseName, QObject* parent = nullptr);
    ~Database() override;

    static Database* find(const QString& databaseName);
    const QString& databaseName() const { return name_; }

    // Closes what was open first; an invalid handle only detaches. Throws DatabaseError.
    void attachHandle(const DatabaseHandle& handle);
    void detachHandle();  // closes the datasets and drops the handle
    // The native handle (sqlite3* or PGconn*); nullptr while not connected.
    void* handle() const;
    bool connected() const { return connection_ != nullptr; }
    bool ownsConnection() const { return own_; }

    // The connection, opened through the connector when there is none. Throws.
    Connection& connection();
    void open() { connection(); }
    void close();         // closes the datasets, then drops (attached) or closes (own) the connection
    void closeDataSets();  // closes every open query of this database
    int dataSetCount() const { return int(dataSets_.size()); }

    // "NAME=value" lines. Replacing them is refused while connected.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& params);
    QString paramValue(const QString& name) const;  // empty when missing

    void setConnector(Connector connector) { connector_ = std::move(connector); }
    // Runs after an own connect only, never after attachHandle. If it throws,
    // the new connection is closed again and the error propagates.
    void setAfterConnect(AfterConnect handler) { afterConnect_ = std::move(handler); }
    // Closes a connection the connector opened (default: the engine's own close).
    void setDisconnector(Disconnector disconnector) { disconnector_ = std::move(disconnector); }

private:
    friend class Query;
    void registerDataSet(Query* query);
    void unregisterDataSet(Query* query);
    void adopt(std::unique_ptr<Connection> connection, bool own);
    void disconnect(const DatabaseHandle& handle);

    QString name_;
    std::unique_ptr<Connection> connection_;
    bool own_ = false;
    QString protectedFile_;  // the connection's file, kept from being written over
    QStringList params_;
    Connector connector_;
    AfterConnect afterConnect_;
    Disconnector disconnector_;
    std::vector<Query*> dataSets_;
};

}  // namespace korva::data
