#include "src/host/Variant.h"

#include "platform/app/FormatSettings.h"

namespace fin080 {

QString Variant::toText() const {
    const auto& fs = korva::app::FormatSettings::library();
    switch (type_) {
    case varEmpty:
    case varNull: return {};
    case varSmallint:
    case varInteger:
    case varByte:
    case varInt64: return QString::number(value_.toLongLong());
    case varSingle:
    case varDouble:
    case varCurrency: return fs.floatToStr(value_.toDouble());
    case varDate: return fs.dateTimeToStr(value_.toDouble());
    case varBoolean: return value_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value_.toString();
    }
}

}  // namespace fin080
