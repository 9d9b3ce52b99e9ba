#pragma once

#include "platform/data/Connection.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace korva::data {

// The data layer on a PostgreSQL connection (libpq). The dialect's functions
// live in the database (PgDialect); what the data layer needs of the session
// (the dialect's schema on the search path, ISO dates, UTF-8) is set on attach
// and put back as it was when the connection is left. Inside a transaction
// every statement runs under a savepoint of its own, so that a failing one
// undoes only itself, as on Oracle.
class PgConnection : public Connection {
public:
    // Throws DatabaseError when the database lacks the dialect's schema.
    explicit PgConnection(pg_conn* conn);

    // Whether a target names a server database (postgresql://USER[:PASSWORD]@HOST[:PORT]/DB).
    static bool isUrl(const QString& target);
    // The URL without its password, for messages and for whoever may see it.
    static QString withoutPassword(const QString& url);
    // A new session on the server, in UTF-8; the caller closes it with PQfinish.
    // Throws DatabaseError with Oracle's code (ORA-01017 for a refused login),
    // never showing the password.
    static pg_conn* connect(const QString& url);
    ~PgConnection() override;

    pg_conn* conn() const { return conn_; }

    std::shared_ptr<const Translation> translate(const QString& oracleSql) override;
    std::unique_ptr<Cursor> prepare(const Translation& translation, size_t index, Use use) override;
    bool inTransaction() override;
    void atomically(const std::function<void()>& body) override;
    void setRole(const Translation& translation) override;
    void begin() override;
    void beginReadOnly() override;
    void commit() override;
    void rollback() override;
    QString fileName() const override { return QString(); }

    // One statement with its parameters (text, or bytes where the format says
    // 1), under a savepoint inside a transaction. The result is the caller's
    // to free; throws DatabaseError.
    struct Params {
        std::vector<unsigned> types;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        std::vector<int> formats;
    };
    pg_result* run(const QByteArray& sql, const Params* params = nullptr);
    // The types the server infers for the parameters typed 0 (by where they
    // stand), text where nothing tells. Throws DatabaseError.
    void inferTypes(const QByteArray& sql, Params& params);
    // A statement without rows or parameters, outside any savepoint. Throws DatabaseError.
    void exec(const char* sql);
    // A name for a server-side cursor, unique on the session across every copy of this code.
    QByteArray cursorName();

    // Forget the function names and session tables, e.g. after objects were created.
    void refreshCatalog();

    static constexpr int kMaxTranslations = 512;

private:
    pg_result* guarded(const QByteArray& word, const std::function<pg_result*()>& statement);
    bool hasFunction(const QString& upperName);
    bool isSessionTable(const QString& upperName);
    void loadCatalog();
    void setSession();
    void restoreSession();
    static const int& cursorNameMarker();

    pg_conn* conn_;
    std::optional<QSet<QString>> functions_;
    QSet<QString> sessionTables_;
    QHash<QString, std::shared_ptr<const Translation>> translations_;
    std::vector<std::pair<QByteArray, QByteArray>> restore_;  // settings changed on attach, with their old values
};

}  // namespace korva::data
