// Many workstations on one PostgreSQL database: SESSIONS concurrent `korva-host
// report` sessions, each running reports one after another, while WRITERS
// sessions insert receivable titles issued after the report's base date, for
// SECONDS. Prints the reports per second and the errors (target: 0), and checks
// that every report's figures (position, long-term block, detail, header) are
// those of the report taken before the load began: titles issued after the base
// date change nothing of it, and a run never mixes two states of the database.
//
// Usage: fin080_server_load_bench [--server URL] [--scale N] [--seconds S] [--sessions N] [--writers N] [--dir DIR]
//   --server   a PostgreSQL URL of a user that may create databases (default:
//              KORVA_BENCH_PG_URL, else KORVA_TEST_PG_URL); the benchmark's
//              database is dropped at the end
//   defaults: --scale 10 --seconds 60 --sessions 16 --writers 4

#include "bench/common/DemoSession.h"
#include "hostdb/DemoData.h"
#include "hostdb/InitDb.h"
#include "platform/app/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <libpq-fe.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Declared here so that posix_spawn can hand this process's environment to every korva-host child,
// including QT_QPA_PLATFORM once main has set it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;


// The analytic receivables list: the titles' own table is the one written to.
const char* const kReportOptions[] = {"--company", "0", "--analytic", "2", "--long-term", "30"};

// Gives the demo data's base date as ISO text. The reports pass it as --date, and the writers add
// days to it, so every inserted title is issued strictly after the date the report is taken at.
QString baseDate() { return hostdb::DemoData::baseDate().toString(Qt::ISODate); }

// The outcome of one korva-host report run. ok is true only when the child exited with status 0
// and left a non-empty JSON object. Otherwise error says why.
struct HostRun {
    bool ok = false;
    QByteArray figures;  // the JSON without the run's own description
    QString error;
};

// What a report says of the data: everything but when, where and by whom it ran.
QByteArray figuresOf(const QByteArray& json) {
    // If the text does not parse, fromJson gives a null document and object() an empty one, so the
    // result is an empty array, which runReport treats as no report. Dropping "run" lets two runs
    // over the same data compare equal byte for byte.
    QJsonObject report = QJsonDocument::fromJson(json).object();
    if (report.isEmpty()) return {};
    report.remove(QStringLiteral("run"));
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

// Spawns `korva-host report URL --out OUT --date BASE` followed by kReportOptions, then blocks
// until the child ends. Its stderr goes to errFile, truncated for each run, and its stdout is
// discarded. Each session reuses its own out and err paths across its runs.
HostRun runReport(const QString& url, const QString& out, const QString& errFile) {
    std::vector<std::string> args = {KORVA_HOST_PATH, "report", url.toStdString(), "--out", out.toStdString(),
                                     "--date", baseDate().toStdString()};
    for (const char* o : kReportOptions) args.emplace_back(o);
    std::vector<char*> argv;
    // posix_spawn wants non-const char pointers. The strings stay alive in args until the call has
    // returned.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray errPath = errFile.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Removes the previous run's output first, so a stale file can never pass as this run's report
    // when the child writes nothing.
    QFile::remove(out);
    pid_t pid = 0;
    HostRun r;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        r.error = QStringLiteral("cannot start korva-host");
        return r;
    }
    int status = 0;
    // waitpid returning anything other than the child's pid leaves its exit status unknown, so the
    // run counts as failed.
    if (waitpid(pid, &status, 0) != pid) {
        r.error = QStringLiteral("lost korva-host");
        return r;
    }
    QFile err(errFile), json(out);
    // A child killed by a signal reports status -1. A non-zero exit reports its code, followed by
    // whatever the child wrote to stderr.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = QStringLiteral("status %1: ").arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (err.open(QIODevice::ReadOnly)) r.error += QString::fromUtf8(err.readAll()).trimmed();
        return r;
    }
    // If the file cannot be opened, figures stays empty and the run ends as "no report written".
    if (json.open(QIODevice::ReadOnly)) r.figures = figuresOf(json.readAll());
    r.ok = !r.figures.isEmpty();
    if (!r.ok) r.error = QStringLiteral("no report written");
    return r;
}

// Opens one libpq connection and silences server notices, such as the one DROP DATABASE IF EXISTS
// gives. On failure the message is copied before PQfinish frees the connection that owns it, and
// then it is thrown.
PGconn* connect(const QString& url) {
    PGconn* conn = PQconnectdb(url.toUtf8().constData());
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("PostgreSQL: " + message);
    }
    return conn;
}

// Runs one statement and throws on any status other than command-ok or tuples-ok. It returns the
// first column of the first row as text, for example "1234" for a count(*), or a null QString when
// there are no rows.
QString exec(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("PostgreSQL: " + message);
    }
    const QString v = status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

