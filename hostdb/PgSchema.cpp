/*
 * Builds the PostgreSQL form of the host database from Schema::tables(). It produces SQL text for
 * the schemas and tables, then the indexes, then the permitted-companies view with the host
 * functions, and finally a comment on schema korva that marks the database and its version.
 * Session tables are left out of that build; createSessionObjects makes them per connection as
 * temporary tables and sets the session user and search path. exec and value send statements
 * straight through libpq and turn a failed result into a DatabaseError built by ErrorMapping.
 */
#include "hostdb/PgSchema.h"

#include "hostdb/PgHostFunctions.h"
#include "hostdb/Schema.h"
#include "platform/app/DatabaseError.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/PgDialect.h"

#include <libpq-fe.h>

#include <vector>

namespace hostdb {
namespace {

// Any type other than NUMBER, DATE and BLOB, VARCHAR2 included, becomes unbounded varchar;
// timestamp(0) keeps whole seconds only.
QString pgType(const char* type) {
    const QByteArray t(type);
    if (t == "NUMBER") return QStringLiteral("numeric");
    if (t == "DATE") return QStringLiteral("timestamp(0)");
    if (t == "BLOB") return QStringLiteral("bytea");
    return QStringLiteral("varchar");
}

// "KORVA_FIN.CONTA_CORRENTE" as korva_fin.conta_corrente; a temporary table as
// pg_temp."korva.clausula_in".
QString tableName(const TableDef& t, bool temp) {
    // The temporary name is quoted, so its dot stays part of one identifier instead of separating
    // a schema from a table.
    const QString name = QString::fromLatin1(t.name).toLower();
    return temp ? QStringLiteral("pg_temp.\"%1\"").arg(name) : name;
}

QString indexesOf(const TableDef& t, bool temp) {
    QString sql;
    const QString bare = QString::fromLatin1(t.name).section(u'.', 1).toLower();
    int n = 0;
    for (const IndexDef& ix : t.indexes) {
        QStringList cols;
        for (const char* c : ix.columns) cols << QString::fromLatin1(c).toLower();
        ++n;
        // Index names share the namespace of their schema's tables; a temporary
        // table's go unnamed, into the session's own.
        const QString name = ix.name ? QString::fromLatin1(ix.name).toLower() : QStringLiteral("ix_%1_%2").arg(bare).arg(n);
        sql += QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);\n")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), temp ? QString() : name, tableName(t, temp),
                        cols.join(QStringLiteral(", ")));
    }
    return sql;
}

// The session user behind KORVA.EMPRESAS_PERMITIDAS is a setting of the SQLite
// file's session only; the server's session has USER.
bool onServer(const TableDef& t) { return qstrcmp(t.name, "KORVA.SESSAO_USUARIO") != 0; }

const char* const kMark = "korva host database, version ";

}  // namespace

QStringList PgSchema::schemaNames() {
    return {QStringLiteral("korva"),     QStringLiteral("korva_fin"), QStringLiteral("korva_mat"),
            QStringLiteral("korva_ven"), QStringLiteral("korva_fis"), QStringLiteral("korva_pcp")};
}

// A temporary table is named by its quoted qualified name with no schema; CREATE TEMP TABLE places
// it in the session's own temporary schema.
QString PgSchema::createTableSql(const TableDef& t, bool temp) {
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        QString col = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.name).toLower(), pgType(c.type));
        if (t.primaryKey && qstrcmp(t.primaryKey, c.name) == 0) col += QStringLiteral(" NOT NULL PRIMARY KEY");
        cols << col;
    }
    return QStringLiteral("CREATE %1TABLE %2 (%3);\n")
        .arg(temp ? QStringLiteral("TEMP ") : QString(), temp ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(t.name).toLower()) : tableName(t, false),
             cols.join(QStringLiteral(", ")));
}

