#include "platform/reporting/Pipeline.h"

namespace korva::reporting {

QString Pipeline::asString(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

double Pipeline::asFloat(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Pipeline::asBoolean(const QString& field) const {
    const QVariant v = value(field);
    return !v.isNull() && v.toBool();
}

}  // namespace korva::reporting
