#pragma once

#include <cstdint>

struct sqlite3;
struct pg_conn;

namespace korva::data {

enum class Engine : std::uint32_t { SQLite = 1, PostgreSQL = 2 };

// A native connection as a host hands it over: which engine, and the engine's
// own handle (sqlite3* or PGconn*). Whoever opened it closes it; whoever
// attaches only works on it. Plain data, laid out the same in every copy of
// this code, so that a host can pass a pointer to it to a plug-in.
struct DatabaseHandle {
    static constexpr std::uint32_t kMagic = 0x4B524448;  // "KRDH"

    std::uint32_t magic = kMagic;
    Engine engine = Engine::SQLite;
    void* native = nullptr;

    DatabaseHandle() = default;
    DatabaseHandle(sqlite3* db) : engine(Engine::SQLite), native(db) {}   // NOLINT: a native handle says its engine
    DatabaseHandle(pg_conn* conn) : engine(Engine::PostgreSQL), native(conn) {}  // NOLINT

    bool valid() const { return native != nullptr; }
    sqlite3* sqlite() const { return engine == Engine::SQLite ? static_cast<sqlite3*>(native) : nullptr; }
    pg_conn* postgres() const { return engine == Engine::PostgreSQL ? static_cast<pg_conn*>(native) : nullptr; }

    // The handle a host's pointer points to. Throws DatabaseError when it is none.
    static const DatabaseHandle& from(const void* pointer);
};

}  // namespace korva::data
