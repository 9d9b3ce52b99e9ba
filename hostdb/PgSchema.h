#pragma once

#include <QString>
#include <QStringList>

struct pg_conn;

namespace hostdb {

struct TableDef;

// The host database on PostgreSQL: a schema per host schema (korva,
// korva_fin, ...), the tables of Schema::tables() with lower-case names
// (what PostgreSQL makes of Oracle's unquoted capitals), NUMBER as numeric,
// DATE as timestamp(0), VARCHAR2 as varchar, BLOB as bytea; the session-private
// tables as temporary tables of each session, named by their qualified name
// ("korva.clausula_in"). Statements go to libpq directly: these build the
// database and the session before the data layer comes in.
class PgSchema {
public:
    static constexpr int kVersion = 1;

    static QStringList schemaNames();
    static QString createTableSql(const TableDef& table, bool temp);
    // Tables, then what the bulk load must not slow down: indexes, views, functions.
    static QString tablesSql();
    static QString indexesSql();
    static QString viewsSql();
    // The mark that tells a host database.
    static QString markSql();
    // Whether the database carries the host objects (any of the schemas, or the mark).
    static bool holdsHostObjects(pg_conn* conn);
    static bool isHostDatabase(pg_conn* conn);
    // The session's temporary tables and settings, for user.
    static void createSessionObjects(pg_conn* conn, const QString& user);

    // Helpers over libpq, throwing DatabaseError with Oracle's codes.
    static void exec(pg_conn* conn, const QString& sql);
    static QString value(pg_conn* conn, const QString& sql, const QStringList& params = {});
};

}  // namespace hostdb
