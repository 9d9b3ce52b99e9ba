#pragma once

#include "platform/data/Connection.h"

struct sqlite3;

namespace korva::data {

class ConnectionContext;

// The data layer on a SQLite connection: the dialect's functions and the
// statement caches live in the connection's ConnectionContext.
class SqliteConnection : public Connection {
public:
    // Installs the dialect on db (once per connection). Throws DatabaseError.
    explicit SqliteConnection(sqlite3* db);
    // Takes the dialect and the cached statements off again.
    ~SqliteConnection() override;

    sqlite3* db() const { return db_; }
    ConnectionContext& context();

    std::shared_ptr<const Translation> translate(const QString& oracleSql) override;
    std::unique_ptr<Cursor> prepare(const Translation& translation, size_t index, Use use) override;
    bool inTransaction() override;
    void atomically(const std::function<void()>& body) override;
    void setRole(const Translation& translation) override;
    void begin() override;
    void beginReadOnly() override;
    void commit() override;
    void rollback() override;
    QString fileName() const override;

    // Runs a statement without rows or parameters. Throws DatabaseError.
    void exec(const char* sql);

private:
    sqlite3* db_;
};

}  // namespace korva::data
