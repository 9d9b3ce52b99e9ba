#pragma once

#include <string>

namespace korva::app {

// A double read at 15 significant digits (all a double holds exactly), as
// decimal digits, so rounding and truncation act on the decimal value the user
// sees: 2.675 rounds to 2.68 and 4.35 * 100 truncates to 435.
class DecimalText {
public:
    static constexpr int kSignificant = 15;

    static DecimalText of(double value);

    bool negative() const { return negative_; }
    bool isZero() const { return digits_.empty(); }
    // Keeps `decimals` fractional digits (negative: rounds to tens, hundreds...).
    DecimalText rounded(int decimals) const;  // half away from zero
    DecimalText truncated(int decimals) const;

    double toDouble() const;
    // Plain text "1234.5" with at least minDecimals fractional digits, no grouping;
    // the caller supplies the separator.
    std::string plain(int minDecimals = 0, char separator = '.') const;
    // Integer and fraction digits of the absolute value ("1234", "5").
    std::string integerDigits() const;
    std::string fractionDigits() const;
    // Power of ten of the first digit.
    int exponent() const { return exponent_; }
    const std::string& digits() const { return digits_; }

private:
    DecimalText cut(int decimals, bool round) const;
    bool negative_ = false;
    std::string digits_;  // significant digits without trailing zeros; empty for zero
    int exponent_ = 0;
};

}  // namespace korva::app
