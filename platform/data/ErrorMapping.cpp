#include "platform/data/ErrorMapping.h"

#include <sqlite3.h>

#include <QRegularExpression>

namespace korva::data {

QString ErrorMapping::oracleMessage(const QString& sqliteMessage) {
    const QString m = sqliteMessage.trimmed();
    if (m.startsWith(QLatin1String("ORA-"))) return m;
    auto after = [&](const char* prefix) { return m.mid(int(qstrlen(prefix))).trimmed(); };
    auto identifier = [](const QString& name) { return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name); };
    if (m.startsWith(QLatin1String("no such table:")) || m.startsWith(QLatin1String("no such view:")))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (m.startsWith(QLatin1String("no such column:"))) return identifier(after("no such column:"));
    if (m.startsWith(QLatin1String("no such function:"))) return identifier(after("no such function:"));
    static const QRegularExpression noColumnNamed(QStringLiteral("^table \\S+ has no column named (\\S+)$"));
    if (const auto match = noColumnNamed.match(m); match.hasMatch()) return identifier(match.captured(1));
    if (m.startsWith(QLatin1String("wrong number of arguments to function")))
        return QStringLiteral("ORA-00909: invalid number of arguments");
    if (m.endsWith(QLatin1String("syntax error")) || m.startsWith(QLatin1String("incomplete input")) ||
        m.startsWith(QLatin1String("unrecognized token")))
        return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(m);
    if (m.startsWith(QLatin1String("ambiguous column name"))) return QStringLiteral("ORA-00918: column ambiguously defined");
    if (m.startsWith(QLatin1String("UNIQUE constraint failed:")) || m.startsWith(QLatin1String("PRIMARY KEY constraint failed")))
        return QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(m.section(u':', 1).trimmed());
    if (m.startsWith(QLatin1String("NOT NULL constraint failed:")))
        return QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(after("NOT NULL constraint failed:"));
    if (m.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        return QStringLiteral("ORA-02291: integrity constraint violated - parent key not found");
    if (m.startsWith(QLatin1String("CHECK constraint failed:")))
        return QStringLiteral("ORA-02290: check constraint (%1) violated").arg(after("CHECK constraint failed:"));
    if (m.contains(QLatin1String("do not have the same number of result columns")))
        return QStringLiteral("ORA-01789: query block has incorrect number of result columns");
    if (m == QLatin1String("integer overflow")) return QStringLiteral("ORA-01426: numeric overflow");
    if (m == QLatin1String("database is locked") || m == QLatin1String("database table is locked"))
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if (m.startsWith(QLatin1String("attempt to write a readonly database")))
        return QStringLiteral("ORA-16000: database open for read-only access");
    return m;
}

app::DatabaseError ErrorMapping::lastError(sqlite3* db) {
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    return app::DatabaseError(oracleMessage(text));
}

}  // namespace korva::data
