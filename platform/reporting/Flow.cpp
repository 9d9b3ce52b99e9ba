#include "platform/reporting/Flow.h"

#include <algorithm>

namespace korva::reporting {
namespace {
constexpr double kEpsilon = 1e-6;
}

void Flow::append(Flow&& other, double dx, double dy) {
    commands.reserve(commands.size() + other.commands.size());
    for (DrawCommand& c : other.commands) {
        if (dx != 0 || dy != 0) translate(c, dx, dy);
        commands.push_back(std::move(c));
    }
    const auto middle = breaks.size();
    for (double b : other.breaks) breaks.push_back(b + dy);
    // Stacking appends below what is there, so the merge is usually a no-op.
    std::inplace_merge(breaks.begin(), breaks.begin() + std::ptrdiff_t(middle), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end(), [](double a, double b) { return b - a < kEpsilon; }),
                 breaks.end());
}

Flow Flow::takeAbove(double offset) {
    Flow above;
    above.height = offset;
    std::vector<DrawCommand> below;
    for (DrawCommand& c : commands) {
        if (commandTop(c) < offset - kEpsilon) {
            above.commands.push_back(std::move(c));
        } else {
            translate(c, 0, -offset);
            below.push_back(std::move(c));
        }
    }
    commands = std::move(below);
    std::vector<double> rest;
    for (double b : breaks) {
        if (b < offset - kEpsilon) above.breaks.push_back(b);
        else if (b > offset + kEpsilon) rest.push_back(b - offset);
    }
    breaks = std::move(rest);
    height = std::max(0.0, height - offset);
    return above;
}

}  // namespace korva::reporting
