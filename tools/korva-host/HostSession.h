#pragma once

#include "hostdb/HostConnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace korva::host {

// The host's own session on its database, as the host application keeps it:
// opened for a user, working in a company, handing its connection parameters
// to the library through the handshake rows of the session table.
class HostSession {
public:
    // What the command line says of the session.
    struct Options {
        QString file;  // a database file or a server's postgresql:// URL
        QString user = QStringLiteral("KORVA");
        int company = 0;  // 0, or one the user may not see: the user's first permitted company
        int language = 1;
    };
    // Takes --user, --company and --language (with their value) at args[i]; false when args[i] is none of them.
    static bool takeOption(const QStringList& args, int& i, Options& options);

    explicit HostSession(const Options& options);
    HostSession(const QString& file, const QString& user, int company);
    // The parameters the host hands over: LANGUAGE, SERVER NAME, USER NAME, DEFAULT COMPANY.
    void writeConnectionParameters(const Options& options);

    // What the host hands the library at DBSync: a pointer to its database handle.
    void* handle() const { return const_cast<korva::data::DatabaseHandle*>(&connection_.databaseHandle()); }
    // Writes one "*BDE*"-marked row per parameter, in order; the library reads and deletes them.
    void writeHandshake(const std::vector<std::pair<QString, QString>>& parameters);
    int company() const { return company_; }

private:
    void setCompany();
    // Oracle SQL on the session, through the data layer.
    void run(const QString& sql, const std::vector<std::pair<QString, QVariant>>& values, QVariant* first = nullptr);

    hostdb::HostConnection connection_;
    int company_;
};

}  // namespace korva::host
