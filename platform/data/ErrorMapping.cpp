#include "platform/data/ErrorMapping.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QRegularExpression>

namespace korva::data {
namespace {

// Generic codes by SQLite's primary result code, for texts nothing else matches.
QString byResultCode(int code, const QString& m) {
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    case SQLITE_NOMEM: return QStringLiteral("ORA-04030: out of process memory (%1)").arg(m);
    case SQLITE_READONLY: return QStringLiteral("ORA-16000: database open for read-only access");
    case SQLITE_INTERRUPT: return QStringLiteral("ORA-01013: user requested cancel of current operation");
    case SQLITE_IOERR: return QStringLiteral("ORA-27072: File I/O error (%1)").arg(m);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("ORA-01578: ORACLE data block corrupted (%1)").arg(m);
    case SQLITE_FULL: return QStringLiteral("ORA-01653: unable to extend table (%1)").arg(m);
    case SQLITE_CANTOPEN: return QStringLiteral("ORA-01157: cannot identify/lock data file (%1)").arg(m);
    case SQLITE_TOOBIG: return QStringLiteral("ORA-01489: result of string concatenation is too long");
    case SQLITE_MISMATCH: return QStringLiteral("ORA-00932: inconsistent datatypes (%1)").arg(m);
    case SQLITE_AUTH:
    case SQLITE_PERM: return QStringLiteral("ORA-01031: insufficient privileges (%1)").arg(m);
    case SQLITE_RANGE: return QStringLiteral("ORA-01006: bind variable does not exist");
    case SQLITE_CONSTRAINT: return QStringLiteral("ORA-02290: check constraint violated (%1)").arg(m);
    case SQLITE_ERROR:
    case SQLITE_OK: break;  // no code known: the text decides
    default: return QStringLiteral("ORA-00600: internal error code, arguments: [%1], [%2]").arg(code).arg(m);
    }
    return QString();
}

}  // namespace

QString ErrorMapping::oracleMessage(const QString& sqliteMessage, int sqliteCode) {
    const QString m = sqliteMessage.trimmed();
    if (m.startsWith(QLatin1String("ORA-"))) return m;
    auto after = [&](const char* prefix) { return m.mid(int(qstrlen(prefix))).trimmed(); };
    auto starts = [&](const char* prefix) { return m.startsWith(QLatin1String(prefix)); };
    auto identifier = [](const QString& name) { return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name); };
    if (starts("no such table:") || starts("no such view:"))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (starts("no such column:")) return identifier(after("no such column:"));
    if (starts("no such function:")) return identifier(after("no such function:"));
    static const QRegularExpression noColumnNamed(QStringLiteral("^table \\S+ has no column named (\\S+)$"));
    if (const auto match = noColumnNamed.match(m); match.hasMatch()) return identifier(match.captured(1));
    if (starts("wrong number of arguments to function") || starts("DISTINCT aggregates must have exactly one argument"))
        return QStringLiteral("ORA-00909: invalid number of arguments");
    if (starts("too many arguments on")) return QStringLiteral("ORA-00939: too many arguments for function");
    if (m.endsWith(QLatin1String("syntax error")) || starts("incomplete input") || starts("unrecognized token"))
        return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(m);
    if (starts("parser stack overflow") || starts("Expression tree is too large"))
        return QStringLiteral("ORA-03001: unimplemented feature: expressions nested this deep (%1)").arg(m);
    if (starts("ambiguous column name")) return QStringLiteral("ORA-00918: column ambiguously defined");
    if (starts("UNIQUE constraint failed:") || starts("PRIMARY KEY constraint failed"))
        return QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(m.section(u':', 1).trimmed());
    if (starts("NOT NULL constraint failed:"))
        return QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(after("NOT NULL constraint failed:"));
    if (starts("FOREIGN KEY constraint failed"))
        return QStringLiteral("ORA-02291: integrity constraint violated - parent key not found");
    if (starts("CHECK constraint failed:"))
        return QStringLiteral("ORA-02290: check constraint (%1) violated").arg(after("CHECK constraint failed:"));
    if (m.contains(QLatin1String("do not have the same number of result columns")))
        return QStringLiteral("ORA-01789: query block has incorrect number of result columns");
    if (starts("misuse of aggregate") || starts("aggregate functions are not allowed"))
        return QStringLiteral("ORA-00934: group function is not allowed here");
    if (starts("misuse of window function")) return QStringLiteral("ORA-30483: window functions are not allowed here");
    if (m.contains(QLatin1String("ORDER BY term out of range")) || m.contains(QLatin1String("GROUP BY term out of range")))
        return QStringLiteral("ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
    if (starts("sub-select returns") || starts("row value misused"))
        return QStringLiteral("ORA-00913: too many values");
    static const QRegularExpression valuesForColumns(QStringLiteral("^(\\d+) values for (\\d+) columns$"));
    if (const auto match = valuesForColumns.match(m); match.hasMatch())
        return match.captured(1).toLongLong() > match.captured(2).toLongLong() ? QStringLiteral("ORA-00913: too many values")
                                                                               : QStringLiteral("ORA-00947: not enough values");
    if (starts("too many columns")) return QStringLiteral("ORA-01792: maximum number of columns in a table or view is 1000");
    if (starts("no tables specified")) return QStringLiteral("ORA-00903: invalid table name");
    if (m.endsWith(QLatin1String("already exists")) || starts("there is already another table or index with this name"))
        return QStringLiteral("ORA-00955: name is already used by an existing object");
    if (starts("no such index:")) return QStringLiteral("ORA-01418: specified index does not exist");
    if (starts("no such savepoint:")) return QStringLiteral("ORA-01086: savepoint '%1' never established").arg(after("no such savepoint:"));
    if (m.contains(QLatin1String("may not be modified")) || starts("cannot modify"))
        return QStringLiteral("ORA-01732: data manipulation operation not legal on this view");
    if (starts("not authorized") || starts("unsafe use of") || starts("object name reserved for internal use"))
        return QStringLiteral("ORA-01031: insufficient privileges (%1)").arg(m);
    if (m == QLatin1String("integer overflow") || starts("hex literal too big"))
        return QStringLiteral("ORA-01426: numeric overflow");
    if (m == QLatin1String("interrupted")) return QStringLiteral("ORA-01013: user requested cancel of current operation");
    if (m == QLatin1String("database is locked") || m == QLatin1String("database table is locked") ||
        starts("database schema is locked"))
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if (starts("attempt to write a readonly database")) return QStringLiteral("ORA-16000: database open for read-only access");
    if (starts("string or blob too big")) return QStringLiteral("ORA-01489: result of string concatenation is too long");
    if (starts("out of memory")) return QStringLiteral("ORA-04030: out of process memory (%1)").arg(m);
    if (starts("disk I/O error")) return QStringLiteral("ORA-27072: File I/O error (%1)").arg(m);
    if (starts("database or disk is full")) return QStringLiteral("ORA-01653: unable to extend table (%1)").arg(m);
    if (starts("database disk image is malformed") || starts("file is not a database"))
        return QStringLiteral("ORA-01578: ORACLE data block corrupted (%1)").arg(m);
    if (starts("unable to open database file")) return QStringLiteral("ORA-01157: cannot identify/lock data file (%1)").arg(m);
    if (starts("datatype mismatch")) return QStringLiteral("ORA-00932: inconsistent datatypes (%1)").arg(m);
    if (const QString generic = byResultCode(sqliteCode, m); !generic.isEmpty()) return generic;
    // What SQLite reports as a plain error is nearly always a statement it cannot compile.
    return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(m);
}

