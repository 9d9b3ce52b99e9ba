#include "platform/data/Decimal.h"

#include "platform/app/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace korva::data {
namespace {

using korva::app::DecimalText;

double parse(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);  // whatever the C locale
    return v;
}

// 10^38 leaves room for the scale: values below 10^26.
constexpr Int128 kMaxUnits = Int128(10000000000000000000ULL) * Int128(10000000000000000000ULL);

Int128 pow10(int n) {
    Int128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

}  // namespace

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e26) throw std::overflow_error("number out of the decimal range");
    const DecimalText d = DecimalText::of(value).rounded(kScale);
    Int128 units = 0;
    for (char c : d.digits()) units = units * 10 + (c - '0');
    const int shift = kScale + d.exponent() - int(d.digits().size()) + 1;  // >= 0 after the rounding
    units *= pow10(shift);
    return raw(d.negative() ? -units : units);
}

Decimal Decimal::fromInt(std::int64_t value) { return raw(Int128(value) * pow10(kScale)); }

std::optional<Decimal> Decimal::fromString(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[i] == u'-' || t[i] == u'+') { negative = t[i] == u'-'; ++i; }
    Int128 units = 0;
    int fraction = -1, digits = 0;
    bool roundUp = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && fraction < 0) { fraction = 0; continue; }
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        ++digits;
        if (fraction >= 0) {
            if (fraction >= kScale) {
                if (fraction++ == kScale) roundUp = c >= u'5';  // first dropped digit decides
                continue;
            }
            ++fraction;
        }
        if (units > kMaxUnits / 10) return std::nullopt;
        units = units * 10 + (c.unicode() - '0');
    }
    if (digits == 0) return std::nullopt;
    const Int128 scale = pow10(kScale - std::clamp(fraction, 0, kScale));
    if (units >= kMaxUnits / scale) return std::nullopt;  // 10^26 and beyond
    units *= scale;
    if (roundUp) ++units;
    return raw(negative ? -units : units);
}

QString Decimal::toString() const {
    Int128 u = units_ < 0 ? -units_ : units_;
    std::string s;
    do { s.insert(s.begin(), char('0' + int(u % 10))); u /= 10; } while (u > 0);
    while (int(s.size()) <= kScale) s.insert(s.begin(), '0');
    std::string whole = s.substr(0, s.size() - kScale), frac = s.substr(s.size() - kScale);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (whole == "0" && !frac.empty()) whole.clear();  // Oracle writes .5
    std::string out = (units_ < 0 ? "-" : "") + whole + (frac.empty() ? "" : "." + frac);
    return QString::fromStdString(out);
}

double Decimal::toDouble() const {
    return parse(toString().toStdString());
}

double oracleRound(double value, int digits) {
    if (!std::isfinite(value)) return value;
    return DecimalText::of(value).rounded(digits).toDouble();
}

double oracleTrunc(double value, int digits) {
    if (!std::isfinite(value)) return value;
    return DecimalText::of(value).truncated(digits).toDouble();
}

QString oracleNumberText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    const DecimalText d = DecimalText::of(value);
    if (d.isZero()) return QStringLiteral("0");
    const std::string& digits = d.digits();
    const int exponent = d.exponent();
    std::string out = d.negative() ? "-" : "";
    if (exponent >= 40 || exponent < -40) {
        // Oracle switches to scientific notation for very large or small numbers.
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const std::string e = std::to_string(std::abs(exponent));
        out += (e.size() < 2 ? "0" : "") + e;
    } else {
        // Oracle writes .5, not 0.5.
        const std::string whole = d.integerDigits(), fraction = d.fractionDigits();
        out += (whole == "0" && !fraction.empty() ? std::string() : whole) + (fraction.empty() ? "" : "." + fraction);
    }
    return QString::fromStdString(out);
}

}  // namespace korva::data
