#pragma once

#include "tools/korva-host/Command.h"

namespace korva::host {

// init-db FILE [--demo] [--scale N] [--seed S] [--group GROUP]: creates a host database file.
// Passwords come from KORVA_ROLE_PASSWORD and KORVA_USER_PASSWORD; unset ones
// are generated and printed once on standard error.
class InitDbCommand : public Command {
public:
    QString name() const override { return QStringLiteral("init-db"); }
    QString usage() const override { return QStringLiteral("init-db FILE [--demo] [--scale N] [--seed S] [--group GROUP]"); }
    QString summary() const override;
    int run(const QStringList& args, QTextStream& out, QTextStream& err) override;
};

}  // namespace korva::host
