// The analytic receivables list written to PDF as a user writes it: `korva-host
// report DB --analytic 2 --out X.pdf` on the demo database at several scales, each
// run a process of its own. Prints, per scale, the pages, wall and CPU seconds,
// pages per CPU second and the peak resident memory of the process, then checks:
//   - time grows at most 11x for 10x the rows (linear in the rows);
//   - at least 150 pages per CPU second at scale 10 and above;
//   - peak memory under 300 MB at scale 100.
//
// Usage: fin080_report_pdf_bench [--scales 1,10,100] [--runs N] [--dir DIR] [--keep]
//   --runs  runs per scale, the best CPU time counts (default 1)
//   --keep  keeps the generated databases in DIR and reuses them on the next run

#include "bench/common/DemoSession.h"
#include "hostdb/DemoData.h"
#include "hostdb/InitDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double wall = 0, cpu = 0;
    long peakKb = 0;
    int pages = 0;
};

// One `korva-host report` in a process of its own, with that process's own usage.
Run runHost(const QString& database, const QString& pdf) {
    const std::vector<std::string> args = {KORVA_HOST_PATH,
                                           "report",
                                           database.toStdString(),
                                           "--date",
                                           hostdb::DemoData::baseDate().toString(Qt::ISODate).toStdString(),
                                           "--analytic",
                                           "2",
                                           "--out",
                                           pdf.toStdString()};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("lost korva-host");
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    r.peakKb = usage.ru_maxrss;
    QFile file(pdf);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    QFile::remove(pdf);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !bytes.startsWith("%PDF"))
        throw std::runtime_error("korva-host report failed on " + database.toStdString());
    r.pages = int(bytes.count("/Type /Page\n")) + int(bytes.count("/Type /Page\r"));
    return r;
}

QString databaseFor(const QString& dir, int scale, bool keep) {
    const QString path = keep ? QStringLiteral("%1/fin080-pdf-bench-%2.db").arg(dir).arg(scale)
                              : QStringLiteral("%1/fin080-pdf-bench-%2-%3.db").arg(dir).arg(QCoreApplication::applicationPid()).arg(scale);
    if (keep && QFile::exists(path)) return path;
    const hostdb::InitDb::Options o = korva::bench::demoOptions(scale);
    const auto t0 = std::chrono::steady_clock::now();
    hostdb::InitDb::create(path, o);
    std::printf("scale %d: demo generated in %.1f s\n", scale,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    std::fflush(stdout);
    return path;
}

void removeDatabase(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList scalesText = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100")};
    int runs = 1;
    QString dir = QDir::tempPath();
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scales") && i + 1 < args.size()) scalesText = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) dir = args[++i];
        else if (args[i] == QLatin1String("--keep")) keep = true;
        else {
            std::fprintf(stderr, "usage: fin080_report_pdf_bench [--scales 1,10,100] [--runs N] [--dir DIR] [--keep]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> scales;
    for (const QString& s : scalesText) scales.push_back(std::max(1, s.toInt()));
    std::sort(scales.begin(), scales.end());
    scales.erase(std::unique(scales.begin(), scales.end()), scales.end());

    std::map<int, Run> best;
    try {
        for (int scale : scales) {
            const QString db = databaseFor(dir, scale, keep);
            struct Cleanup {
                QString path;
                bool keep;
                ~Cleanup() {
                    if (!keep) removeDatabase(path);
                }
            } cleanup{db, keep};
            const QString pdf = db + QStringLiteral(".pdf");
            for (int i = 0; i < runs; ++i) {
                const Run r = runHost(db, pdf);
                if (!best.count(scale) || r.cpu < best[scale].cpu) best[scale] = r;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    std::printf("\nanalytic receivables list (korva-host report --analytic 2) to PDF\n");
    std::printf("%-8s %7s %9s %9s %12s %9s\n", "scale", "pages", "wall s", "CPU s", "pages/s CPU", "peak MB");
    for (const auto& [scale, r] : best)
        std::printf("%-8d %7d %9.2f %9.2f %12.0f %9.1f\n", scale, r.pages, r.wall, r.cpu, r.pages / r.cpu, r.peakKb / 1024.0);

    bool ok = true;
    auto verdict = [&](bool pass) {
        ok = ok && pass;
        return pass ? "ok" : "MISSED";
    };
    for (auto it = best.begin(); std::next(it) != best.end(); ++it) {
        const auto& [small, a] = *it;
        const auto& [large, b] = *std::next(it);
        const double rows = double(large) / small;
        const double allowed = rows * 1.1;
        std::printf("growth scale %d -> %d: pages x%.1f, CPU x%.1f (target <= %.0fx): %s\n", small, large,
                    double(b.pages) / a.pages, b.cpu / a.cpu, allowed, verdict(b.cpu / a.cpu <= allowed));
    }
    for (const auto& [scale, r] : best) {
        if (scale >= 10)
            std::printf("scale %d: %.0f pages per CPU second (target >= 150): %s\n", scale, r.pages / r.cpu,
                        verdict(r.pages / r.cpu >= 150));
        if (scale >= 100)
            std::printf("scale %d: peak memory %.1f MB (target < 300 MB): %s\n", scale, r.peakKb / 1024.0,
                        verdict(r.peakKb < 300 * 1024));
    }
    return ok ? 0 : 3;
}
