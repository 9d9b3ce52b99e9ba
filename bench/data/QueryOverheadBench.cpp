// What the data layer costs on top of SQLite:
//  1. a 1,000,000-row aggregate with a WHERE on a bound parameter, through
//     Query + the Oracle dialect, against the same statement on the raw C API
//     (target: ratio at most 1.15);
//  2. the cost per call of a trivial application-defined function, and of the
//     dialect's NVL;
//  3. the cost of translating a report-sized statement the first time;
//  4. how translation time grows with the statement's length (target: linear).
//
// Usage: korva_data_bench [--rows N] [--runs R]

#include "bench/common/ThreadCpuTime.h"
#include "platform/data/ConnectionContext.h"
#include "platform/data/Database.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/Query.h"

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace korva::data;
using Clock = std::chrono::steady_clock;

namespace {

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) throw std::runtime_error(err ? err : "sqlite error");
}

double seconds(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One aggregate on the raw C API: prepare, bind, step, read, finalize.
double rawAggregate(sqlite3* db, const char* sql, double g, long long* count) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_double(stmt, 1, g);
    if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
    const double sum = sqlite3_column_double(stmt, 0);
    *count = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    return sum;
}

void trivial(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[0]); }

}  // namespace

int main(int argc, char** argv) {
    long long rows = 1000000;
    int runs = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rows")) rows = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    }

    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    exec(db, "CREATE TABLE \"KORVA_FIN.MOVIMENTO\" (ID INTEGER PRIMARY KEY, VALOR NUMBER, GRUPO NUMBER, DATA DATE)");
    const double build = seconds([&] {
        exec(db, "BEGIN");
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO \"KORVA_FIN.MOVIMENTO\" (VALOR, GRUPO, DATA) VALUES (?, ?, ?)", -1, &ins, nullptr);
        for (long long i = 0; i < rows; ++i) {
            sqlite3_bind_double(ins, 1, double(i % 1000) / 100.0);
            sqlite3_bind_int64(ins, 2, i % 10);
            sqlite3_bind_double(ins, 3, 45000 + double(i % 365));
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        exec(db, "COMMIT");
    });
    std::printf("table of %lld rows built in %.2f s\n\n", rows, build);

    Database database(QStringLiteral("Data_Base"));
    database.attachHandle(db);

    // 1. Aggregate: Query + dialect against the raw API, alternating runs.
    const char* rawSql = "SELECT SUM(VALOR), COUNT(*) FROM \"KORVA_FIN.MOVIMENTO\" WHERE GRUPO <> ?1";
    Query query;
    query.setSqlText(QStringLiteral("SELECT /*PRG#9144*/ SUM(M.VALOR) TOTAL, COUNT(*) QTD\n"
                                    "  FROM korva_fin.movimento M\n WHERE M.GRUPO <> :grupo"));
    std::vector<double> rawTimes, queryTimes;
    double rawSum = 0, querySum = 0;
    long long rawCount = 0, queryCount = 0;
    for (int r = 0; r < runs + 1; ++r) {  // the first round warms the caches and is not counted
        const double tRaw = seconds([&] { rawSum = rawAggregate(db, rawSql, 3, &rawCount); });
        const double tQuery = seconds([&] {
            query.paramByName(QStringLiteral("GRUPO")).setAsFloat(3);
            query.open();
            querySum = query.fieldByName(QStringLiteral("TOTAL")).asFloat();
            queryCount = query.fieldByName(QStringLiteral("QTD")).asLargeInt();
            query.close();
        });
        if (r > 0) {
            rawTimes.push_back(tRaw);
            queryTimes.push_back(tQuery);
        }
    }
    if (rawSum != querySum || rawCount != queryCount) {
        std::fprintf(stderr, "results differ: raw %.2f/%lld, query %.2f/%lld\n", rawSum, rawCount, querySum, queryCount);
        return 1;
    }
    const double ratio = median(queryTimes) / median(rawTimes);
    std::printf("aggregate over %lld rows (median of %d runs)\n", rows, runs);
    std::printf("  raw SQLite C API       %8.2f ms\n", median(rawTimes) * 1e3);
    std::printf("  Query + Oracle dialect %8.2f ms\n", median(queryTimes) * 1e3);
    std::printf("  ratio                  %8.3f   (target <= 1.15: %s)\n\n", ratio, ratio <= 1.15 ? "met" : "MISSED");

    // 2. Per-call cost of functions: the same scan with and without the call.
    sqlite3_create_function_v2(db, "TRIVIAL", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, trivial, nullptr, nullptr, nullptr);
    auto scan = [&](const char* sql) {
        std::vector<double> t;
        for (int r = 0; r < runs; ++r) {
            t.push_back(seconds([&] {
                long long c = 0;
                rawAggregate(db, sql, -1, &c);
            }));
        }
        return median(t);
    };
    const double base = scan("SELECT SUM(VALOR), COUNT(*) FROM \"KORVA_FIN.MOVIMENTO\" WHERE GRUPO <> ?1");
    const double withTrivial = scan("SELECT SUM(TRIVIAL(VALOR)), COUNT(*) FROM \"KORVA_FIN.MOVIMENTO\" WHERE GRUPO <> ?1");
    const double withNvl = scan("SELECT SUM(NVL(VALOR, 0)), COUNT(*) FROM \"KORVA_FIN.MOVIMENTO\" WHERE GRUPO <> ?1");
    const double withRound = scan("SELECT SUM(ROUND(VALOR * 1.1, 2)), COUNT(*) FROM \"KORVA_FIN.MOVIMENTO\" WHERE GRUPO <> ?1");
    const double withMul = scan("SELECT SUM(VALOR * 1.1), COUNT(*) FROM \"KORVA_FIN.MOVIMENTO\" WHERE GRUPO <> ?1");
    std::printf("cost per call, over %lld calls\n", rows);
    std::printf("  trivial application-defined function %7.1f ns\n", (withTrivial - base) / double(rows) * 1e9);
    std::printf("  dialect NVL                          %7.1f ns\n", (withNvl - base) / double(rows) * 1e9);
    std::printf("  dialect ROUND(n, 2), decimal-aware   %7.1f ns\n\n", (withRound - withMul) / double(rows) * 1e9);

    // 3. First translation of a report-sized statement (later ones come from the cache).
    QString big = QStringLiteral("SELECT /*PRG#9144*/ ");
    for (int i = 0; i < 40; ++i) {
        big += QStringLiteral(
                   "NVL((SELECT SUM(NVL(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE), 0)) "
                   "FROM KORVA_FIN.TITULO_RECEBER TR WHERE TR.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, TR.CODIGO_EMPRESA, "
                   ":CODIGO_EMPRESA) AND (TR.DATA_BAIXA IS NULL OR TR.DATA_BAIXA > :DATA_BASE) AND TR.SITUACAO <> 'C'), 0) "
                   "|| '(Até ' || :DIAS || ' dias*)' C%1, ")
                   .arg(i);
    }
    big += QStringLiteral("USER P_USUARIO FROM DUAL ORDER BY 1");
    const int translations = 200;
    const double tTranslate = seconds([&] {
        for (int i = 0; i < translations; ++i) OracleDialect::translate(big, [](const QString&) { return false; });
    });
    std::printf("translation of a %lld-character statement: %.1f us (cached afterwards)\n", (long long)big.size(),
                tTranslate / translations * 1e6);

    // 4. Translation time grows with the statement's length, not faster: a long
    //    || chain, a long ORDER BY and a deep CASE, at ten times the length.
    std::printf("\ntranslation time per character, at n and 10n (target: ratio <= 2, linear)\n");
    // Large blocks come from the heap again instead of fresh pages: the system's
    // page faults would otherwise weigh on the larger statement only.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const auto perCharacter = [](const QString& sql) {
        // Best of three in this thread's CPU time: other work on the machine does not count.
        const double t = korva::bench::bestThreadCpuSeconds(3, [&] { OracleDialect::translate(sql, [](const QString&) { return false; }); });
        return t / double(sql.size());
    };
    const struct {
        const char* name;
        std::function<QString(int)> make;
        int n;
    } shapes[] = {
        {"|| chain", [](int n) { QStringList t; for (int i = 0; i < n; ++i) t << QStringLiteral("'%1'").arg(i % 10);
                                 return QStringLiteral("SELECT ") + t.join(QStringLiteral(" || ")) + QStringLiteral(" FROM DUAL"); }, 10000},
        {"ORDER BY list", [](int n) { QStringList t; for (int i = 0; i < n; ++i) t << QStringLiteral("C%1 DESC").arg(i);
                                      return QStringLiteral("SELECT 1 FROM T ORDER BY ") + t.join(QStringLiteral(", ")); }, 5000},
        {"CASE 90 deep, repeated", [](int n) { QString c = QStringLiteral("1");
                                               for (int d = 0; d < 90; ++d) c = QStringLiteral("CASE WHEN X = %1 THEN %2 ELSE 0 END").arg(d).arg(c);
                                               QStringList t; for (int i = 0; i < n; ++i) t << c;
                                               return QStringLiteral("SELECT ") + t.join(QStringLiteral(" + ")) + QStringLiteral(" FROM T"); }, 10},
    };
    bool linear = true;
    for (const auto& shape : shapes) {
        const QString small = shape.make(shape.n), large = shape.make(shape.n * 10);
        const double a = perCharacter(small), b = perCharacter(large);
        linear = linear && b / a <= 2.0;
        std::printf("  %-24s %9lld chars %7.1f ns/char, %9lld chars %7.1f ns/char, ratio %.2f\n", shape.name,
                    (long long)small.size(), a * 1e9, (long long)large.size(), b * 1e9, b / a);
    }
    std::printf("  %s\n", linear ? "met" : "MISSED");

    database.detachHandle();
    sqlite3_close(db);
    return 0;
}
