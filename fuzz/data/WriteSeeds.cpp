// Writes each statement of the financial result report into a folder, one file
// per statement, to seed the dialect fuzzer's corpus.

#include "src/report/ResultadoFinanceiroSql.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <utility>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korva_fuzz_seeds FOLDER\n");
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) return 1;
    using fin080::ResultadoFinanceiroSql;
    const std::pair<const char*, QStringList> statements[] = {
        {"empresas", ResultadoFinanceiroSql::empresas()},  {"relatorio", ResultadoFinanceiroSql::relatorio()},
        {"sub-relatorio", ResultadoFinanceiroSql::subRelatorio()}, {"grupo1", ResultadoFinanceiroSql::grupo1()},
        {"grupo2", ResultadoFinanceiroSql::grupo2()},      {"grupo3", ResultadoFinanceiroSql::grupo3()},
        {"grupo4", ResultadoFinanceiroSql::grupo4()},
    };
    for (const auto& [name, lines] : statements) {
        QFile f(dir.filePath(QStringLiteral("report-%1.sql").arg(QLatin1String(name))));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(lines.join(u'\n').toUtf8()) < 0 || !f.flush()) {
            std::fprintf(stderr, "korva_fuzz_seeds: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}
