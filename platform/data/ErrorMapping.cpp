#include "platform/data/ErrorMapping.h"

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

app::DatabaseError ErrorMapping::lastError(sqlite3* db) {
    if (!db) return app::DatabaseError(QStringLiteral("ORA-04030: out of process memory (out of memory)"));
    return app::DatabaseError(oracleMessage(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db)));
}

}  // namespace korva::data
