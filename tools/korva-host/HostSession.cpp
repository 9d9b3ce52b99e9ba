#include "tools/korva-host/HostSession.h"

#include "platform/app/Exception.h"
#include "platform/data/Database.h"
#include "platform/data/PgConnection.h"
#include "platform/data/Query.h"

namespace korva::host {

bool HostSession::takeOption(const QStringList& args, int& i, Options& o) {
    const QString& a = args[i];
    if (a != QLatin1String("--user") && a != QLatin1String("--company") && a != QLatin1String("--language")) return false;
    if (i + 1 >= args.size()) throw app::Exception(QStringLiteral("%1 needs a value").arg(a));
    const QString value = args[++i];
    if (a == QLatin1String("--user")) {
        o.user = value;
        return true;
    }
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok) throw app::Exception(QStringLiteral("%1 needs a number, not '%2'").arg(a, value));
    if (a == QLatin1String("--company")) o.company = n;
    else if (n < 1 || n > 3) throw app::Exception(QStringLiteral("--language is 1 (Português), 2 (Español) or 3 (English)"));
    else o.language = n;
    return true;
}

void HostSession::run(const QString& sql, const std::vector<std::pair<QString, QVariant>>& values, QVariant* first) {
    // Attached for this statement only: the library attaches the same session in its turn.
    data::Database database(QStringLiteral("KORVA_HOST_SESSION"));
    database.attachHandle(connection_.databaseHandle());
    data::Query q;
    q.setDatabaseName(database.databaseName());
    q.setSqlText(sql);
    for (const auto& [name, value] : values) q.paramByName(name).setValue(value);
    if (first) {
        q.open();
        *first = q.eof() ? QVariant() : q.field(0).value();
        q.close();
    } else {
        q.execSql();
    }
}

// One connection for the whole run: the company is looked up on the session's own.
HostSession::HostSession(const Options& o) : connection_(hostdb::HostConnection::open(o.file, o.user)), company_(o.company) {
    // The host works in one of the user's companies, never in one the user may not see.
    QVariant permitted;
    if (company_ > 0)
        run(QStringLiteral("SELECT KORVA.PERMISSAO_EMPRESA(:EMPRESA) FROM DUAL"), {{QStringLiteral("EMPRESA"), QVariant(qint64(company_))}},
            &permitted);
    if (company_ <= 0 || permitted.isNull() || permitted.toInt() != 1) {
        QVariant first;
        run(QStringLiteral("SELECT MIN(CODIGO_EMPRESA) FROM KORVA.EMPRESAS_PERMITIDAS"), {}, &first);
        company_ = first.isNull() ? 1 : first.toInt();
    }
    setCompany();
}

void HostSession::writeConnectionParameters(const Options& o) {
    // A server's password never goes into the session's rows: the library's own
    // connection takes it from its settings or from libpq's usual sources.
    const QString server = data::PgConnection::isUrl(o.file) ? data::PgConnection::withoutPassword(o.file) : o.file;
    writeHandshake({{QStringLiteral("LANGUAGE"), QString::number(o.language)},
                    {QStringLiteral("SERVER NAME"), server},
                    {QStringLiteral("USER NAME"), connection_.user()},
                    {QStringLiteral("DEFAULT COMPANY"), QString::number(company_)}});
}

HostSession::HostSession(const QString& file, const QString& user, int company)
    : connection_(hostdb::HostConnection::open(file, user)), company_(company) {
    setCompany();
}

void HostSession::setCompany() {
    run(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:EMPRESA); END;"), {{QStringLiteral("EMPRESA"), QVariant(qint64(company_))}});
}

void HostSession::writeHandshake(const std::vector<std::pair<QString, QString>>& parameters) {
    int order = 0;
    for (const auto& [name, value] : parameters)
        run(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:NAME, :ORDEM, :VALOR)"),
            {{QStringLiteral("NAME"), QStringLiteral("*BDE*") + name},
             {QStringLiteral("ORDEM"), QVariant(qint64(++order))},
             {QStringLiteral("VALOR"), value}});
}

}  // namespace korva::host
