#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace korva::host {

// One sub-command of korva-host ("init-db", "sql", ...).
class Command {
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    // The synopsis line, e.g. "init-db FILE [--demo] [--scale N] [--seed S]".
    virtual QString usage() const = 0;
    virtual QString summary() const = 0;
    // args are the arguments after the command name; returns the exit status.
    virtual int run(const QStringList& args, QTextStream& out, QTextStream& err) = 0;

    // Whether the command loads the library's windows: Required needs a display,
    // Offscreen renders without one when there is none.
    enum class Widgets { None, Offscreen, Required };
    virtual Widgets widgets() const { return Widgets::None; }
};

}  // namespace korva::host
