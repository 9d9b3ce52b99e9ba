#pragma once

#include "tools/korva-host/Command.h"

namespace korva::data {
class Query;
}

namespace korva::host {

// sql FILE [--user NAME] (STATEMENT | -f SCRIPT) [--no-transaction]: runs
// Oracle-dialect statements through the library's own data layer on a session
// of the host database. A SELECT prints its rows tab-separated under a header
// line. A script runs as one transaction and stops at the first failing
// statement, leaving nothing of it applied (up to its own last COMMIT);
// with --no-transaction each statement commits as it runs.
class SqlCommand : public Command {
public:
    static constexpr const char* kDefaultUser = "KORVA";

    QString name() const override { return QStringLiteral("sql"); }
    QString usage() const override { return QStringLiteral("sql FILE [--user NAME] (STATEMENT | -f SCRIPT) [--no-transaction]"); }
    QString summary() const override;
    int run(const QStringList& args, QTextStream& out, QTextStream& err) override;

    // One value as printed: NULL empty, numbers in plain C-locale form, dates
    // as YYYY-MM-DD or YYYY-MM-DD HH:MM:SS, bytes in hexadecimal.
    static QString plainNumber(double value);
    static void printRows(data::Query& query, QTextStream& out);
};

}  // namespace korva::host
