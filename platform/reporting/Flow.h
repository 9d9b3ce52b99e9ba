#pragma once

#include "platform/reporting/DrawCommand.h"

#include <vector>

namespace korva::reporting {

// Laid-out content not yet placed on a page: commands relative to the flow's top,
// its height, and the offsets where a page may break it (between the bands of a
// sub-report; everything else stays together).
struct Flow {
    double height = 0;
    std::vector<DrawCommand> commands;
    std::vector<double> breaks;  // ascending, each strictly inside (0, height)

    // Appends `other` with its origin at (dx, dy); its breaks come along.
    void append(Flow&& other, double dx, double dy);
};

}  // namespace korva::reporting
