#pragma once

#include "platform/data/DatabaseHandle.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korva::data {

class Cursor;
struct Translation;

// The data layer on one native connection of one engine: the Oracle dialect
// for that engine, the statements and the transactions. Built over a handle
// that someone else opened and closes; when it goes, nothing of it stays on
// the native connection.
class Connection {
public:
    // The connection of the handle's engine. Throws DatabaseError.
    static std::unique_ptr<Connection> attach(const DatabaseHandle& handle);
    // Closes a native connection of either engine (what its opener does at the end).
    static void close(const DatabaseHandle& handle);

    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const DatabaseHandle& handle() const { return handle_; }
    Engine engine() const { return handle_.engine; }

    // The Oracle statement in the engine's terms; cached per distinct text unless it holds a secret.
    virtual std::shared_ptr<const Translation> translate(const QString& oracleSql) = 0;

    // Rows: the statement is read row by row while other statements run;
    // Run: it runs to its end at the first step.
    enum class Use { Rows, Run };
    // A cursor over statement `index` of the translation. Throws DatabaseError.
    virtual std::unique_ptr<Cursor> prepare(const Translation& translation, size_t index, Use use) = 0;

    // Whether a transaction is open (BEGIN ... not yet ended).
    virtual bool inTransaction() = 0;
    // Runs body all or nothing: inside the open transaction as a savepoint, else as a transaction of its own.
    virtual void atomically(const std::function<void()>& body) = 0;
    // SET ROLE name IDENTIFIED BY password, as the translation carries it.
    virtual void setRole(const Translation& translation) = 0;

    // A transaction that writes: it waits for other writers rather than failing half-way.
    virtual void begin() = 0;
    // A transaction that reads one snapshot of the database and writes nothing
    // but session-private objects. Only when none is open.
    virtual void beginReadOnly() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // The file the connection works on, kept from being written over; empty for a server.
    virtual QString fileName() const = 0;

    // How a connection of an engine without functions of the application checks
    // SET ROLE: whoever keeps the roles (the host database) installs it.
    using RoleCheck = std::function<void(Connection& connection, const QString& role, const std::optional<QString>& password)>;
    static void setRoleCheck(RoleCheck check);
    static const RoleCheck& roleCheck();

protected:
    explicit Connection(const DatabaseHandle& handle) : handle_(handle) {}

private:
    DatabaseHandle handle_;
};

}  // namespace korva::data