QString ErrorMapping::oracleMessageForSqlState(const QByteArray& state, const QString& message) {
    const QString m = message.trimmed();
    // Raised by the host's functions and the dialect's own: already Oracle's words.
    if (m.startsWith(QLatin1String("ORA-"))) return m;
    auto quoted = [&m]() {
        static const QRegularExpression name(QStringLiteral("\"([^\"]*)\""));
        const auto match = name.match(m);
        return match.hasMatch() ? match.captured(1) : QString();
    };
    auto upperName = [&]() {
        QString n = quoted();
        if (n == n.toLower()) n = n.toUpper();  // PostgreSQL writes Oracle's capitals in lower case
        return n;
    };
    if (state == "42P01") return QStringLiteral("ORA-00942: table or view does not exist");
    if (state == "42703") {
        // "column x does not exist" or "column t.x does not exist"
        static const QRegularExpression column(QStringLiteral("^column \"?([^\" ]+)\"? does not exist"));
        const auto match = column.match(m);
        QString n = match.hasMatch() ? match.captured(1).section(u'.', -1) : quoted();
        if (n == n.toLower()) n = n.toUpper();
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(n);
    }
    if (state == "42883") {
        if (m.startsWith(QLatin1String("operator does not exist")))
            return QStringLiteral("ORA-00932: inconsistent datatypes (%1)").arg(m);
        static const QRegularExpression function(QStringLiteral("^function ([^(]+)\\("));
        const auto match = function.match(m);
        QString n = match.hasMatch() ? match.captured(1).remove(u'"') : QString();
        n = n.toUpper().replace(u'$', u'.');
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(n);
    }
    if (state == "3F000") return QStringLiteral("ORA-00942: table or view does not exist");
    if (state == "42601") return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(m);
    if (state == "42702") return QStringLiteral("ORA-00918: column ambiguously defined");
    if (state == "42803") {
        if (m.contains(QLatin1String("not allowed")))
            return QStringLiteral("ORA-00934: group function is not allowed here");
        return QStringLiteral("ORA-00979: not a GROUP BY expression");
    }
    if (state == "42P20") return QStringLiteral("ORA-30483: window functions are not allowed here");
    if (state == "42P10") return QStringLiteral("ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
    if (state == "42P07" || state == "42710" || state == "42P06" || state == "42723")
        return QStringLiteral("ORA-00955: name is already used by an existing object");
    if (state == "42704") return QStringLiteral("ORA-01418: specified index does not exist (%1)").arg(m);
    if (state == "42501") return QStringLiteral("ORA-01031: insufficient privileges (%1)").arg(m);
    if (state == "42804" || state == "42846" || state == "42725")
        return QStringLiteral("ORA-00932: inconsistent datatypes (%1)").arg(m);
    if (state == "42P18") return QStringLiteral("ORA-00932: inconsistent datatypes (%1)").arg(m);
    if (state == "42601" || state.startsWith("42")) return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(m);
    if (state == "23505") return QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(quoted());
    if (state == "23502") return QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(upperName());
    if (state == "23503")
        return m.contains(QLatin1String("still referenced")) || m.startsWith(QLatin1String("update or delete"))
                   ? QStringLiteral("ORA-02292: integrity constraint violated - child record found")
                   : QStringLiteral("ORA-02291: integrity constraint violated - parent key not found");
    if (state == "23514") return QStringLiteral("ORA-02290: check constraint (%1) violated").arg(quoted());
    if (state.startsWith("23")) return QStringLiteral("ORA-02290: check constraint violated (%1)").arg(m);
    if (state == "22012") return QStringLiteral("ORA-01476: divisor is equal to zero");
    if (state == "22P02") return QStringLiteral("ORA-01722: invalid number");
    if (state == "22003") return QStringLiteral("ORA-01426: numeric overflow");
    if (state == "22001") return QStringLiteral("ORA-12899: value too large for column (%1)").arg(m);
    if (state == "22008") return QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (state == "22007") return QStringLiteral("ORA-01861: literal does not match format string");
    if (state == "22021" || state == "22P05") return QStringLiteral("ORA-00911: invalid character");
    if (state == "22023") return QStringLiteral("ORA-01481: invalid number format model (%1)").arg(m);
    if (state == "21000") return QStringLiteral("ORA-01427: single-row subquery returns more than one row");
    if (state.startsWith("22")) return QStringLiteral("ORA-01722: invalid number (%1)").arg(m);
    if (state == "40001") return QStringLiteral("ORA-08177: can't serialize access for this transaction");
    if (state == "40P01") return QStringLiteral("ORA-00060: deadlock detected while waiting for resource");
    if (state == "55P03") return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if (state == "57014") return QStringLiteral("ORA-01013: user requested cancel of current operation");
    if (state == "25006") return QStringLiteral("ORA-01456: may not perform insert/delete/update operation inside a READ ONLY transaction");
    if (state == "25P02") return QStringLiteral("ORA-02067: transaction or savepoint rollback required");
    if (state == "3B001") return QStringLiteral("ORA-01086: savepoint never established (%1)").arg(m);
    if (state == "28P01" || state == "28000") return QStringLiteral("ORA-01017: invalid username/password; logon denied");
    if (state == "3D000") return QStringLiteral("ORA-12514: TNS:listener does not currently know of service requested (%1)").arg(m);
    if (state == "53100") return QStringLiteral("ORA-01653: unable to extend table (%1)").arg(m);
    if (state == "53200") return QStringLiteral("ORA-04030: out of process memory (%1)").arg(m);
    if (state == "54001") return QStringLiteral("ORA-03001: unimplemented feature: expressions nested this deep (%1)").arg(m);
    if (state.startsWith("54")) return QStringLiteral("ORA-01792: maximum number of columns in a table or view is 1000 (%1)").arg(m);
    if (state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03")
        return QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(m);
    if (state == "0A000") return QStringLiteral("ORA-03001: unimplemented feature (%1)").arg(m);
    if (state == "P0001") return QStringLiteral("ORA-20000: %1").arg(m);
    if (state == "XX000" || state.isEmpty())
        return QStringLiteral("ORA-00600: internal error code, arguments: [%1], [%2]").arg(QString::fromLatin1(state), m);
    return QStringLiteral("ORA-00600: internal error code, arguments: [%1], [%2]").arg(QString::fromLatin1(state), m);
}

app::DatabaseError ErrorMapping::pgError(const pg_result* result, const pg_conn* conn) {
    if (result) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        if (primary)
            return app::DatabaseError(oracleMessageForSqlState(QByteArray(state ? state : ""), QString::fromUtf8(primary)));
    }
    const QString text = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return app::DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(text));
    return app::DatabaseError(QStringLiteral("ORA-00600: internal error code, arguments: [%1]").arg(text));
}

app::DatabaseError ErrorMapping::lastError(sqlite3* db) {
    if (!db) return app::DatabaseError(QStringLiteral("ORA-04030: out of process memory (out of memory)"));
    return app::DatabaseError(oracleMessage(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db)));
}

}  // namespace korva::data
