#include "PgTestServer.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace korva::test {
namespace {

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

QStringList& created() {
    static QStringList names;
    return names;
}

void dropCreated() {
    const QString url = PgTestServer::url();
    if (url.isEmpty()) return;
    PGconn* conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(conn) == CONNECTION_OK)
        for (const QString& name : std::as_const(created()))
            PQclear(PQexec(conn, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name).toUtf8().constData()));
    PQfinish(conn);
}

}  // namespace

QString PgTestServer::url() { return qEnvironmentVariable("KORVA_TEST_PG_URL"); }

bool PgTestServer::available() {
    if (!url().isEmpty()) return true;
    static std::once_flag said;
    std::call_once(said, [] {
        std::fprintf(stderr, "[  SKIPPED ] PostgreSQL cases: KORVA_TEST_PG_URL is not set (scripts/test.sh starts a cluster)\n");
    });
    return false;
}

QString PgTestServer::databaseUrl(const QString& database) {
    QUrl u(url());
    u.setPath(u'/' + database);
    return u.toString();
}

QString PgTestServer::createDatabase(const QString& purpose) {
    const QString name = QStringLiteral("korva_%1_%2_%3")
                             .arg(purpose)
                             .arg(::getpid())
                             .arg(QRandomGenerator::system()->generate() % 100000);
    PGconn* conn = connect(url());
    try {
        exec(conn, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'").arg(name));
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    PQfinish(conn);
    std::lock_guard lock(mutex());
    if (created().isEmpty()) std::atexit(dropCreated);
    created() << name;
    return databaseUrl(name);
}

pg_conn* PgTestServer::connect(const QString& target) {
    PGconn* conn = PQconnectdb(target.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot connect to the test cluster: " + message);
    }
    PQclear(PQexec(conn, "SET client_min_messages = warning"));
    return conn;
}

void PgTestServer::exec(pg_conn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("PostgreSQL: " + message + "\n" + sql.left(300).toStdString());
}

QString PgTestServer::value(pg_conn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("PostgreSQL: " + message);
    }
    const QString v = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

}  // namespace korva::test
