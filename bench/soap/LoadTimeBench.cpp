// Time of dlopen of a library that registers all service contracts at load,
// relative to dlopen of an empty library with the same links (target: at most
// 1.2x), for two pairs:
//   - a module whose only load-time work is the contract registration, against
//     an empty module linking Qt Core;
//   - the plug-in library libfin080.so itself, against an empty module with
//     libfin080.so's links (Qt Widgets, Gui, PrintSupport, Core, SQLite).
// Every dlopen runs in a fresh child process (this program links no Qt), so
// each pays the same cost of mapping its libraries; pairs alternate so drift
// hits both alike. Medians of wall and CPU time of the child, and what the
// loader has to relocate in each library.
//
// Usage: korva_soap_load_bench [rounds]   (default 200; exit 3 when the
// registration module misses the target)
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ElfDynamicInfo.h"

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

// dlopen(RTLD_NOW) in a fresh child, timed; negative on failure. The child ends
// without unloading: only the load is measured.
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

struct Pair {
    const char* title;
    const char* emptyPath;
    const char* modulePath;
    std::vector<double> emptyWall, moduleWall, emptyCpu, moduleCpu;
};

std::string baseName(const char* path) {
    const std::string p(path);
    return p.substr(p.find_last_of('/') + 1);
}

void describe(const char* path) {
    const ElfDynamicInfo info(path);
    std::printf("    %-40s relocations: %6ld relative, %5ld symbolic, %5ld PLT\n", baseName(path).c_str(), info.relative(),
                info.symbolic(), info.plt());
}

// The libraries each needs, leaving out the C and C++ runtime that Qt loads anyway.
bool sameLinks(const char* a, const char* b) {
    auto libraries = [](const char* path) {
        const ElfDynamicInfo info(path);
        std::vector<std::string> out;
        for (const auto& n : info.needed())
            if (n.rfind("libc.so", 0) != 0 && n.rfind("libm.so", 0) != 0 && n.rfind("libstdc++.so", 0) != 0 &&
                n.rfind("libgcc_s.so", 0) != 0)
                out.push_back(n);
        std::sort(out.begin(), out.end());
        return out;
    };
    return libraries(a) == libraries(b);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // The plug-in creates its application object at load: give it a platform
    // that needs no display, and a runtime folder so Qt does not warn.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char runtimeDir[] = "/tmp/korva-load-bench-XXXXXX";
    const bool ownRuntimeDir = !std::getenv("XDG_RUNTIME_DIR") && mkdtemp(runtimeDir);
    if (ownRuntimeDir) setenv("XDG_RUNTIME_DIR", runtimeDir, 1);

    std::vector<Pair> pairs = {
        {"module registering all contracts vs empty module (Qt Core)", KORVA_EMPTY_MODULE, KORVA_CATALOG_MODULE, {}, {}, {}, {}},
#ifdef KORVA_FIN080
        {"libfin080.so vs empty module with its links", KORVA_EMPTY_FIN080_MODULE, KORVA_FIN080, {}, {}, {}, {}},
#endif
    };
    for (const auto& p : pairs)
        if (!sameLinks(p.emptyPath, p.modulePath))
            std::fprintf(stderr, "warning: %s and %s need different libraries\n", baseName(p.emptyPath).c_str(),
                         baseName(p.modulePath).c_str());
    // Warm the page cache, then alternate.
    for (const auto& p : pairs) {
        timeLoadInChild(p.emptyPath);
        timeLoadInChild(p.modulePath);
    }
    for (int i = 0; i < rounds; ++i)
        for (auto& p : pairs) {
            const Sample e = timeLoadInChild(p.emptyPath);
            const Sample m = timeLoadInChild(p.modulePath);
            if (e.wall < 0 || m.wall < 0) return 1;
            p.emptyWall.push_back(e.wall);
            p.moduleWall.push_back(m.wall);
            p.emptyCpu.push_back(e.cpu);
            p.moduleCpu.push_back(m.cpu);
        }
    if (ownRuntimeDir) rmdir(runtimeDir);

    std::printf("dlopen in a fresh process, median of %d each            wall          CPU\n", rounds);
    double registrationRatio = 0;
    for (const auto& p : pairs) {
        const double ew = median(p.emptyWall), mw = median(p.moduleWall), ec = median(p.emptyCpu), mc = median(p.moduleCpu);
        std::printf("%s\n", p.title);
        std::printf("  empty:                                      %9.1f us %9.1f us\n", ew, ec);
        std::printf("  with registrations:                         %9.1f us %9.1f us\n", mw, mc);
        std::printf("  ratio:                                      %9.3fx  %9.3fx   (target <= 1.2x)\n", mw / ew, mc / ec);
        describe(p.emptyPath);
        describe(p.modulePath);
        if (registrationRatio == 0) registrationRatio = mc / ec;
    }
    return registrationRatio <= 1.2 ? 0 : 3;
}
