#include "hostdb/HostConnection.h"
#include "hostdb/HostDbFixture.h"

#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Present in sanitizer builds only.
extern "C" void __lsan_disable() __attribute__((weak));

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using LibExitFn = void (*)();
using ShowFn = void (*)(std::int32_t, bool);
using FileFn = std::int32_t (*)(const char*, const char*, char*, std::int32_t);

// The library loaded as the host loads it, unloaded at the end of the scope.
struct Loaded {
    void* lib = dlopen(FIN080_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Loaded() {
        if (lib) dlclose(lib);
    }
    template <class F>
    F entry(const char* name) const {
        return reinterpret_cast<F>(dlsym(lib, name));
    }
};

// The message of what fn throws, or "(nothing thrown)".
template <class F>
std::string thrownBy(F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// What a host hands over at DBSync: a pointer to its engine-tagged handle.
void* hostHandle(const hostdb::HostConnection& host) { return const_cast<korva::data::DatabaseHandle*>(&host.databaseHandle()); }

// The host's calling sequence: load, DBSync, LibExit, unload -- twice in one process.
class ExportsTest : public hostdb::test::HostDbTest {};

TEST_F(ExportsTest, LoadSyncExitUnloadTwice) {
    hostdb::HostConnection host = open();
    for (int round = 0; round < 2; ++round) {
        sqlite3_exec(host.handle(), "INSERT INTO \"KORVA.KORVA_SESSION\" VALUES ('*BDE*LANGUAGE', 1, '2')", nullptr, nullptr, nullptr);
        void* lib = dlopen(FIN080_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
        auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
        ASSERT_NE(dbSync, nullptr);
        ASSERT_NE(libExit, nullptr);
        EXPECT_EQ(dlsym(lib, "_ZN6fin0807Library6DBSyncEPv"), nullptr) << "only the C entry points are exported";
        dbSync(0, hostHandle(host), 0);
        EXPECT_EQ(hostdb::test::value(host.handle(), "SELECT COUNT(*) FROM \"KORVA.KORVA_SESSION\"").toInt(), 0);
        libExit();
        ASSERT_EQ(dlclose(lib), 0);
        EXPECT_EQ(dlopen(FIN080_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";
        EXPECT_EQ(hostdb::test::value(host.handle(), "SELECT 1").toInt(), 1) << "the host's connection stays open";
    }
}

// Hosts often end without unloading their plug-ins: the process must still
// end cleanly, whatever step of the sequence it stopped after.
TEST_F(ExportsTest, TheProcessEndsCleanlyWithTheLibraryStillLoaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        bool sync;
        bool exit;
    };
    for (const Case& c : {Case{"loaded only", false, false}, Case{"after DBSync", true, false},
                          Case{"after LibExit", true, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                // Nothing is freed at exit on purpose (the system takes it all back).
                if (__lsan_disable) __lsan_disable();
                hostdb::HostConnection host = open();
                void* lib = dlopen(FIN080_LIBRARY, RTLD_NOW | RTLD_LOCAL);
                if (!lib) std::_Exit(3);
                if (c.sync) reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"))(0, hostHandle(host), 0);
                if (c.exit) reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"))();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST_F(ExportsTest, EveryExportAfterLibExitFailsClearly) {
    hostdb::HostConnection host = open();
    Loaded loaded;
    ASSERT_NE(loaded.lib, nullptr) << dlerror();
    loaded.entry<DBSyncFn>("DBSync")(0, hostHandle(host), 0);
    loaded.entry<LibExitFn>("LibExit")();

    EXPECT_NE(thrownBy([&] { loaded.entry<DBSyncFn>("DBSync")(0, hostHandle(host), 0); }).find("LibExit"), std::string::npos);
    EXPECT_NE(thrownBy([&] { loaded.entry<ShowFn>("Ex_F_RResultadoFinanceiro")(0, true); }).find("LibExit"), std::string::npos);
    char message[256] = {};
    EXPECT_EQ(loaded.entry<FileFn>("Ex_F_RResultadoFinanceiroArquivo")("{}", "/tmp/nunca.pdf", message, int(sizeof message)), 1);
    EXPECT_NE(std::strstr(message, "LibExit"), nullptr) << message;
    EXPECT_EQ(thrownBy([&] { loaded.entry<LibExitFn>("LibExit")(); }), "(nothing thrown)") << "a second LibExit has nothing left to do";
}

// A localizer file that exists but cannot be read fails the start-up at load;
// the first export reports it, whatever order the library's files were initialised in.
TEST_F(ExportsTest, AnUnreadableLocalizerFileIsReportedByTheFirstExport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "traducaodevexpress.ini";
    // A folder of that name cannot be read as a file. (The death test's child runs
    // this again and finds the folder made.)
    const bool made = std::filesystem::create_directory(beside);
    struct Remove {
        std::filesystem::path path;
        bool made;
        ~Remove() {
            if (made) std::filesystem::remove(path);
        }
    } remove{beside, made};
    EXPECT_EXIT(
        {
            if (__lsan_disable) __lsan_disable();
            hostdb::HostConnection host = open();
            void* lib = dlopen(FIN080_LIBRARY, RTLD_NOW | RTLD_LOCAL);
            if (!lib) std::_Exit(3);
            const std::string error = thrownBy([&] { reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"))(0, hostHandle(host), 0); });
            std::fprintf(stderr, "%s\n", error.c_str());
            std::_Exit(error.find("traducaodevexpress.ini") != std::string::npos ? 0 : 2);
        },
        testing::ExitedWithCode(0), "traducaodevexpress.ini");
}

// What the library sets on the host's connection for its own statements is
// undone when it lets the connection go: the host's LIKE and double-quoted
// strings behave afterwards as they did before.
TEST_F(ExportsTest, TheHostsConnectionBehavesAfterLibExitAsBefore) {
    hostdb::HostConnection host = open();
    auto like = [&] { return hostdb::test::value(host.handle(), "SELECT 'abc' LIKE 'ABC'").toInt(); };
    auto dqsError = [&] { return hostdb::test::errorOf(host.handle(), "SELECT 1 WHERE 'x' = \"x\""); };
    const int likeBefore = like();
    const QString dqsBefore = dqsError();
    Loaded loaded;
    ASSERT_NE(loaded.lib, nullptr) << dlerror();
    loaded.entry<DBSyncFn>("DBSync")(0, hostHandle(host), 0);
    loaded.entry<LibExitFn>("LibExit")();
    EXPECT_EQ(like(), likeBefore);
    EXPECT_EQ(dqsError(), dqsBefore);
}

}  // namespace
