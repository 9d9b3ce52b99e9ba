#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;

namespace korva::data {

class Query;

// A named database connection (the TDatabase of the original). Registered
// process-wide under its name, found without regard to case. It either works
// on a handle that someone else opened (attachHandle: never closed here) or
// opens a connection of its own through the application's connector when a
// query needs one, then runs its after-connect handler.
class Database : public QObject {
    Q_OBJECT
public:
    using Connector = std::function<sqlite3*(const Database&)>;
    using AfterConnect = std::function<void(Database&)>;
    using Disconnector = std::function<void(sqlite3*)>;

    // Throws Exception when a database of that name exists already.
    explicit Database(const QString& databaseName, QObject* parent = nullptr);
    ~Database() override;

    static Database* find(const QString& databaseName);
    const QString& databaseName() const { return name_; }

    void attachHandle(sqlite3* handle);  // closes what was open first; nullptr detaches
    void detachHandle();                 // closes the datasets and drops the handle
    sqlite3* handle() const { return handle_; }
    bool connected() const { return handle_ != nullptr; }
    bool ownsConnection() const { return own_; }

    // The connection, opened through the connector when there is none. Throws.
    sqlite3* connection();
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
    // Closes a connection the connector opened (default: sqlite3_close_v2).
    void setDisconnector(Disconnector disconnector) { disconnector_ = std::move(disconnector); }

private:
    friend class Query;
    void protectFile();
    void registerDataSet(Query* query);
    void unregisterDataSet(Query* query);

    QString name_;
    sqlite3* handle_ = nullptr;
    bool own_ = false;
    QString protectedFile_;  // the connection's file, kept from being written over
    QStringList params_;
    Connector connector_;
    AfterConnect afterConnect_;
    Disconnector disconnector_;
    std::vector<Query*> dataSets_;
};

}  // namespace korva::data
