#include "src/host/Variant.h"

#include "platform/app/FormatSettings.h"

#include <charconv>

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
    case varSingle: {
        // With the single's own precision: 0.1 and not 0.100000001490116.
        char digits[32];
        const char* end = std::to_chars(digits, digits + sizeof digits, float(value_.toDouble())).ptr;
        double shortest = 0;
        std::from_chars(digits, end, shortest);
        return fs.floatToStr(shortest);
    }
    case varDouble:
    case varCurrency: return fs.floatToStr(value_.toDouble());
    case varDate: return fs.dateTimeToStr(value_.toDouble());
    case varBoolean: return value_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value_.toString();
    }
}

}  // namespace fin080
