#pragma once

#include "platform/data/OracleDialect.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace korva::data {

// What the data layer keeps per SQLite connection: the dialect's functions and
// settings (installed once), the translations of the statements seen, the
// connection's function names, and the prepared statements not in use. It lives
// as long as the connection: SQLite frees it when the connection closes.
class ConnectionContext {
public:
    // The context of db, installing the dialect on first use. Throws DatabaseError.
    static ConnectionContext& install(sqlite3* db);
    static ConnectionContext* find(sqlite3* db);
    // Leaves a connection that someone else keeps open: statements finalized,
    // functions this code installed taken off, the connection's LIKE and
    // double-quoted-string settings put back as they were, the context freed.
    static void uninstall(sqlite3* db);

    sqlite3* db() const { return db_; }

    // The statement in SQLite's terms; cached per distinct text unless it holds a secret.
    std::shared_ptr<const Translation> translate(const QString& oracleSql);
    bool hasFunction(const QString& upperName);
    // Forget the function names and translations, e.g. after functions were added.
    void refreshCatalog();

    // A prepared statement for the text, reused when one is idle. Throws DatabaseError.
    sqlite3_stmt* acquire(const QByteArray& sql, bool cacheable);
    // Hands a statement back: reset and kept for reuse, or finalized.
    void release(sqlite3_stmt* stmt, bool cacheable);
    // Finalizes every idle statement, so that the connection can close.
    void finalizeIdle();

    int preparedCount() const { return prepared_; }
    int idleCount() const { return int(idle_.size()); }

    static constexpr int kMaxIdleStatements = 64;
    static constexpr int kMaxTranslations = 512;

private:
    explicit ConnectionContext(sqlite3* db) : db_(db) {}
    ~ConnectionContext();
    static void destroy(void* context);

    struct Idle {
        sqlite3_stmt* stmt = nullptr;
        quint64 lastUse = 0;
    };

    sqlite3* db_;
    bool ownsFunctions_ = false;
    int previousDqsDml_ = 1;
    bool likeIgnoredCase_ = true;
    std::optional<QSet<QString>> functions_;
    QHash<QString, std::shared_ptr<const Translation>> translations_;
    QHash<QByteArray, Idle> idle_;
    quint64 clock_ = 0;
    int prepared_ = 0;
};

}  // namespace korva::data
