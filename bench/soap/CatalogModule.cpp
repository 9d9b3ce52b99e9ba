// A shared library that registers every service contract at load, as the
// plug-in library does, and frees them at unload.
#include <QtGlobal>

#include "src/services/ServiceCatalog.h"

extern "C" __attribute__((visibility("default"))) const char* korva_module_qt_version() { return qVersion(); }

namespace {

__attribute__((constructor)) void onLoad() { korva::services::ServiceCatalog::load(); }
__attribute__((destructor)) void onUnload() { korva::services::ServiceCatalog::unload(); }

}  // namespace
