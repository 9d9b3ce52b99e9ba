#pragma once

#include "platform/data/Decimal.h"

#include <cstdint>

namespace korva::data {

// Exact sum of amounts read from doubles, as Oracle's NUMBER would give it.
// Amounts with at most four decimals (nearly all money) add up as integers of
// 1/10000; anything else switches the sum to Decimal, which is exact but slower.
class ExactSum {
public:
    void add(double v) { accumulate(v, 1); }
    void subtract(double v) { accumulate(v, -1); }
    double value() const;

private:
    static constexpr double kScale = 10000.0;
    static constexpr std::int64_t kExactLimit = std::int64_t(1) << 53;

    void accumulate(double v, int sign);
    Decimal asDecimal() const;

    bool fast_ = true;
    std::int64_t units_ = 0;
    Decimal slow_;
};

}  // namespace korva::data
