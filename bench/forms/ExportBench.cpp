// The spreadsheet export of a report form (exportar_excel2) against a bare
// libxlsxwriter loop in constant-memory mode that writes the same rows read
// straight from SQLite:
//  1. a 1,000,000-row, 10-column query, best of R runs each, alternating, in CPU
//     time of this thread (target: ratio at most 1.2) and in wall time;
//  2. peak resident memory of the export at 10,000, 100,000 and 1,000,000 rows,
//     each in a fresh process (target: flat, within 10 MB).
//
// Usage: fin080_export_bench [--rows N] [--runs R] [--dir DIR]

#include "bench/common/ThreadCpuTime.h"
#include "platform/app/Application.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/spreadsheet/Worksheet.h"
#include "src/forms/TF_Print_Form5.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) throw std::runtime_error(err ? err : "sqlite error");
}

// Ten columns of every kind the export meets: integers, amounts, texts and dates.
void build(const std::string& file, long long rows) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    exec(db, "CREATE TABLE \"KORVA_FIN.EXPORTA\" (ID INTEGER PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER, QTDE NUMBER,"
             " EMISSAO DATE, CODIGO INTEGER, DOCUMENTO VARCHAR2(20), CIDADE VARCHAR2(30), TAXA NUMBER, VENCIMENTO DATE)");
    const std::string fill =
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < " + std::to_string(rows) +
        ") INSERT INTO \"KORVA_FIN.EXPORTA\" SELECT n, 'Cliente ' || n || ' Comércio e Indústria Ltda', (n % 100000) / 100.0,"
        " (n % 997) / 8.0, 45000 + n % 730, n % 5000, 'NF ' || (100000 + n % 900000) || '/' || (n % 9 + 1),"
        " CASE n % 4 WHEN 0 THEN 'São Paulo' WHEN 1 THEN 'Curitiba' WHEN 2 THEN 'Belo Horizonte' ELSE 'Recife' END,"
        " (n % 300) / 1000.0, 45030 + n % 730 + (n % 24) / 24.0 FROM c";
    exec(db, fill.c_str());
    sqlite3_close(db);
}

const char* const kSelect =
    "SELECT ID, NOME, VALOR, QTDE, EMISSAO, CODIGO, DOCUMENTO, CIDADE, TAXA, VENCIMENTO FROM \"KORVA_FIN.EXPORTA\"";

// The same rows written by hand: what any program using the writer would do.
void bare(sqlite3* db, long long rows, const std::string& out) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(out.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    const std::string sql = std::string(kSelect) + " WHERE ID <= " + std::to_string(rows) + " ORDER BY ID";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), sqlite3_column_name(stmt, c), nullptr);
    lxw_row_t row = 1;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const char* declared = sqlite3_column_decltype(stmt, c);
            if (declared && std::strstr(declared, "DATE")) {
                const double d = sqlite3_column_double(stmt, c);
                worksheet_write_number(sheet, row, lxw_col_t(c), d, d == std::floor(d) ? date : dateTime);
            } else if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
                worksheet_write_string(sheet, row, lxw_col_t(c), reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), nullptr);
            } else {
                worksheet_write_number(sheet, row, lxw_col_t(c), sqlite3_column_double(stmt, c), nullptr);
            }
        }
        ++row;
    }
    sqlite3_finalize(stmt);
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("bare workbook failed");
}

