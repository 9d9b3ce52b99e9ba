// The financial report on both engines, in one run: the demo at each scale as a
// SQLite file and as a PostgreSQL database, then per engine
//  1. the financial position statement (qryRelatorio) through Query and the
//     Oracle dialect, for all companies (0) and for the first company, bound as
//     the report form binds it: wall seconds and this thread's CPU seconds (on
//     the server the difference is mostly the server's work and the round trip);
//  2. a whole headless report written to PDF by `korva-host report` (load,
//     window, queries, layout, PDF), in a process of its own: wall seconds and
//     the process's CPU seconds;
// and the ratio PostgreSQL / SQLite of each. Both engines must give the same
// figures. No target: the ratio says where a server costs time.
//
// Usage: fin080_engine_bench [--server URL] [--scales 10,100] [--runs N] [--dir DIR]
//   --server  a PostgreSQL URL of a user that may create databases (default:
//             KORVA_BENCH_PG_URL, else KORVA_TEST_PG_URL); the benchmark's
//             databases are dropped at the end
//   --runs    timed runs per measurement, the best one kept (default 3)

#include "bench/common/DemoSession.h"
#include "hostdb/DayCount.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostConnection.h"
#include "hostdb/InitDb.h"
#include "platform/app/Exception.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "src/report/ResultadoFinanceiroSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <libpq-fe.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;


struct Timing {
    double wall = 0, cpu = 0;
};

struct EngineResult {
    Timing all, first;    // position statement: all companies, the first company
    Timing pdf;           // whole headless PDF
    int pdfPages = 0;
    double sumAll = 0;    // the statement's figures, to compare the engines
    QStringList figures;
};

double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The best of `runs`, by wall time.
template <class F>
Timing best(int runs, F&& f) {
    Timing b{1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const double c0 = cpuNow();
        f();
        const Timing t{std::chrono::duration<double>(Clock::now() - t0).count(), cpuNow() - c0};
        if (t.wall < b.wall) b = t;
    }
    return b;
}

// The position statement of the whole base date: its figures as text.
QStringList position(double empresa) {
    korva::data::Query q;
    korva::bench::bindPosition(q, empresa, hostdb::dayCount(hostdb::DemoData::baseDate()));
    q.open();
    QStringList figures;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const korva::data::Field& f = q.field(i);
        figures << (f.kind() == korva::data::Field::Integer || f.kind() == korva::data::Field::Float
                        ? QString::number(f.asFloat(), 'f', 2)
                        : f.asString());
    }
    q.close();
    return figures;
}

void measurePosition(const QString& target, int runs, EngineResult& r) {
    hostdb::HostConnection conn = hostdb::HostConnection::open(target, QStringLiteral("KORVA"));
    korva::data::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.databaseHandle());
    const double firstCompany = korva::bench::prepareReportSession();
    r.all = best(runs, [&] { r.figures = position(0); });
    r.first = best(runs, [&] { position(firstCompany); });
    database.detachHandle();
}

// One whole report as the host runs it, in a process of its own.
void measurePdf(const QString& target, const QString& pdf, int runs, EngineResult& r) {
    const std::vector<std::string> args = {KORVA_HOST_PATH, "report", target.toStdString(), "--out", pdf.toStdString(), "--date",
                                           hostdb::DemoData::baseDate().toString(Qt::ISODate).toStdString()};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    r.pdf = {1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) throw std::runtime_error("cannot start korva-host");
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("lost korva-host");
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        QFile file(pdf);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
        file.close();
        QFile::remove(pdf);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !bytes.startsWith("%PDF"))
            throw std::runtime_error("korva-host report failed on " + QUrl(target).toDisplayString(QUrl::RemovePassword).toStdString());
        r.pdfPages = int(bytes.count("/Type /Page\n")) + int(bytes.count("/Type /Page\r"));
        if (wall < r.pdf.wall) r.pdf = {wall, cpu};
    }
}

// The server's databases of this run, dropped at the end whatever happens.
class ServerDatabases {
public:
    explicit ServerDatabases(QString url) : url_(std::move(url)) {}
    ~ServerDatabases() {
        for (const QString& name : names_) exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), false);
    }
    QString create(const QString& name) {
        exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), true);
        exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'").arg(name), true);
        names_ << name;
        QUrl u(url_);
        u.setPath(u'/' + name);
        return u.toString();
    }

private:
    void exec(const QString& sql, bool required) {
        PGconn* conn = PQconnectdb(url_.toUtf8().constData());
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        const bool ok = PQstatus(conn) == CONNECTION_OK;
        std::string message = PQerrorMessage(conn);
        if (ok) {
            PGresult* r = PQexec(conn, sql.toUtf8().constData());
            if (PQresultStatus(r) != PGRES_COMMAND_OK) message = PQresultErrorMessage(r);
            else message.clear();
            PQclear(r);
        }
        PQfinish(conn);
        if (required && !message.empty()) throw std::runtime_error("PostgreSQL: " + message);
    }

    QString url_;
    QStringList names_;
};

