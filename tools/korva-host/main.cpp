#include "tools/korva-host/GuiCommand.h"
#include "tools/korva-host/InitDbCommand.h"
#include "tools/korva-host/ReportCommand.h"
#include "tools/korva-host/RunEnvironment.h"
#include "tools/korva-host/SqlCommand.h"

#include "platform/app/Exception.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace korva::host;

namespace {

std::vector<std::unique_ptr<Command>> commands() {
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<InitDbCommand>());
    list.push_back(std::make_unique<SqlCommand>());
    list.push_back(std::make_unique<GuiCommand>());
    list.push_back(std::make_unique<ReportCommand>());
    return list;
}

void printUsage(QTextStream& s, const std::vector<std::unique_ptr<Command>>& list) {
    s << "usage: korva-host COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const auto& c : list) s << "  korva-host " << c->usage() << "\n    " << c->summary() << "\n";
    s << "  korva-host --help\n    show this text\n";
    s.flush();
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The application object the command needs: the library's windows need a
// QApplication (the host's own, as in a Qt host); the rest runs on QtCore.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, Command::Widgets widgets) {
    if (widgets == Command::Widgets::None) return std::make_unique<QCoreApplication>(argc, argv);
    if (!hasDisplay()) {
        if (widgets == Command::Widgets::Required) return nullptr;
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const auto list = commands();
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    Command::Widgets widgets = Command::Widgets::None;
    for (const auto& c : list)
        if (!args.isEmpty() && c->name() == args.first()) widgets = c->widgets();
    // The library's formats follow the regional settings as Qt reads them at its
    // start: they, and Qt's runtime folder, are settled before the application object.
    std::optional<RunEnvironment> environment;
    if (widgets != Command::Widgets::None) {
        try {
            RunEnvironment::applyLocale(RunEnvironment::takeLocale(args));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "korva-host: %s\n", qPrintable(korva::app::messageOf(e)));
            return 2;
        }
        environment.emplace();
        RunEnvironment::keepHeapForReuse();
    }
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv, widgets);
    if (!app) {
        std::fprintf(stderr, "korva-host: the window needs a display (DISPLAY is not set); use 'report' to write the report without one\n");
        return 1;
    }
    QTextStream out(stdout), err(stderr);
    if (args.isEmpty()) {
        printUsage(err, list);
        return 1;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(out, list);
        return 0;
    }
    for (const auto& c : list) {
        if (c->name() != name) continue;
        if (args.contains(QLatin1String("--help"))) {
            out << "usage: korva-host " << c->usage() << "\n    " << c->summary() << "\n";
            return 0;
        }
        const int status = c->run(args, out, err);
        out.flush();
        err.flush();
        return status;
    }
    err << "korva-host: unknown command '" << name << "'\n";
    printUsage(err, list);
    return 1;
}
