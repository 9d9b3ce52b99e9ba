#include "hostdb/HostConnection.h"
#include "hostdb/HostDbFixture.h"

#include <dlfcn.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Present in sanitizer builds only.
extern "C" void __lsan_disable() __attribute__((weak));

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using LibExitFn = void (*)();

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
        dbSync(0, const_cast<korva::data::DatabaseHandle*>(&host.databaseHandle()), 0);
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
                if (c.sync) reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"))(0, const_cast<korva::data::DatabaseHandle*>(&host.databaseHandle()), 0);
                if (c.exit) reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"))();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
