#pragma once

#include "platform/data/Decimal.h"

#include <cstdint>

namespace korva::data {

// Exact sum of amounts read from doubles, as Oracle's NUMBER would give it.
// Amounts with at most four decimals (nearly all money) add up as integers of
// 1/10000; anything else switches the sum to Decimal, which is exact but slower.
// Beyond Decimal's range (10^25) the sum goes on in doubles, as exact as they
// allow; an infinite or NaN operand leaves a sum that is not finite.
class ExactSum {
public:
    void add(double v) { accumulate(v, 1); }
    void subtract(double v) { accumulate(v, -1); }
    double value() const;

private:
    static constexpr double kScale = 10000.0;
    static constexpr std::int64_t kExactLimit = std::int64_t(1) << 53;
    static constexpr double kDecimalLimit = 1e25;

    enum class Mode { Units, Decimal, Double };

    void accumulate(double v, int sign);
    Decimal asDecimal() const;

    Mode mode_ = Mode::Units;
    std::int64_t units_ = 0;
    Decimal slow_;
    double approximate_ = 0;  // the Decimal sum's size, to leave it before it overflows
    double plain_ = 0;
};

}  // namespace korva::data
