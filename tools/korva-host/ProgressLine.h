#pragma once

#include <QtGlobal>

#include <chrono>
#include <csignal>
#include <cstdint>

namespace korva::host {

// A one-line progress indicator of a long run, on standard error when that is a
// terminal (nothing otherwise): shown once the run has taken about a second,
// redrawn at most ten times a second, and erased at the end, also when the
// program is interrupted (Ctrl+C, kill), so the terminal is left clean.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool active() const { return active_; }
    void update(qint64 rows, int pages);
    // For a C callback: `self` is the ProgressLine.
    static void hear(void* self, std::int64_t rows, std::int32_t pages);

private:
    void erase();

    bool active_ = false;
    std::chrono::steady_clock::time_point start_, drawn_;
    struct sigaction previousInt_ {}, previousTerm_ {};
};

}  // namespace korva::host
