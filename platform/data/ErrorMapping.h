#pragma once

#include "platform/app/DatabaseError.h"

#include <QString>

struct sqlite3;

namespace korva::data {

// SQLite's error texts said the way Oracle says them, so that the host's error
// table (korva.pkg_erro.mensagem_erro) and the users read familiar codes.
class ErrorMapping {
public:
    // Messages that already carry an ORA- code (raised by host functions) pass unchanged.
    static QString oracleMessage(const QString& sqliteMessage);
    // The connection's last error as a DatabaseError.
    static app::DatabaseError lastError(sqlite3* db);
};

}  // namespace korva::data
