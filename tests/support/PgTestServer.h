#pragma once

#include <QString>

struct pg_conn;

namespace korva::test {

// The PostgreSQL cluster the test script starts (its superuser's URL in
// KORVA_TEST_PG_URL). Without one the PostgreSQL cases are skipped, which is
// said once on standard error; the test script always gives one.
class PgTestServer {
public:
    static QString url();
    // False (and the skip said once) when there is no cluster.
    static bool available();
    // A new empty database for this process, dropped when the process ends; its URL.
    static QString createDatabase(const QString& purpose);
    // The URL of another database of the cluster.
    static QString databaseUrl(const QString& database);
    // Throws std::runtime_error.
    static pg_conn* connect(const QString& url);
    static void exec(pg_conn* conn, const QString& sql);
    // The first column of the first row, as text; empty for NULL or no row.
    static QString value(pg_conn* conn, const QString& sql);
};

}  // namespace korva::test
