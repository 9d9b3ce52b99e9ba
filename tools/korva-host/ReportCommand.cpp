#include "tools/korva-host/ReportCommand.h"

#include "platform/app/Exception.h"
#include "tools/korva-host/HostSession.h"
#include "tools/korva-host/LibraryHost.h"
#include "tools/korva-host/ProgressLine.h"

#include <QJsonDocument>
#include <QFile>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

namespace korva::host {

namespace {

// "-", or a name of the file standard output is (/dev/stdout, /proc/self/fd/1, ...).
bool isStandardOutput(const QString& path) {
    if (path == QLatin1String("-")) return true;
    struct stat target {}, stdoutStatus {};
    return ::stat(QFile::encodeName(path).constData(), &target) == 0 && ::fstat(STDOUT_FILENO, &stdoutStatus) == 0 &&
           target.st_dev == stdoutStatus.st_dev && target.st_ino == stdoutStatus.st_ino;
}

}  // namespace

QString ReportCommand::usage() const {
    return QStringLiteral(
        "report FILE --out PATH [--format pdf|json|xlsx] [--user U] [--company N] [--locale NAME] [--date YYYY-MM-DD]\n"
        "           [--long-term DAYS] [--no-payables] [--no-receivables] [--valuation 0|1|2|3] [--price-table NUMERO_TABELA]\n"
        "           [--no-materials] [--classes XYZ] [--analytic GROUP_INDEX] [--order K] [--zero-stock]");
}

QString ReportCommand::summary() const {
    return QStringLiteral(
        "write the financial result report of FILE to PATH (PDF when it ends in .pdf, a workbook when it ends in\n"
        "    .xlsx, JSON otherwise, or as --format says; '-' is standard output); an existing regular file is replaced only once the new one\n"
        "    is complete, a device or FIFO is written to, never replaced; the options are the window's, with its\n"
        "    defaults. --company chooses the report's company as the window's list does: 0 is all companies\n"
        "    (<Todas>), any other must be one the user may choose; without it, the session's company. --locale sets\n"
        "    the regional settings (pt_BR, es_ES, en_US, ...; default: the environment's, pt_BR where it names none).\n"
        "    Exit status: 0 written; 1 failed (database, file), nothing written; 2 refused (a company, group, ordering\n"
        "    or price table the window does not offer, a date that is not one, a request the window refuses),\n"
        "    nothing written. On a terminal, a run longer than a second shows its progress on standard error.");
}

int ReportCommand::run(const QStringList& args, QTextStream& out, QTextStream& err) {
    try {
        HostSession::Options options;
        QString output;
        QJsonObject request;
        for (int i = 0; i < args.size(); ++i) {
            // The report's company, as chosen in the window's list; the session works
            // in it when it is one company, else in the user's first.
            if (args[i] == QLatin1String("--company")) {
                HostSession::takeOption(args, i, options);
                request.insert("empresa", options.company);
                continue;
            }
            if (HostSession::takeOption(args, i, options)) continue;
            const QString& a = args[i];
            auto value = [&]() {
                if (i + 1 >= args.size()) throw app::Exception(QStringLiteral("%1 needs a value").arg(a));
                return args[++i];
            };
            auto number = [&]() {
                const QString v = value();
                bool ok = false;
                const int n = v.toInt(&ok);
                if (!ok) throw app::Exception(QStringLiteral("%1 needs a number, not '%2'").arg(a, v));
                return n;
            };
            if (a == QLatin1String("--out")) output = value();
            else if (a == QLatin1String("--format")) request.insert("formato", value());
            else if (a == QLatin1String("--date")) request.insert("data", value());
            else if (a == QLatin1String("--long-term")) request.insert("longoPrazo", number());
            else if (a == QLatin1String("--no-payables")) request.insert("contasPagar", false);
            else if (a == QLatin1String("--no-receivables")) request.insert("contasReceber", false);
            else if (a == QLatin1String("--valuation")) request.insert("valorizacao", number());
            else if (a == QLatin1String("--price-table")) request.insert("tabelaPreco", value());
            else if (a == QLatin1String("--no-materials")) request.insert("materiais", false);
            else if (a == QLatin1String("--classes")) request.insert("classificacoes", value());
            else if (a == QLatin1String("--analytic")) request.insert("analitico", number());
            else if (a == QLatin1String("--order")) request.insert("ordem", number());
            else if (a == QLatin1String("--zero-stock")) request.insert("saldoZero", true);
            else if (options.file.isEmpty() && !a.startsWith(QLatin1String("--"))) options.file = a;
            else throw app::Exception(QStringLiteral("unexpected argument '%1'").arg(a));
        }
        if (options.file.isEmpty()) throw app::Exception(QStringLiteral("no database file given"));
        if (output.isEmpty()) throw app::Exception(QStringLiteral("no output given (--out PATH)"));
        HostSession session(options);
        session.writeConnectionParameters(options);
        LibraryHost library;
        library.DBSync(session.handle());
        QString message;
        int status = 0;
        {
            ProgressLine progress;  // erased before anything else is said
            if (progress.active()) library.Ex_F_RResultadoFinanceiroProgresso(&ProgressLine::hear, &progress);
            status = library.Ex_F_RResultadoFinanceiroArquivo(QJsonDocument(request).toJson(QJsonDocument::Compact), output, &message);
            if (progress.active()) library.Ex_F_RResultadoFinanceiroProgresso(nullptr, nullptr);
        }
        if (status != 0) {
            err << "korva-host: " << message << "\n";
            return status;
        }
        // When standard output carries the report itself, nothing else may follow it there.
        if (!isStandardOutput(output)) out << "korva-host: report written to " << output << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "korva-host: " << app::messageOf(e) << "\n";
        return 1;
    }
}

}  // namespace korva::host
