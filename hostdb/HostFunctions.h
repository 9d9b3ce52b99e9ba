#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace hostdb {

// The host's functions and procedures as SQLite application-defined functions,
// named by their full upper-case dotted name ("KORVA_FIN.SALDO_ANTERIOR",
// "KORVA.PKG_KORVA.SET_EMPRESA", ...) plus USER(), SYSDATE() and SET_ROLE().
// Every function is direct-only: statements may call them, views and triggers
// may not. Each connection keeps its own session state (user, current company,
// enabled role) and its own prepared statements.
class HostFunctions {
public:
    // Registers every function on db for a session of user (already normalised).
    // Throws korva::app::DatabaseError when db already has them.
    static void install(sqlite3* db, const QString& user);
    // Finalizes the statements the functions keep prepared on db. Call it before
    // closing the connection; the functions prepare them again if used later.
    static void release(sqlite3* db);

    static bool installed(sqlite3* db);
    static QString sessionUser(sqlite3* db);
    // The role enabled by SET_ROLE, empty until then.
    static QString enabledRole(sqlite3* db);

    // The statements the functions run, for checking their query plans.
    static QStringList statementTexts();
};

}  // namespace hostdb
