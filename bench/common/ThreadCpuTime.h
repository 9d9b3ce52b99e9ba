#pragma once

#include <time.h>

#include <algorithm>
#include <functional>

namespace korva::bench {

// CPU seconds of the calling thread: other work on a shared machine does not count.
inline double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Best of n runs in CPU time of this thread, after one warm-up run.
inline double bestThreadCpuSeconds(int n, const std::function<void()>& f) {
    f();
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
        const double t0 = threadCpuSeconds();
        f();
        best = std::min(best, threadCpuSeconds() - t0);
    }
    return best;
}

}  // namespace korva::bench
