// The baseline: a shared library with the same links and nothing to do at load.
#include <QtGlobal>

extern "C" __attribute__((visibility("default"))) const char* korva_module_qt_version() { return qVersion(); }
