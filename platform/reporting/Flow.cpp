#include "platform/reporting/Flow.h"

#include <algorithm>

namespace korva::reporting {
namespace {
constexpr double kEpsilon = 1e-6;
}

void Flow::append(Flow&& other, double dx, double dy) {
    if (dx != 0 || dy != 0)
        for (DrawCommand& c : other.commands) translate(c, dx, dy);
    if (commands.empty()) {
        commands = std::move(other.commands);
    } else {
        // Growing geometrically: reserving the exact size on every append made a
        // long flow copy itself once per band.
        std::move(other.commands.begin(), other.commands.end(), std::back_inserter(commands));
    }
    if (other.breaks.empty()) return;
    const auto middle = breaks.size();
    for (double b : other.breaks) breaks.push_back(b + dy);
    // Stacking appends below what is there, so the merge is usually a no-op.
    std::inplace_merge(breaks.begin(), breaks.begin() + std::ptrdiff_t(middle), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end(), [](double a, double b) { return b - a < kEpsilon; }),
                 breaks.end());
}

}  // namespace korva::reporting
