#include "platform/reporting/DBText.h"

#include "platform/reporting/DisplayFormat.h"
#include "platform/reporting/LayoutContext.h"

namespace korva::reporting {

DBText::DBText(QString name, QString field, const Place& place, const QFont& font, QString displayFormat)
    : TextElement(std::move(name), place, font), field_(std::move(field)), displayFormat_(std::move(displayFormat)) {}

QString DBText::text(const LayoutContext& context) const {
    return DisplayFormat::format(context.fieldValue(field_), context.fieldType(field_), displayFormat_);
}

void DBText::collectFields(QStringList& fields) const { fields << field_; }

}  // namespace korva::reporting
