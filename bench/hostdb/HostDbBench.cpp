// Measures the substitute host database: how long the demo data takes to
// generate, whether a host function call stays cheap as the data grows, and
// what calling a host function costs against the same logic written in SQL.
//
//   hostdb_bench [--scales 1,10,100] [--dir /tmp] [--calls N]
//
// Files are created under --dir and deleted afterwards.

#include "bench/common/DemoSession.h"
#include "bench/common/ThreadCpuTime.h"
#include "hostdb/DayCount.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostConnection.h"
#include "hostdb/InitDb.h"
#include "hostdb/Statement.h"
#include "platform/app/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <time.h>

using Clock = std::chrono::steady_clock;

namespace {

double seconds(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

using korva::bench::bestThreadCpuSeconds;

struct ScaleResult {
    double generateSeconds = 0;
    qint64 titles = 0;
    double randomCallMicros = 0;  // one call per statement, random titles
    double sumCallMicros = 0;     // per title, inside one SUM over every title
    double subqueryMicros = 0;    // per title, the same sum as a correlated subquery
    double functionSum = 0, subquerySum = 0;
};

const char* kFunctionSum =
    "SELECT SUM(\"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"(T.SEQUENCIAL_TITULO_RECEBER, ?1))"
    " FROM \"KORVA_FIN.TITULO_RECEBER\" T";
const char* kSubquerySum =
    "SELECT SUM(T.VALOR - IFNULL((SELECT SUM(R.VALOR_LIQUIDO) FROM \"KORVA_FIN.RECEBIMENTO_TITULO\" R"
    " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND R.DATA <= ?1), 0))"
    " FROM \"KORVA_FIN.TITULO_RECEBER\" T";

double sumOf(sqlite3* db, const char* sql, double date) {
    hostdb::Statement q(db, sql);
    q.bind(1, date);
    q.step();
    return q.real(0);
}

ScaleResult measure(const QString& dir, int scale, int calls) {
    ScaleResult r;
    const QString path = QStringLiteral("%1/korva-bench-%2-%3.db").arg(dir).arg(QCoreApplication::applicationPid()).arg(scale);
    QFile::remove(path);
    // The file goes whatever happens; scale 100 takes over half a gigabyte.
    struct Remove {
        QString path;
        ~Remove() {
            for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
        }
    } remove{path};
    const hostdb::InitDb::Options o = korva::bench::demoOptions(scale);
    r.generateSeconds = seconds([&] { hostdb::InitDb::create(path, o); });
    std::printf("  scale %d: generated in %.2f s (%.0f MB)\n", scale, r.generateSeconds,
                QFileInfo(path).size() / 1048576.0);
    std::fflush(stdout);
    {
        hostdb::HostConnection conn = hostdb::HostConnection::open(path, QStringLiteral("KORVA"));
        sqlite3* db = conn.handle();
        const double base = hostdb::dayCount(hostdb::DemoData::baseDate());
        {
            hostdb::Statement n(db, "SELECT COUNT(*) FROM \"KORVA_FIN.TITULO_RECEBER\"");
            n.step();
            r.titles = n.integer(0);
        }
        // Random titles, one call per statement execution.
        hostdb::Statement call(db, "SELECT \"KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO\"(?1, ?2)");
        std::mt19937_64 rng(7);
        std::uniform_int_distribution<qint64> pick(1, r.titles);
        r.randomCallMicros = bestThreadCpuSeconds(3, [&] {
            for (int i = 0; i < calls; ++i) {
                call.reset();
                call.bind(1, std::int64_t(pick(rng))).bind(2, base);
                call.step();
            }
        }) * 1e6 / calls;
        r.sumCallMicros = bestThreadCpuSeconds(3, [&] { r.functionSum = sumOf(db, kFunctionSum, base); }) * 1e6 / double(r.titles);
        r.subqueryMicros = bestThreadCpuSeconds(3, [&] { r.subquerySum = sumOf(db, kSubquerySum, base); }) * 1e6 / double(r.titles);
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList scalesText = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100")};
    QString dir = QDir::tempPath();
    int calls = 200000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scales") && i + 1 < args.size()) scalesText = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size()) dir = args[++i];
        else if (args[i] == QLatin1String("--calls") && i + 1 < args.size()) calls = args[++i].toInt();
        else {
            std::fprintf(stderr, "usage: hostdb_bench [--scales 1,10,100] [--dir DIR] [--calls N]\n");
            return 1;
        }
    }
    std::vector<int> scales;
    for (const QString& s : scalesText) scales.push_back(std::max(1, s.toInt()));
    std::sort(scales.begin(), scales.end());

    std::map<int, ScaleResult> results;
    try {
        for (int scale : scales) results[scale] = measure(dir, scale, calls);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostdb_bench: %s\n", korva::app::messageOf(e).toUtf8().constData());
        return 1;
    }

    std::printf("\n(generation in wall seconds; call costs in CPU microseconds)\n");
    std::printf("%-6s %10s %10s %16s %16s %16s %14s\n", "scale", "titles", "gen s", "random call us",
                "call in SUM us", "subquery us", "func/subquery");
    for (const auto& [scale, r] : results)
        std::printf("%-6d %10lld %10.2f %16.3f %16.3f %16.3f %14.2f\n", scale, r.titles, r.generateSeconds,
                    r.randomCallMicros, r.sumCallMicros, r.subqueryMicros, r.sumCallMicros / r.subqueryMicros);
    const ScaleResult& small = results.begin()->second;
    const ScaleResult& large = results.rbegin()->second;
    std::printf("\nVALOR_ABERTO cost per call, scale %d / scale %d: random %.2fx, in SUM %.2fx (target <= 2x)\n",
                results.rbegin()->first, results.begin()->first, large.randomCallMicros / small.randomCallMicros,
                large.sumCallMicros / small.sumCallMicros);
    std::printf("SUM(VALOR_ABERTO) / correlated subquery at scale %d: %.2fx (target <= 1.3x); sums %.2f and %.2f\n",
                results.rbegin()->first, large.sumCallMicros / large.subqueryMicros, large.functionSum, large.subquerySum);
    return 0;
}
