#include "platform/app/DecimalText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korva::app {

DecimalText DecimalText::of(double value) {
    DecimalText out;
    if (value == 0 || !std::isfinite(value)) return out;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, value);
    const char* p = buf;
    if (*p == '-') { out.negative_ = true; ++p; }
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') out.digits_.push_back(*p);
    out.exponent_ = (*p == 'e') ? std::atoi(p + 1) : 0;
    while (!out.digits_.empty() && out.digits_.back() == '0') out.digits_.pop_back();
    if (out.digits_.empty()) out = DecimalText{};
    return out;
}

DecimalText DecimalText::cut(int decimals, bool round) const {
    if (digits_.empty()) return *this;
    const int lastKept = exponent_ + decimals;  // index of the last digit kept
    if (lastKept >= int(digits_.size()) - 1) return *this;
    if (lastKept < -1) return DecimalText{};
    DecimalText d = *this;
    const bool up = round && d.digits_[lastKept + 1] >= '5';
    d.digits_.resize(lastKept + 1);
    if (up) {
        int i = lastKept;
        while (i >= 0 && d.digits_[i] == '9') d.digits_[i--] = '0';
        if (i >= 0) {
            ++d.digits_[i];
        } else {
            d.digits_.insert(d.digits_.begin(), '1');
            ++d.exponent_;
        }
    }
    while (!d.digits_.empty() && d.digits_.back() == '0') d.digits_.pop_back();
    if (d.digits_.empty()) return DecimalText{};
    return d;
}

DecimalText DecimalText::rounded(int decimals) const { return cut(decimals, true); }
DecimalText DecimalText::truncated(int decimals) const { return cut(decimals, false); }

double DecimalText::toDouble() const {
    if (digits_.empty()) return 0.0;
    std::string text = (negative_ ? "-" : "") + digits_ + "e" + std::to_string(exponent_ - int(digits_.size()) + 1);
    return std::strtod(text.c_str(), nullptr);
}

std::string DecimalText::integerDigits() const {
    if (digits_.empty() || exponent_ < 0) return "0";
    const int n = int(digits_.size());
    if (exponent_ >= n - 1) return digits_ + std::string(exponent_ - n + 1, '0');
    return digits_.substr(0, exponent_ + 1);
}

std::string DecimalText::fractionDigits() const {
    if (digits_.empty()) return {};
    const int n = int(digits_.size());
    if (exponent_ >= n - 1) return {};
    if (exponent_ >= 0) return digits_.substr(exponent_ + 1);
    return std::string(-exponent_ - 1, '0') + digits_;
}

std::string DecimalText::plain(int minDecimals, char separator) const {
    std::string frac = fractionDigits();
    if (int(frac.size()) < minDecimals) frac.append(minDecimals - frac.size(), '0');
    std::string out = (negative_ && !digits_.empty() ? "-" : "") + integerDigits();
    if (!frac.empty()) out += separator + frac;
    return out;
}

}  // namespace korva::app
