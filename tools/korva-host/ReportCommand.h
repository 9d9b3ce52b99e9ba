#pragma once

#include "tools/korva-host/Command.h"

namespace korva::host {

// Writes the financial result report without a window, through the library's
// own form: PDF for a path ending in .pdf, its data as JSON for .json.
class ReportCommand : public Command {
public:
    QString name() const override { return QStringLiteral("report"); }
    QString usage() const override;
    QString summary() const override;
    int run(const QStringList& args, QTextStream& out, QTextStream& err) override;
    Widgets widgets() const override { return Widgets::Offscreen; }
};

}  // namespace korva::host
