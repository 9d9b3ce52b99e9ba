// The entry points the host calls, with C linkage. Start-up runs when the
// library is loaded; a failure there is kept and reported by the first export
// called, since nothing can be thrown out of loading itself.

#include "src/host/Library.h"
#include "src/services/ServiceCatalog.h"

#include <cstdint>
#include <exception>

namespace {

std::exception_ptr g_loadError;

void rethrowLoadError() {
    if (g_loadError) std::rethrow_exception(g_loadError);
}

__attribute__((constructor)) void onLoad() {
    try {
        // The service contracts are registered before anything else of the library runs.
        korva::services::ServiceCatalog::load();
        fin080::Library::startUp();
    } catch (...) {
        g_loadError = std::current_exception();
    }
}

__attribute__((destructor)) void onUnload() {
    try {
        fin080::Library::shutDown();
    } catch (...) {
    }
    korva::services::ServiceCatalog::unload();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void DBSync(std::int32_t, void* hostHandle, std::int32_t) {
    rethrowLoadError();
    fin080::Library::DBSync(hostHandle);
}

__attribute__((visibility("default"))) void LibExit() {
    rethrowLoadError();
    fin080::Library::LibExit();
}

}  // extern "C"
