#pragma once

#include <QString>

struct pg_conn;

namespace korva::data {

// What the Oracle dialect needs on a PostgreSQL database: the schema ORA with
// Oracle's functions where PostgreSQL's differ (number text, ||, DECODE keys,
// TRUNC, ROUND, TO_CHAR, TO_NUMBER, TO_DATE, SUBSTR, LENGTH, MOD, ROWID,
// SYSDATE, USER) and date-plus-days arithmetic. A database gets it once,
// when its host objects are created; sessions find the operators through
// their search path.
class PgDialect {
public:
    static constexpr int kVersion = 1;
    // The session setting that names the Oracle user of a session (USER).
    static constexpr const char* kUserSetting = "ora.username";

    static QString installSql();
    // Creates or replaces the schema's objects. Throws DatabaseError.
    static void install(pg_conn* conn);
    // The version installed on the connection's database; 0 when none.
    static int installedVersion(pg_conn* conn);
};

}  // namespace korva::data
