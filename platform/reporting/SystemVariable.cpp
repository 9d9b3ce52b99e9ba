/*
 * Produces the text of a print-run value from the layout context, formatting dates and times with
 * the library's format settings or the element's own format.
 */
#include "platform/reporting/SystemVariable.h"

#include "platform/app/FormatSettings.h"
#include "platform/reporting/LayoutContext.h"

namespace korva::reporting {

SystemVariable::SystemVariable(QString name, Variable variable, const Place& place, const QFont& font, QString format)
    : TextElement(std::move(name), place, font), variable_(variable), format_(std::move(format)) {}

QString SystemVariable::text(const LayoutContext& context) const {
    const app::FormatSettings& fs = app::FormatSettings::library();
    // An empty format falls back per variable: a fixed pattern for date and time, the library's
    // short date or long time format for the others, while the page number ignores the format.
    switch (variable_) {
    case PrintDateTime:
        return fs.formatDateTime(format_.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : format_, context.printDateTime());
    case PrintDate:
        return fs.formatDateTime(format_.isEmpty() ? fs.shortDateFormat : format_, context.printDateTime());
    case PrintTime:
        return fs.formatDateTime(format_.isEmpty() ? fs.longTimeFormat : format_, context.printDateTime());
    case PageNumber:
        return QString::number(context.pageNumber());
    }
    return {};
}

}  // namespace korva::reporting
