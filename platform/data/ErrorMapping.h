#pragma once

#include "platform/app/DatabaseError.h"

#include <QString>

struct sqlite3;

namespace korva::data {

// SQLite's error texts said the way Oracle says them, so that the host's error
// table (korva.pkg_erro.mensagem_erro) and the users read familiar codes. Every
// message comes out with an ORA- code: the nearest Oracle error, or a generic
// one (by SQLite's result code) with SQLite's words in parentheses.
class ErrorMapping {
public:
    // Messages that already carry an ORA- code (raised by host functions) pass
    // unchanged. sqliteCode is SQLite's (extended) result code when known.
    static QString oracleMessage(const QString& sqliteMessage, int sqliteCode = 0);
    // The connection's last error as a DatabaseError.
    static app::DatabaseError lastError(sqlite3* db);
};

}  // namespace korva::data
