#include "platform/reporting/DisplayFormat.h"

#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"

#include <QDateTime>

namespace korva::reporting {
namespace {

double dayCount(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate: return app::OleDate::fromDate(value.toDate());
    case QMetaType::QDateTime: return app::OleDate::fromDateTime(value.toDateTime());
    default: return value.toDouble();
    }
}

}  // namespace

QString DisplayFormat::format(const QVariant& value, FieldType type, const QString& mask) {
    if (value.isNull()) return {};
    const app::FormatSettings& fs = app::FormatSettings::library();
    switch (type) {
    case FieldType::Integer:
        return mask.isEmpty() ? QString::number(value.toLongLong()) : fs.formatFloat(mask, value.toDouble());
    case FieldType::Float:
        return mask.isEmpty() ? fs.floatToStr(value.toDouble()) : fs.formatFloat(mask, value.toDouble());
    case FieldType::Date:
        return mask.isEmpty() ? fs.dateTimeToStr(dayCount(value)) : fs.formatDateTime(mask, dayCount(value));
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return {};
    case FieldType::Text:
        break;
    }
    return value.toString();
}

}  // namespace korva::reporting
