#include "tools/korva-host/InitDbCommand.h"
#include "tools/korva-host/SqlCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

using namespace korva::host;

namespace {

std::vector<std::unique_ptr<Command>> commands() {
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<InitDbCommand>());
    list.push_back(std::make_unique<SqlCommand>());
    return list;
}

void printUsage(QTextStream& s, const std::vector<std::unique_ptr<Command>>& list) {
    s << "usage: korva-host COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const auto& c : list) s << "  korva-host " << c->usage() << "\n    " << c->summary() << "\n";
    s << "  korva-host --help\n    show this text\n";
    s.flush();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const auto list = commands();
    QStringList args = QCoreApplication::arguments().mid(1);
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
