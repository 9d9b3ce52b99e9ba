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
};

}  // namespace korva::host
