#include "platform/reporting/DBCalc.h"

#include "platform/reporting/DisplayFormat.h"
#include "platform/reporting/LayoutContext.h"

namespace korva::reporting {

DBCalc::DBCalc(QString name, QString field, const Place& place, const QFont& font, QString displayFormat)
    : TextElement(std::move(name), place, font), field_(std::move(field)), displayFormat_(std::move(displayFormat)) {}

QString DBCalc::text(const LayoutContext& context) const {
    return DisplayFormat::format(context.calcValue(*this), FieldType::Float, displayFormat_);
}

void DBCalc::collectFields(QStringList& fields) const { fields << field_; }

}  // namespace korva::reporting
