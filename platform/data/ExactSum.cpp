#include "platform/data/ExactSum.h"

#include <QString>
#include <cmath>

namespace korva::data {

double ExactSum::value() const {
    switch (mode_) {
    case Mode::Units:
        // Both operands are exact, so the division rounds once: the nearest double.
        if (units_ >= -kExactLimit && units_ <= kExactLimit) return double(units_) / kScale;
        return asDecimal().toDouble();
    case Mode::Decimal: return slow_.toDouble();
    case Mode::Double: break;
    }
    return plain_;
}

void ExactSum::accumulate(double v, int sign) {
    if (mode_ == Mode::Units) {
        // v is exactly r/10^4 as Oracle reads it (15 significant digits) when
        // r/10^4 rounds back to v and r has at most 15 digits.
        const double r = std::nearbyint(v * kScale);
        std::int64_t sum;
        if (std::fabs(r) < 9.0e14 && r / kScale == v && !__builtin_add_overflow(units_, sign * std::int64_t(r), &sum)) {
            units_ = sum;
            return;
        }
        slow_ = asDecimal();
        approximate_ = double(units_) / kScale;
        mode_ = Mode::Decimal;
    }
    if (mode_ == Mode::Decimal) {
        const double next = approximate_ + sign * v;
        if (std::isfinite(v) && std::fabs(v) < kDecimalLimit && std::fabs(next) < kDecimalLimit) {
            const Decimal d = Decimal::fromDouble(v);
            if (sign > 0) slow_ += d;
            else slow_ -= d;
            approximate_ = next;
            return;
        }
        plain_ = slow_.toDouble();
        mode_ = Mode::Double;
    }
    plain_ += sign * v;
}

Decimal ExactSum::asDecimal() const {
    const std::uint64_t a = units_ < 0 ? 0 - std::uint64_t(units_) : std::uint64_t(units_);
    const QString text = QStringLiteral("%1%2.%3")
                             .arg(units_ < 0 ? QStringLiteral("-") : QString())
                             .arg(a / 10000)
                             .arg(a % 10000, 4, 10, QLatin1Char('0'));
    return *Decimal::fromString(text);
}

}  // namespace korva::data
