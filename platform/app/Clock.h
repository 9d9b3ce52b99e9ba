#pragma once

#include <functional>

namespace korva::app {

// The workstation clock, read through one place so tests can set it.
class Clock {
public:
    // Local date and time now, as a day count since 1899-12-30.
    static double now();
    // Tests replace the clock; an empty function restores the real one.
    static void setSource(std::function<double()> source);
};

}  // namespace korva::app
