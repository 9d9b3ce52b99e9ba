#pragma once

#include "tools/korva-host/Command.h"

namespace korva::host {

// Opens the report window as the host does: handshake, DBSync, the export, LibExit.
class GuiCommand : public Command {
public:
    QString name() const override { return QStringLiteral("gui"); }
    QString usage() const override;
    QString summary() const override;
    int run(const QStringList& args, QTextStream& out, QTextStream& err) override;
    Widgets widgets() const override { return Widgets::Required; }
};

}  // namespace korva::host