double ratio(double pg, double sqlite) { return sqlite > 0 ? pg / sqlite : 0; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString server = qEnvironmentVariable("KORVA_BENCH_PG_URL", qEnvironmentVariable("KORVA_TEST_PG_URL"));
    QStringList scalesText = {QStringLiteral("10"), QStringLiteral("100")};
    int runs = 3;
    QString dir = QDir::tempPath();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--server") && i + 1 < args.size()) server = args[++i];
        else if (args[i] == QLatin1String("--scales") && i + 1 < args.size()) scalesText = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) dir = args[++i];
        else {
            std::fprintf(stderr, "usage: fin080_engine_bench [--server URL] [--scales 10,100] [--runs N] [--dir DIR]\n");
            return 2;
        }
    }
    if (server.isEmpty()) {
        std::fprintf(stderr, "fin080_engine_bench: no server (--server URL, or scripts/with-pg-cluster.sh around it)\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVA_ROLE_PASSWORD", korva::bench::kRolePassword);
    qputenv("KORVA_USER_PASSWORD", korva::bench::kUserPassword);
    std::vector<int> scales;
    for (const QString& s : scalesText) scales.push_back(std::max(1, s.toInt()));
    std::sort(scales.begin(), scales.end());
    scales.erase(std::unique(scales.begin(), scales.end()), scales.end());

    std::map<int, std::map<QString, EngineResult>> results;
    bool same = true;
    try {
        ServerDatabases databases(server);
        for (int scale : scales) {
            const QString file = QStringLiteral("%1/fin080-engine-bench-%2-%3.db").arg(dir).arg(QCoreApplication::applicationPid()).arg(scale);
            struct Remove {
                QString path;
                ~Remove() {
                    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
                }
            } remove{file};
            const QString url = databases.create(QStringLiteral("fin080_engine_bench_%1").arg(scale));
            const hostdb::InitDb::Options o = korva::bench::demoOptions(scale);
            for (const auto& [engine, target] : {std::pair{QStringLiteral("SQLite"), file}, std::pair{QStringLiteral("PostgreSQL"), url}}) {
                const auto t0 = Clock::now();
                hostdb::InitDb::create(target, o);
                std::printf("scale %d, %s: demo generated in %.1f s\n", scale, qPrintable(engine),
                            std::chrono::duration<double>(Clock::now() - t0).count());
                std::fflush(stdout);
                EngineResult& r = results[scale][engine];
                measurePosition(target, runs, r);
                measurePdf(target, file + QStringLiteral(".pdf"), runs, r);
            }
            const auto& byEngine = results[scale];
            if (byEngine.at(QStringLiteral("SQLite")).figures != byEngine.at(QStringLiteral("PostgreSQL")).figures) {
                same = false;
                std::printf("scale %d: the engines' figures differ:\n  SQLite     %s\n  PostgreSQL %s\n", scale,
                            qPrintable(byEngine.at(QStringLiteral("SQLite")).figures.join(u' ')),
                            qPrintable(byEngine.at(QStringLiteral("PostgreSQL")).figures.join(u' ')));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(korva::app::messageOf(e)));
        return 1;
    }

    std::printf("\nbest of %d runs; seconds (wall / CPU of this side: this thread for the statement, korva-host for the PDF)\n", runs);
    std::printf("%-6s %-11s %17s %17s %17s %6s\n", "scale", "engine", "position (all)", "position (first)", "PDF", "pages");
    for (const auto& [scale, byEngine] : results)
        for (const auto& [engine, r] : byEngine)
            std::printf("%-6d %-11s %8.3f / %6.3f %8.3f / %6.3f %8.3f / %6.3f %6d\n", scale, qPrintable(engine), r.all.wall, r.all.cpu,
                        r.first.wall, r.first.cpu, r.pdf.wall, r.pdf.cpu, r.pdfPages);
    std::printf("\nratio PostgreSQL / SQLite (wall)\n");
    std::printf("%-6s %15s %17s %8s\n", "scale", "position (all)", "position (first)", "PDF");
    for (const auto& [scale, byEngine] : results) {
        const EngineResult& s = byEngine.at(QStringLiteral("SQLite"));
        const EngineResult& p = byEngine.at(QStringLiteral("PostgreSQL"));
        std::printf("%-6d %14.2fx %16.2fx %7.2fx\n", scale, ratio(p.all.wall, s.all.wall), ratio(p.first.wall, s.first.wall),
                    ratio(p.pdf.wall, s.pdf.wall));
    }
    std::printf("figures the same on both engines: %s\n", same ? "yes" : "NO");
    return same ? 0 : 3;
}
