#include "tools/korva-host/SqlCommand.h"

#include "hostdb/DayCount.h"
#include "hostdb/HostConnection.h"
#include "platform/app/Exception.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/Decimal.h"
#include "platform/data/Query.h"
#include "tools/korva-host/ScriptReader.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace korva::host {

namespace {

struct Request {
    QString file;
    QString user = QString::fromLatin1(SqlCommand::kDefaultUser);
    std::optional<QString> statement;
    std::optional<QString> script;
    bool transaction = true;
};

Request parse(const QStringList& args) {
    Request r;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto valueOf = [&](const char* option) {
            if (i + 1 >= args.size()) throw app::Exception(QStringLiteral("%1 needs a value").arg(QLatin1String(option)));
            return args[++i];
        };
        if (a == QLatin1String("--user")) {
            r.user = valueOf("--user");
        } else if (a.startsWith(QLatin1String("--user="))) {
            r.user = a.mid(7);
        } else if (a == QLatin1String("--no-transaction")) {
            r.transaction = false;
        } else if (a == QLatin1String("-f")) {
            if (r.script || r.statement) throw app::Exception(QStringLiteral("give either a statement or -f SCRIPT, not both"));
            r.script = valueOf("-f");
        } else if (r.file.isEmpty()) {
            r.file = a;
        } else if (!r.statement && !r.script) {
            r.statement = a;
        } else {
            throw app::Exception(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    if (r.file.isEmpty()) throw app::Exception(QStringLiteral("no database file given"));
    if (!r.statement && !r.script) throw app::Exception(QStringLiteral("no statement given (STATEMENT or -f SCRIPT)"));
    return r;
}

QString readScript(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw app::Exception(QStringLiteral("cannot read script '%1': %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// True when the statement returns rows: it starts with SELECT or WITH, after
// any comments and opening parentheses.
bool returnsRows(const QString& sql) {
    static const QRegularExpression lead(QStringLiteral("^(\\s+|--[^\\n]*(\\n|$)|/\\*.*?\\*/|\\()*"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression query(QStringLiteral("^(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = lead.match(sql);
    return query.match(sql.mid(m.capturedLength())).hasMatch();
}

QString cell(const data::Field& f) {
    if (f.isNull()) return QString();
    switch (f.kind()) {
    case data::Field::Date: return hostdb::isoDayCount(f.asDateTime());
    case data::Field::Integer: return QString::number(f.asLargeInt());
    case data::Field::Float: return SqlCommand::plainNumber(f.asFloat());
    case data::Field::Blob: return QString::fromLatin1(f.asBytes().toHex());
    case data::Field::Text: break;
    }
    return f.asString();
}

}  // namespace

QString SqlCommand::summary() const {
    return QStringLiteral(
        "run Oracle-dialect statements on FILE as user NAME (default %1); a script holds statements\n"
        "    ended by ';' at the end of a line or by a line holding a single '/', and runs as one transaction:\n"
        "    a failing statement leaves nothing of it applied (a COMMIT in the script keeps what came before it);\n"
        "    --no-transaction commits each statement as it runs. SELECT rows are printed tab-separated under a\n"
        "    header line.")
        .arg(QLatin1String(kDefaultUser));
}

QString SqlCommand::plainNumber(double value) {
    // The number at 15 significant digits, as Oracle keeps it, without exponent.
    if (!std::isfinite(value)) return QString::number(value);
    QString text = data::oracleNumberText(value);
    if (text.contains(QLatin1Char('E'))) return QString::number(value, 'f', 0);
    if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-."))) text.insert(1, QLatin1Char('0'));
    return text;
}

void SqlCommand::printRows(data::Query& q, QTextStream& out) {
    QStringList line;
    for (int i = 0; i < q.fieldCount(); ++i) line << q.field(i).fieldName();
    out << line.join(QLatin1Char('\t')) << '\n';
    for (; !q.eof(); q.next()) {
        line.clear();
        for (int i = 0; i < q.fieldCount(); ++i) line << cell(q.field(i));
        out << line.join(QLatin1Char('\t')) << '\n';
    }
    out.flush();
}

int SqlCommand::run(const QStringList& args, QTextStream& out, QTextStream& err) {
    std::vector<ScriptStatement> statements;
    Request request;
    try {
        request = parse(args);
        statements = request.script ? ScriptReader::split(readScript(*request.script))
                                    : std::vector<ScriptStatement>{{*request.statement, 1}};
    } catch (const std::exception& e) {
        err << QStringLiteral("korva-host sql: %1\n").arg(app::messageOf(e));
        return 1;
    }

    std::optional<hostdb::HostConnection> connection;
    try {
        connection.emplace(hostdb::HostConnection::open(request.file, request.user));
    } catch (const std::exception& e) {
        err << QStringLiteral("korva-host sql: %1\n").arg(app::messageOf(e));
        return 1;
    }

    int status = 0;
    {
        data::Database database(QStringLiteral("KORVA_HOST_SQL"));
        const bool transaction = request.script && request.transaction;
        bool committedPart = false;  // a COMMIT of the script kept what came before it
        data::Connection* db = nullptr;
        try {
            database.attachHandle(connection->databaseHandle());
            db = &database.connection();
            // The script's transaction takes the write lock at once: it waits for other writers instead of failing half-way.
            if (transaction) db->begin();
        } catch (const std::exception& e) {
            err << QStringLiteral("korva-host sql: %1\n").arg(app::messageOf(e));
            status = 1;
        }
        for (size_t n = 0; status == 0 && n < statements.size(); ++n) {
            try {
                data::Query q;
                q.setDatabaseName(database.databaseName());
                q.setSqlText(statements[n].text);
                if (returnsRows(statements[n].text)) {
                    q.open();
                    printRows(q, out);
                } else {
                    q.execSql();
                }
                // The script's own COMMIT or ROLLBACK ended the transaction: the rest runs in a new one.
                if (transaction && !db->inTransaction()) {
                    committedPart = true;
                    if (n + 1 < statements.size()) db->begin();
                }
            } catch (const std::exception& e) {
                out.flush();
                const bool rolledBack = transaction && db->inTransaction();
                if (rolledBack) {
                    try {
                        db->rollback();
                    } catch (const std::exception&) {
                    }
                }
                // Which statement, by number and line; never its text (it may hold a password).
                QString message = request.script ? QStringLiteral("statement %1 (line %2) failed: %3")
                                                       .arg(n + 1)
                                                       .arg(statements[n].line)
                                                       .arg(app::messageOf(e))
                                                 : app::messageOf(e);
                if (rolledBack)
                    message += committedPart ? QStringLiteral("; the statements after the script's last COMMIT were rolled back")
                                             : QStringLiteral("; nothing of the script was applied");
                err << QStringLiteral("korva-host sql: %1\n").arg(message);
                status = 1;
            }
        }
        if (status == 0 && transaction && db->inTransaction()) {
            try {
                db->commit();
            } catch (const std::exception& e) {
                err << QStringLiteral("korva-host sql: %1; nothing of the script was applied\n").arg(app::messageOf(e));
                try {
                    db->rollback();
                } catch (const std::exception&) {
                }
                status = 1;
            }
        }
        database.detachHandle();  // takes the statements of ours off the session
    }
    connection.reset();
    return status;
}

}  // namespace korva::host
