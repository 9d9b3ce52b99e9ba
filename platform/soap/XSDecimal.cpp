#include "platform/soap/XSDecimal.h"

#include <cmath>
#include <cstdio>

#include "platform/soap/SoapError.h"

namespace korva::soap {
namespace {

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

XSDecimal XSDecimal::fromString(const QString& text) {
    QString t = text.trimmed();
    XSDecimal d;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        d.negative_ = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? t : t.left(dot);
    QString fracPart = dot < 0 ? QString() : t.mid(dot + 1);
    if ((intPart.isEmpty() && fracPart.isEmpty()) || !allDigits(intPart) || !allDigits(fracPart))
        throw SoapError(QStringLiteral("\"%1\" is not a decimal number").arg(text));
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    while (fracPart.endsWith(QLatin1Char('0'))) fracPart.chop(1);
    d.integer_ = intPart;
    d.fraction_ = fracPart;
    if (d.isZero()) d.negative_ = false;
    return d;
}

XSDecimal XSDecimal::fromInt(std::int64_t value) { return fromString(QString::number(value)); }

XSDecimal XSDecimal::fromDouble(double value) {
    if (!std::isfinite(value)) throw SoapError(QStringLiteral("A decimal cannot hold %1").arg(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // 15 significant digits
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    const int exponent = s.mid(e + 1).toInt();
    QString mantissa = s.left(e);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative) mantissa.remove(0, 1);
    mantissa.remove(QLatin1Char('.'));  // d1 d2 ... d15, value = 0.d1d2.. * 10^(exponent+1)
    QString digits;
    const int pointAt = exponent + 1;
    if (pointAt <= 0) digits = QStringLiteral("0.") + QString(-pointAt, QLatin1Char('0')) + mantissa;
    else if (pointAt >= mantissa.size()) digits = mantissa + QString(pointAt - mantissa.size(), QLatin1Char('0'));
    else digits = mantissa.left(pointAt) + QLatin1Char('.') + mantissa.mid(pointAt);
    return fromString((negative ? QStringLiteral("-") : QString()) + digits);
}

QString XSDecimal::toString() const {
    QString s = negative_ ? QStringLiteral("-") : QString();
    s += integer_;
    if (!fraction_.isEmpty()) s += QLatin1Char('.') + fraction_;
    return s;
}

double XSDecimal::toDouble() const { return toString().toDouble(); }

XSDecimal XSDecimal::rounded(int places) const {
    if (places < 0) places = 0;
    if (fraction_.size() <= places) return *this;
    QString digits = integer_ + fraction_.left(places);
    const bool up = fraction_.at(places) >= QLatin1Char('5');
    if (up) {
        int i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) { digits[i] = QLatin1Char('0'); continue; }
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        if (i < 0) digits.prepend(QLatin1Char('1'));
    }
    const qsizetype intLen = digits.size() - places;
    QString text = (negative_ ? QStringLiteral("-") : QString()) + digits.left(intLen);
    if (places > 0) text += QLatin1Char('.') + digits.mid(intLen);
    return fromString(text);
}

QString XSDecimal::toFixed(int places) const {
    const XSDecimal r = rounded(places);
    QString s = (r.negative_ ? QStringLiteral("-") : QString()) + r.integer_;
    if (places > 0) s += QLatin1Char('.') + r.fraction_.leftJustified(places, QLatin1Char('0'));
    return s;
}

}  // namespace korva::soap
