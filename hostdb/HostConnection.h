#pragma once

#include "platform/data/DatabaseHandle.h"

#include <QString>

struct sqlite3;

namespace hostdb {

// One session on a host database file: the connection with its session-private
// objects and host functions, opened for a user. Closes the connection when
// destroyed unless the handle was handed over with release().
class HostConnection {
public:
    // The host stand-in's own session: trusted, no password.
    static HostConnection open(const QString& path, const QString& user);
    // The library's own connect: refused with ORA-01017 unless KORVA.USUARIO
    // holds the user with that password.
    static HostConnection openWithLogin(const QString& path, const QString& user, const QString& password);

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

    sqlite3* handle() const { return db_; }
    QString user() const { return user_; }

    // Hands the connection over; the new owner closes it with closeHandle().
    sqlite3* release();
    void close();
    // Finalizes the host functions' statements, then closes db.
    static void closeHandle(const korva::data::DatabaseHandle& handle);

private:
    HostConnection(sqlite3* db, QString user) : db_(db), user_(std::move(user)) {}
    static HostConnection openSession(const QString& path, const QString& user, const QString* password);

    sqlite3* db_ = nullptr;
    QString user_;
};

}  // namespace hostdb