QString PgSchema::tablesSql() {
    QString sql;
    // CREATE SCHEMA has no IF NOT EXISTS, so the script fails on a database that already has any
    // of these schemas; holdsHostObjects detects that case.
    for (const QString& s : schemaNames()) sql += QStringLiteral("CREATE SCHEMA %1;\n").arg(s);
    for (const TableDef& t : Schema::tables())
        if (!t.session) sql += createTableSql(t, false);
    return sql;
}

QString PgSchema::indexesSql() {
    QString sql;
    for (const TableDef& t : Schema::tables())
        if (!t.session) sql += indexesOf(t, false);
    return sql;
}

QString PgSchema::viewsSql() {
    return QStringLiteral(
               "CREATE VIEW korva.empresas_permitidas AS\n"
               "  SELECT ue.codigo_empresa FROM korva.usuario_empresa ue WHERE ue.usuario = ora.username();\n") +
           PgHostFunctions::sql();
}

// The comment reads kMark followed by kVersion, "korva host database, version 1"; isHostDatabase
// requires exactly this text, so raising kVersion stops it from recognising databases marked
// earlier.
QString PgSchema::markSql() { return QStringLiteral("COMMENT ON SCHEMA korva IS '%1%2';\n").arg(QLatin1String(kMark)).arg(kVersion); }

bool PgSchema::holdsHostObjects(pg_conn* conn) {
    // The names travel as one array literal, {korva,korva_fin,...}. When none exists, string_agg
    // gives NULL, which value returns as an empty string, so a single matching schema is enough
    // for true.
    return !value(conn, QStringLiteral("SELECT string_agg(nspname, ',') FROM pg_namespace WHERE nspname = ANY($1::text[])"),
                  {QLatin1Char('{') + schemaNames().join(u',') + QLatin1Char('}')})
                .isEmpty();
}

bool PgSchema::isHostDatabase(pg_conn* conn) {
    try {
        // A missing korva schema gives no row and so an empty value; an exception from the query
        // also counts as not a host database.
        return value(conn, QStringLiteral("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = 'korva'")) ==
               QLatin1String(kMark) + QString::number(kVersion);
    } catch (const std::exception&) {
        return false;
    }
}

void PgSchema::createSessionObjects(pg_conn* conn, const QString& user) {
    // The temporary tables and their indexes are created in one transaction; on failure exec rolls
    // it back, so the connection keeps none of them.
    QString sql = QStringLiteral("BEGIN;\n");
    for (const TableDef& t : Schema::tables()) {
        if (!t.session || !onServer(t)) continue;
        sql += createTableSql(t, true);
        sql += indexesOf(t, true);
    }
    sql += QStringLiteral("COMMIT;\n");
    exec(conn, sql);
    // The Oracle user of the session (USER); the operators of the dialect through the search path.
    value(conn, QStringLiteral("SELECT set_config('%1', $1, false), set_config('search_path', '\"$user\", public, ora', false)")
                    .arg(QLatin1String(korva::data::PgDialect::kUserSetting)),
          {user});
}

void PgSchema::exec(pg_conn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The error is built from the result before PQclear frees it.
        const korva::app::DatabaseError error = korva::data::ErrorMapping::pgError(r, conn);
        PQclear(r);
        // A failed statement inside an opened transaction leaves the connection refusing further
        // commands; ROLLBACK ends that state before the throw.
        if (PQtransactionStatus(conn) == PQTRANS_INERROR) PQclear(PQexec(conn, "ROLLBACK"));
        throw error;
    }
    PQclear(r);
}

QString PgSchema::value(pg_conn* conn, const QString& sql, const QStringList& params) {
    std::vector<QByteArray> bytes;
    std::vector<const char*> values;
    for (const QString& p : params) bytes.push_back(p.toUtf8());
    for (const QByteArray& b : bytes) values.push_back(b.constData());
    // Parameters go as text, with types left for the server to infer. Only the first column of the
    // first row is read; no row or a NULL gives a null QString.
    PGresult* r = PQexecParams(conn, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        const korva::app::DatabaseError error = korva::data::ErrorMapping::pgError(r, conn);
        PQclear(r);
        throw error;
    }
    const QString v = PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

}  // namespace hostdb
