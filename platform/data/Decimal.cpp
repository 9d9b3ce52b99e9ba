#include "platform/data/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace korva::data {
namespace {

constexpr int kSignificant = 15;

// The double's value at 15 significant digits: digits[0..15) with the decimal
// exponent of the first digit (value = 0.d1d2... * 10^(exponent+1)).
struct Digits {
    bool negative = false;
    std::string digits;  // exactly kSignificant digits, or empty for zero
    int exponent = 0;    // power of ten of digits[0]
};

Digits split(double value) {
    Digits out;
    if (value == 0 || !std::isfinite(value)) return out;
    // to_chars ignores the C locale (a pt_BR LC_NUMERIC would write a comma).
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificant - 1);
    const char* p = buf;
    const char* end = res.ptr;
    if (*p == '-') { out.negative = true; ++p; }
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
    if (p < end) {
        ++p;
        if (*p == '+') ++p;
        std::from_chars(p, end, out.exponent);
    }
    return out;
}

double parse(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

double join(const Digits& d) {
    if (d.digits.empty()) return 0.0;
    return parse((d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent - int(d.digits.size()) + 1));
}

// Keeps the digits down to the power of ten -keep (keep fractional digits);
// roundUp decides what happens to the dropped part.
Digits cut(Digits d, int keep, bool round) {
    if (d.digits.empty()) return d;
    const int lastKept = d.exponent + keep;  // index of the last digit kept
    if (lastKept >= int(d.digits.size()) - 1) return d;
    if (lastKept < -1) return Digits{};
    bool up = false;
    if (round) up = d.digits[lastKept + 1] >= '5';
    d.digits.resize(lastKept + 1);
    if (up) {
        int i = lastKept;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) return Digits{};
    return d;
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
    Digits d = cut(split(value), kScale, true);
    Int128 units = 0;
    for (char c : d.digits) units = units * 10 + (c - '0');
    const int shift = kScale + d.exponent - int(d.digits.size()) + 1;  // >= 0 after the cut
    units *= pow10(shift);
    return raw(d.negative ? -units : units);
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
    return join(cut(split(value), digits, true));
}

double oracleTrunc(double value, int digits) {
    if (!std::isfinite(value)) return value;
    return join(cut(split(value), digits, false));
}

QString oracleNumberText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    Digits d = split(value);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) return QStringLiteral("0");
    std::string out = d.negative ? "-" : "";
    const int n = int(d.digits.size());
    if (d.exponent >= 40 || d.exponent < -40) {
        // Oracle switches to scientific notation for very large or small numbers.
        out += d.digits.substr(0, 1);
        if (n > 1) out += "." + d.digits.substr(1);
        out += d.exponent < 0 ? "E-" : "E+";
        const std::string e = std::to_string(std::abs(d.exponent));
        out += (e.size() < 2 ? "0" : "") + e;
    } else if (d.exponent >= n - 1) {
        out += d.digits + std::string(d.exponent - n + 1, '0');
    } else if (d.exponent >= 0) {
        out += d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
    } else {
        out += "." + std::string(-d.exponent - 1, '0') + d.digits;
    }
    return QString::fromStdString(out);
}

}  // namespace korva::data