// The report form's export of the same query.
void exportar(fin080::TF_Print_Form5& form, long long rows, const std::string& out) {
    korva::data::Query query;
    query.setSqlText(QString::fromUtf8(kSelect) + QStringLiteral("\n WHERE ID <= :N ORDER BY ID"));
    query.paramByName(QStringLiteral("N")).setAsFloat(double(rows));
    query.open();
    bool failed = false;
    korva::app::MessageBox::setResponder([&failed](const korva::app::MessageRequest& r) {
        failed = !r.text.startsWith(QStringLiteral("Exportação concluída"));
        return int(korva::app::mrNo);
    });
    form.exportar_excel2(&query, QString::fromStdString(out));
    if (failed) throw std::runtime_error("the export failed");
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One export in this (fresh) process; prints the peak resident memory in kB.
int child(const std::string& file, long long rows, const std::string& out) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    korva::data::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(db);
    std::unique_ptr<fin080::TF_Print_Form5> form(fin080::TF_Print_Form5::create<fin080::TF_Print_Form5>());
    const long before = peakKb();
    exportar(*form, rows, out);
    std::printf("%ld %ld\n", before, peakKb());
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    korva::app::Application::ensureQtApplication();
    long long rows = 1000000;
    int runs = 3;
    std::string dirArg;
    std::string childFile;
    long long childRows = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rows")) rows = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir")) dirArg = argv[i + 1];
        else if (!std::strcmp(argv[i], "--child-db")) childFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--child-rows")) childRows = std::atoll(argv[i + 1]);
    }
    if (!childFile.empty()) return child(childFile, childRows, dirArg);

    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/fin080-export-bench-XXXXXX"));
    const std::string dir = dirArg.empty() ? temporary.path().toStdString() : dirArg;
    const std::string file = dir + "/exporta.db";
    std::remove(file.c_str());
    auto t0 = Clock::now();
    build(file, rows);
    std::printf("table of %lld rows x 10 columns built in %.1f s\n\n", rows,
                std::chrono::duration<double>(Clock::now() - t0).count());

    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    korva::data::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(db);
    std::unique_ptr<fin080::TF_Print_Form5> form(fin080::TF_Print_Form5::create<fin080::TF_Print_Form5>());

    std::vector<double> bareCpu, bareWall, oursCpu, oursWall;
    const std::string bareOut = dir + "/bare.xlsx", oursOut = dir + "/exportar_excel2.xlsx";
    for (int r = 0; r < runs; ++r) {
        for (int side = 0; side < 2; ++side) {
            const double c0 = korva::bench::threadCpuSeconds();
            const auto w0 = Clock::now();
            if (side == 0) bare(db, rows, bareOut);
            else exportar(*form, rows, oursOut);
            const double cpu = korva::bench::threadCpuSeconds() - c0;
            const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
            (side == 0 ? bareCpu : oursCpu).push_back(cpu);
            (side == 0 ? bareWall : oursWall).push_back(wall);
        }
    }
    const double best0 = *std::min_element(bareCpu.begin(), bareCpu.end());
    const double best1 = *std::min_element(oursCpu.begin(), oursCpu.end());
    const double ratio = best1 / best0;
    std::printf("%lld rows x 10 columns to a workbook (best of %d runs, CPU of this thread; wall median)\n", rows, runs);
    std::printf("  bare libxlsxwriter loop   %7.2f s CPU  %7.2f s wall  %6.0f k rows/s  %5.1f MB\n", best0, median(bareWall),
                rows / best0 / 1e3, QFileInfo(QString::fromStdString(bareOut)).size() / 1e6);
    std::printf("  exportar_excel2           %7.2f s CPU  %7.2f s wall  %6.0f k rows/s  %5.1f MB\n", best1, median(oursWall),
                rows / best1 / 1e3, QFileInfo(QString::fromStdString(oursOut)).size() / 1e6);
    std::printf("  ratio                     %7.3f CPU  %7.3f wall   (target <= 1.2: %s)\n\n", ratio,
                median(oursWall) / median(bareWall), ratio <= 1.2 ? "met" : "MISSED");
    std::remove(bareOut.c_str());
    std::remove(oursOut.c_str());
    form.reset();
    database.detachHandle();
    sqlite3_close(db);

    // Peak memory, each size in a process of its own.
    std::printf("peak resident memory of exportar_excel2 (fresh process each)\n");
    std::vector<long long> sizes{10000, 100000, rows};
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [rows](long long n) { return n > rows; }), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    std::vector<long> peaks;
    for (long long n : sizes) {
        int pipeFd[2];
        if (pipe(pipeFd) != 0) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipeFd[1], STDOUT_FILENO);
            close(pipeFd[0]);
            execl("/proc/self/exe", argv[0], "--child-db", file.c_str(), "--child-rows", std::to_string(n).c_str(), "--dir",
                  (dir + "/peak.xlsx").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFd[1]);
        char buffer[128] = {};
        const ssize_t got = read(pipeFd[0], buffer, sizeof buffer - 1);
        close(pipeFd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        long before = 0, peak = 0;
        if (got <= 0 || std::sscanf(buffer, "%ld %ld", &before, &peak) != 2 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the export of %lld rows failed\n", n);
            return 1;
        }
        peaks.push_back(peak);
        std::printf("  %9lld rows   %7.1f MB peak   (%.1f MB before the export)\n", n, peak / 1024.0, before / 1024.0);
    }
    std::remove((dir + "/peak.xlsx").c_str());
    const double growth = (peaks.back() - peaks.front()) / 1024.0;
    std::printf("  growth from %lld to %lld rows: %.1f MB   (target within 10 MB: %s)\n", sizes.front(), sizes.back(), growth,
                std::abs(growth) <= 10 ? "met" : "MISSED");
    std::remove(file.c_str());
    return 0;
}
