#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace hostdb {

// A prepared SQLite statement that throws korva::app::DatabaseError on failure.
// Kept small on purpose: the host database code needs prepare, bind, step, read.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql, bool persistent = false);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    sqlite3_stmt* handle() const { return stmt_; }

    // Parameters are 1-based, as in SQLite.
    Statement& bindNull(int i);
    Statement& bind(int i, std::int64_t value);
    Statement& bind(int i, int value) { return bind(i, std::int64_t(value)); }
    Statement& bind(int i, double value);
    Statement& bind(int i, const QString& value);
    Statement& bind(int i, const QByteArray& blob);
    Statement& bind(int i, const std::optional<double>& value);
    // A key: integral doubles are bound as integers, so they match integer keys exactly.
    Statement& bindKey(int i, double value);

    // True while a row is available; throws on error.
    bool step();
    // Runs to completion (for statements without rows).
    void run();
    // Ends the current run; the bound values stay.
    void reset();
    void clearBindings();

    bool isNull(int col) const;
    double real(int col) const;
    std::int64_t integer(int col) const;
    QString text(int col) const;
    QByteArray blob(int col) const;

    // Forgets the handle without finalizing it (the connection already did).
    void abandon() { stmt_ = nullptr; }

private:
    [[noreturn]] void fail() const;
    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
};

// Runs one or more statements without rows or parameters.
void exec(sqlite3* db, const QString& sql);

// SQLite's last error on db, in the wording Oracle users read ("ORA-00942: ..."),
// always with an ORA- code.
QString errorText(sqlite3* db);
QString oracleText(const QString& sqliteMessage);

}  // namespace hostdb
