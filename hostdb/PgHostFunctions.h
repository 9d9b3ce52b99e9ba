#pragma once

#include <QString>

namespace hostdb {

// The host's functions and procedures on PostgreSQL, with the behaviour of
// their SQLite counterparts (HostFunctions): SQL where a query says it,
// PL/pgSQL where a procedure does more. A package's function
// SCHEMA.PACKAGE.FUNCTION is SCHEMA.PACKAGE$FUNCTION; dates are timestamps,
// numbers numeric, so amounts are exact. The session's company, user and role
// are session settings (korva.empresa, ora.username, korva.papel).
class PgHostFunctions {
public:
    static QString sql();
    // The setting that holds the role SET ROLE enabled.
    static constexpr const char* kRoleSetting = "korva.papel";
    static constexpr const char* kCompanySetting = "korva.empresa";
};

}  // namespace hostdb
