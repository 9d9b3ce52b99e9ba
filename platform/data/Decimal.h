#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace korva::data {

// GCC's 128-bit integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef __int128 Int128;

// Exact decimal with twelve fractional digits, for money arithmetic that must
// behave like Oracle's NUMBER. Doubles are read at 15 significant digits (all a
// double holds exactly), so 0.1 + 0.2 is exactly 0.3 here.
class Decimal {
public:
    static constexpr int kScale = 12;

    Decimal() = default;
    // Throws std::overflow_error for values of 10^26 and beyond, NaN and infinity.
    static Decimal fromDouble(double value);
    static Decimal fromInt(std::int64_t value);
    // Oracle-style number text ("12.5", "-.5", "1e3" is refused); nullopt when not a
    // number or 10^26 and beyond. Digits past the twelfth decimal round half up.
    static std::optional<Decimal> fromString(const QString& text);

    double toDouble() const;
    QString toString() const;  // as Oracle writes it: "30", "2.5", ".5", "-1.25"

    Decimal operator+(const Decimal& o) const { return raw(units_ + o.units_); }
    Decimal operator-(const Decimal& o) const { return raw(units_ - o.units_); }
    Decimal operator-() const { return raw(-units_); }
    // Remainder with the sign of the dividend (Oracle's MOD); a zero divisor gives *this.
    Decimal operator%(const Decimal& o) const { return o.units_ == 0 ? *this : raw(units_ % o.units_); }
    Decimal& operator+=(const Decimal& o) { units_ += o.units_; return *this; }
    Decimal& operator-=(const Decimal& o) { units_ -= o.units_; return *this; }
    bool operator==(const Decimal& o) const { return units_ == o.units_; }
    auto operator<=>(const Decimal& o) const { return units_ <=> o.units_; }
    bool isZero() const { return units_ == 0; }

private:
    static Decimal raw(Int128 units) { Decimal d; d.units_ = units; return d; }
    Int128 units_ = 0;  // value * 10^kScale
};

// Decimal-aware rounding of doubles, as Oracle does on NUMBER: the double is
// first read at 15 significant digits, so TRUNC(4.35 * 100) is 435 and
// ROUND(1.005, 2) is 1.01. Digits may be negative (ROUND(1234, -2) = 1200).
double oracleRound(double value, int digits);  // half away from zero
double oracleTrunc(double value, int digits);
// A number as Oracle writes it with TO_CHAR(n) or ||: "30", "2.5", ".5", "-.25", "1.5E+20".
QString oracleNumberText(double value);

}  // namespace korva::data
