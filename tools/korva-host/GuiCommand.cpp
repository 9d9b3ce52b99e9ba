#include "tools/korva-host/GuiCommand.h"

#include "platform/app/Exception.h"
#include "tools/korva-host/HostSession.h"
#include "tools/korva-host/LibraryHost.h"

#include <QApplication>

namespace korva::host {

QString GuiCommand::usage() const {
    return QStringLiteral("gui FILE [--user U] [--company N] [--language 1|2|3] [--locale NAME] [--modeless]");
}

QString GuiCommand::summary() const {
    return QStringLiteral(
        "open the financial result window on the database FILE, as the host would; --locale sets the regional\n"
        "    settings (pt_BR, es_ES, en_US, ...; default: the environment's, pt_BR where it names none)");
}

int GuiCommand::run(const QStringList& args, QTextStream&, QTextStream& err) {
    try {
        HostSession::Options options;
        bool modeless = false;
        for (int i = 0; i < args.size(); ++i) {
            if (HostSession::takeOption(args, i, options)) continue;
            if (args[i] == QLatin1String("--modeless")) modeless = true;
            else if (options.file.isEmpty()) options.file = args[i];
            else throw app::Exception(QStringLiteral("unexpected argument '%1'").arg(args[i]));
        }
        if (options.file.isEmpty()) throw app::Exception(QStringLiteral("no database file given"));
        HostSession session(options);
        session.writeConnectionParameters(options);
        LibraryHost library;
        library.DBSync(session.handle());
        library.Ex_F_RResultadoFinanceiro(!modeless);
        if (modeless) {
            QApplication::setQuitOnLastWindowClosed(true);
            QApplication::exec();
        }
        return 0;
    } catch (const std::exception& e) {
        err << "korva-host: " << app::messageOf(e) << "\n";
        return 1;
    }
}

}  // namespace korva::host
