#pragma once

#include "platform/data/DatabaseHandle.h"

#include <QString>

struct sqlite3;
struct pg_conn;

namespace hostdb {

// One session on a host database, a file (SQLite) or a server's database
// (PostgreSQL, by its postgresql:// URL): the connection with its
// session-private objects and host functions, opened for a user. Closes the
// connection when destroyed unless the handle was handed over with release().
class HostConnection {
public:
    // The host stand-in's own session: trusted, no password.
    static HostConnection open(const QString& target, const QString& user);
    // The library's own connect: refused with ORA-01017 unless KORVA.USUARIO
    // holds the user with that password.
    static HostConnection openWithLogin(const QString& target, const QString& user, const QString& password);

    // How long a statement waits for another session's write lock before it
    // fails with ORA-00054: ten minutes, longer than any report or script takes.
    static constexpr long long kBusyWaitMs = 10 * 60 * 1000;

    // Oracle user names are case-insensitive; sessions use the upper-case form.
    static QString normalizeUser(const QString& user);

    HostConnection(HostConnection&& other) noexcept;
    HostConnection& operator=(HostConnection&& other) noexcept;
    HostConnection(const HostConnection&) = delete;
    HostConnection& operator=(const HostConnection&) = delete;
    ~HostConnection();

    // The handle as a host hands it to the library (DBSync); its address stays
    // valid while this object lives where it is.
    const korva::data::DatabaseHandle& databaseHandle() const { return handle_; }
    korva::data::Engine engine() const { return handle_.engine; }
    sqlite3* handle() const { return handle_.sqlite(); }  // nullptr on a server
    pg_conn* server() const { return handle_.postgres(); }
    QString user() const { return user_; }

    // Hands the connection over; the new owner closes it with closeHandle().
    korva::data::DatabaseHandle release();
    void close();
    // Finalizes the host functions' statements (SQLite), then closes the connection.
    static void closeHandle(const korva::data::DatabaseHandle& handle);

    // The role SET ROLE enabled on the session, empty until then.
    static QString enabledRole(const korva::data::DatabaseHandle& handle);

private:
    HostConnection(const korva::data::DatabaseHandle& handle, QString user) : handle_(handle), user_(std::move(user)) {}
    static HostConnection openSession(const QString& target, const QString& user, const QString* password);
    static HostConnection openServerSession(const QString& url, const QString& user, const QString* password);

    korva::data::DatabaseHandle handle_;
    QString user_;
};

}  // namespace hostdb
