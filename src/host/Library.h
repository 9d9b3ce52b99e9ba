#pragma once

#include <QString>

namespace fin080 {

// The library's lifecycle as the host drives it: start-up at load, DBSync,
// LibExit, and the final clean-up when the library is unloaded.
class Library {
public:
    // Creates the global dialogs and the data module, in the prescribed order. No database access.
    static void startUp();
    // Adopts the host's open connection and its parameters, installs the exception handler, selects the language.
    // The host's handle points to its korva::data::DatabaseHandle (a SQLite or a PostgreSQL connection).
    static void DBSync(void* hostHandle);
    // Frees the global objects in creation order.
    static void LibExit();
    // At unload: frees what the application object still owns and the application itself if the library made it.
    static void shutDown();

    // After LibExit the global objects are gone and only unloading is left:
    // every export but LibExit throws a clear error instead of using them.
    static void requireRunning();

    // Reads and consumes the handshake rows of the host's session table.
    static QString ParametrosSessaoBDE();
};

}  // namespace fin080
