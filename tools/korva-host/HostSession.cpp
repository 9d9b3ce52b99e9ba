#include "tools/korva-host/HostSession.h"

#include "hostdb/Statement.h"
#include "platform/app/Exception.h"

namespace korva::host {

namespace {
int firstPermittedCompany(sqlite3* db) {
    hostdb::Statement q(db, "SELECT MIN(CODIGO_EMPRESA) FROM \"KORVA.EMPRESAS_PERMITIDAS\"");
    return q.step() && !q.isNull(0) ? int(q.integer(0)) : 1;
}

bool isPermitted(sqlite3* db, int company) {
    hostdb::Statement q(db, "SELECT \"KORVA.PERMISSAO_EMPRESA\"(?1)");
    q.bind(1, company);
    return q.step() && !q.isNull(0) && q.integer(0) == 1;
}
}  // namespace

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

// One connection for the whole run: the company is looked up on the session's own.
HostSession::HostSession(const Options& o) : connection_(hostdb::HostConnection::open(o.file, o.user)), company_(o.company) {
    // The host works in one of the user's companies, never in one the user may not see.
    if (company_ <= 0 || !isPermitted(handle(), company_)) company_ = firstPermittedCompany(handle());
    setCompany();
}

void HostSession::writeConnectionParameters(const Options& o) {
    writeHandshake({{QStringLiteral("LANGUAGE"), QString::number(o.language)},
                    {QStringLiteral("SERVER NAME"), o.file},
                    {QStringLiteral("USER NAME"), connection_.user()},
                    {QStringLiteral("DEFAULT COMPANY"), QString::number(company_)}});
}

HostSession::HostSession(const QString& file, const QString& user, int company)
    : connection_(hostdb::HostConnection::open(file, user)), company_(company) {
    setCompany();
}

void HostSession::setCompany() {
    hostdb::Statement set(handle(), "SELECT \"KORVA.PKG_KORVA.SET_EMPRESA\"(?1)");
    set.bind(1, company_);
    set.run();
}

void HostSession::writeHandshake(const std::vector<std::pair<QString, QString>>& parameters) {
    hostdb::Statement insert(handle(), "INSERT INTO \"KORVA.KORVA_SESSION\" (NAME, N_VALUE, C_VALUE) VALUES (?1, ?2, ?3)");
    int order = 0;
    for (const auto& [name, value] : parameters) {
        insert.reset();
        insert.bind(1, QStringLiteral("*BDE*") + name);
        insert.bind(2, ++order);
        insert.bind(3, value);
        insert.run();
    }
}

}  // namespace korva::host
