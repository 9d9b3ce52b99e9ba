#pragma once

#include "platform/app/DatabaseError.h"

#include <QString>

struct sqlite3;
struct pg_conn;
struct pg_result;

namespace korva::data {

// The engines' errors said the way Oracle says them, so that the host's error
// table (korva.pkg_erro.mensagem_erro) and the users read familiar codes, the
// same code for the same fault on SQLite and on PostgreSQL. Every message comes
// out with an ORA- code: the nearest Oracle error, or a generic one (by
// SQLite's result code or PostgreSQL's SQLSTATE) with the engine's words in
// parentheses.
class ErrorMapping {
public:
    // Messages that already carry an ORA- code (raised by host functions) pass
    // unchanged. sqliteCode is SQLite's (extended) result code when known.
    static QString oracleMessage(const QString& sqliteMessage, int sqliteCode = 0);
    // The connection's last error as a DatabaseError.
    static app::DatabaseError lastError(sqlite3* db);

    // PostgreSQL: the message of an error with its SQLSTATE.
    static QString oracleMessageForSqlState(const QByteArray& sqlState, const QString& message);
    // The error of a failed result, or of the connection when there is no result.
    static app::DatabaseError pgError(const pg_result* result, const pg_conn* conn);
};

}  // namespace korva::data
