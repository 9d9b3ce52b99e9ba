// Time of dlopen of the library that registers all contracts at load, relative
// to dlopen of an empty library with the same Qt links. Every dlopen runs in a
// fresh child process (this program links no Qt), so both pay the same cost of
// mapping Qt; the difference is the registration work. Target: at most 1.2x.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

struct Sample {
    double wall = -1;  // microseconds
    double cpu = -1;   // microseconds of the child's own CPU time: steadier on a busy machine
};

double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// dlopen(RTLD_NOW) in a fresh child, timed; negative on failure.
Sample timeLoadInChild(const char* path) {
    int fds[2];
    if (pipe(fds) != 0) return Sample{};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double c0 = cpuNow();
        const auto t0 = std::chrono::steady_clock::now();
        void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = cpuNow();
        Sample s;
        if (h) {
            s.wall = std::chrono::duration<double, std::micro>(t1 - t0).count();
            s.cpu = c1 - c0;
            dlclose(h);
        } else {
            std::fprintf(stderr, "dlopen %s: %s\n", path, dlerror());
        }
        if (write(fds[1], &s, sizeof s) != sizeof s) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    Sample s;
    if (read(fds[0], &s, sizeof s) != sizeof s) s = Sample{};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    std::vector<double> emptyWall, catalogWall, emptyCpu, catalogCpu;
    // Warm the page cache, then alternate so drift hits both alike.
    timeLoadInChild(KORVA_EMPTY_MODULE);
    timeLoadInChild(KORVA_CATALOG_MODULE);
    for (int i = 0; i < rounds; ++i) {
        const Sample e = timeLoadInChild(KORVA_EMPTY_MODULE);
        const Sample c = timeLoadInChild(KORVA_CATALOG_MODULE);
        if (e.wall < 0 || c.wall < 0) return 1;
        emptyWall.push_back(e.wall);
        catalogWall.push_back(c.wall);
        emptyCpu.push_back(e.cpu);
        catalogCpu.push_back(c.cpu);
    }
    const double ew = median(emptyWall), cw = median(catalogWall), ec = median(emptyCpu), cc = median(catalogCpu);
    std::printf("dlopen in a fresh process, median of %d each     wall        CPU\n", rounds);
    std::printf("  empty module (Qt links only):            %8.1f us %8.1f us\n", ew, ec);
    std::printf("  module registering all contracts:        %8.1f us %8.1f us\n", cw, cc);
    std::printf("  ratio:                                   %8.3fx  %8.3fx   (target <= 1.2x)\n", cw / ew, cc / ec);
    return cc / ec <= 1.2 ? 0 : 3;
}