QString withDatabase(const QString& url, const QString& name) {
    QUrl u(url);
    u.setPath(u'/' + name);
    return u.toString();
}

}  // namespace

// Every option needs a value. An unknown option, or one given last with no value, prints the usage
// and exits with 2. A non-numeric number reads as 0 and is clamped: scale, seconds and sessions to
// at least 1, writers to at least 0. With --writers 0, the reports run with no inserts at all.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString server = qEnvironmentVariable("KORVA_BENCH_PG_URL", qEnvironmentVariable("KORVA_TEST_PG_URL"));
    int scale = 10, seconds = 60, sessions = 16, writers = 4;
    QString dir = QDir::tempPath();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--server") && hasValue) server = args[++i];
        else if (args[i] == QLatin1String("--scale") && hasValue) scale = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--seconds") && hasValue) seconds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--sessions") && hasValue) sessions = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--writers") && hasValue) writers = std::max(0, args[++i].toInt());
        else if (args[i] == QLatin1String("--dir") && hasValue) dir = args[++i];
        else {
            std::fprintf(stderr, "usage: fin080_server_load_bench [--server URL] [--scale N] [--seconds S] [--sessions N] "
                                 "[--writers N] [--dir DIR]\n");
            return 2;
        }
    }
    if (server.isEmpty()) {
        std::fprintf(stderr, "fin080_server_load_bench: no server (--server URL, or scripts/with-pg-cluster.sh around it)\n");
        return 2;
    }
    // This is set before any child is spawned, so every korva-host run inherits it through
    // environ.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QTemporaryDir fills in the XXXXXX and removes the folder, with every session's files, when
    // work goes out of scope.
    QTemporaryDir work(dir + QStringLiteral("/fin080-load-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot create a folder in %s\n", qPrintable(dir));
        return 1;
    }

    const QString name = QStringLiteral("fin080_load_bench");
    const QString url = withDatabase(server, name);
    // The destructor runs on every return from main from here on, including the exception path, so
    // the benchmark database is always dropped. Its own errors are swallowed, because a throwing
    // destructor would terminate the program.
    struct Drop {
        QString server, name;
        ~Drop() {
            try {
                PGconn* c = connect(server);
                PQclear(PQexec(c, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name).toUtf8().constData()));
                PQfinish(c);
            } catch (...) {
            }
        }
    } drop{server, name};

    try {
        {
            PGconn* admin = connect(server);
            // Dropping first means a database left by an interrupted run cannot make CREATE fail.
            // WITH (FORCE) also closes any sessions still connected to it.
            exec(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
            exec(admin, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'").arg(name));
            PQfinish(admin);
        }
        const hostdb::InitDb::Options o = korva::bench::demoOptions(scale);
        auto t0 = Clock::now();
        hostdb::InitDb::create(url, o);
        std::printf("scale %d: demo generated on the server in %.1f s\n", scale, std::chrono::duration<double>(Clock::now() - t0).count());

        // The report before the load: the figures every later report must give.
        t0 = Clock::now();
        // This baseline runs with no other load. Its figures are what every later report is
        // compared to, and its time shows the cost of one report alone.
        const HostRun before = runReport(url, work.filePath(QStringLiteral("before.json")), work.filePath(QStringLiteral("before.err")));
        if (!before.ok) throw std::runtime_error("the report before the load failed: " + before.error.toStdString());
        std::printf("report before the load: %.2f s alone\n", std::chrono::duration<double>(Clock::now() - t0).count());
        std::fflush(stdout);

        // client, the lowest customer code, is used for every inserted title. companies bounds
        // codigo_empresa to the range 1 to companies. titlesBefore is used for the final row-count
        // check.
        PGconn* probe = connect(url);
        const QString client = exec(probe, QStringLiteral("SELECT min(codigo_cliente) FROM korva_fin.cliente"));
        const QString companies = exec(probe, QStringLiteral("SELECT count(*) FROM korva_fis.empresa"));
        const QString titlesBefore = exec(probe, QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber"));
        PQfinish(probe);

        // The threads share these counters and the stop flag as atomics. firstErrors is guarded by
        // printMutex and keeps only the first five messages.
        std::atomic<bool> stop{false};
        std::atomic<long> inserted{0}, writeErrors{0}, reports{0}, reportErrors{0}, mismatches{0};
        std::mutex printMutex;
        std::vector<QString> firstErrors;
        auto note = [&](const QString& what) {
            std::lock_guard lock(printMutex);
            if (firstErrors.size() < 5) firstErrors.push_back(what);
        };

        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            // Each writer opens its own connection, so no connection is shared between threads. If
            // a writer cannot connect, that counts as one write error and the writer ends.
            threads.emplace_back([&, w] {
                PGconn* conn = nullptr;
                try {
                    conn = connect(url);
                } catch (const std::exception& e) {
                    ++writeErrors;
                    note(QString::fromUtf8(e.what()));
                    return;
                }
                // Titles issued one to thirty days after the base date, each committed on its own.
                for (long i = 0; !stop.load(); ++i) {
                    // Keys are unique per writer while i stays under 10,000,000. For example, w=1
                    // and i=5 gives 910000005.
                    const long seq = 900000000L + w * 10000000L + i;
                    // Without BEGIN each INSERT commits on its own. Issue dates run from base+1 to
                    // base+30 days and due dates from base+31 to base+90. For seq 900000000,
                    // 900000000 % 997 = 124, so the amount is 100 + 124 × 1.37 = 269.88.
                    const QString sql =
                        QStringLiteral("INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, "
                                       "numero_titulo, situacao, data_emissao, data_vencimento, data_baixa, valor) VALUES "
                                       "(%1, %2, %3, 'CARGA-%4-%5', 'A', DATE '%6' + %7, DATE '%6' + %8, NULL, %9)")
                            .arg(seq)
                            .arg(1 + i % std::max(1, companies.toInt()))
                            .arg(client)
                            .arg(w)
                            .arg(i)
                            .arg(baseDate())
                            .arg(1 + i % 30)
                            .arg(31 + i % 60)
                            .arg(QString::number(100 + (seq % 997) * 1.37, 'f', 2));
                    // A failed insert is counted and noted, and the writer moves on to the next
                    // one.
                    try {
                        exec(conn, sql);
                        ++inserted;
                    } catch (const std::exception& e) {
                        ++writeErrors;
                        note(QString::fromUtf8(e.what()));
                    }
                }
                PQfinish(conn);
            });
        }
        // The deadline is fixed before any session starts. Writers and sessions share it.
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::seconds(seconds);
        for (int s = 0; s < sessions; ++s) {
            // A session starts a new report only while it is before the deadline, so its last
            // report may end after the deadline.
            threads.emplace_back([&, s] {
                const QString out = work.filePath(QStringLiteral("session-%1.json").arg(s));
                const QString err = work.filePath(QStringLiteral("session-%1.err").arg(s));
                while (Clock::now() < deadline) {
                    const HostRun r = runReport(url, out, err);
                    // This counts every attempt, failed or not, so it is the figure behind reports
                    // per second.
                    ++reports;
                    if (!r.ok) {
                        ++reportErrors;
                        note(QStringLiteral("session %1: %2").arg(s).arg(r.error));
                    } else if (r.figures != before.figures) {
                        ++mismatches;
                        note(QStringLiteral("session %1: figures differ from the report before the load").arg(s));
                    }
                }
            });
        }
        // The writers stop with the sessions' deadline; sessions finish the report they began.
        std::this_thread::sleep_until(deadline);
        // Writers see stop on their next loop and stop inserting. The join then waits for the last
        // report of every session.
        stop = true;
        for (std::thread& t : threads) t.join();
        // The elapsed time runs to the end of the joins. It includes the reports that overran the
        // deadline, so the rate uses the real duration.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        PGconn* after = connect(url);
        const QString titlesAfter = exec(after, QStringLiteral("SELECT count(*) FROM korva_fin.titulo_receber"));
        PQfinish(after);

        std::printf("\n%d sessions running `korva-host report --analytic 2 --long-term 30` and %d writers, scale %d, %d s\n", sessions,
                    writers, scale, seconds);
        std::printf("reports: %ld in %.1f s = %.2f reports/s\n", reports.load(), elapsed, reports.load() / elapsed);
        std::printf("report errors: %ld (target 0)\n", reportErrors.load());
        std::printf("reports whose figures differ from the one before the load: %ld (target 0)\n", mismatches.load());
        std::printf("titles inserted: %ld (%.0f/s), write errors: %ld; titles %s -> %s\n", inserted.load(), inserted.load() / elapsed,
                    writeErrors.load(), qPrintable(titlesBefore), qPrintable(titlesAfter));
        for (const QString& e : firstErrors) std::printf("  %s\n", qPrintable(e));
        // Success needs no errors of any kind, at least one report, and a final title count equal
        // to titlesBefore plus the number inserted. The exit codes are 0 for success, 3 for a
        // missed target, 1 for an exception and 2 for a usage error.
        const bool ok = reportErrors == 0 && mismatches == 0 && writeErrors == 0 && reports > 0 &&
                        titlesAfter.toLong() == titlesBefore.toLong() + inserted.load();
        std::printf("%s\n", ok ? "ok" : "MISSED");
        return ok ? 0 : 3;
    } catch (const std::exception& e) {
        // The message comes from korva::app::messageOf, and the run exits with 1 after the Drop
        // guard has removed the database.
        std::fprintf(stderr, "%s\n", qPrintable(korva::app::messageOf(e)));
        return 1;
    }
}
