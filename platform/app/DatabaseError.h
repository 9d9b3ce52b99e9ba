#pragma once

#include "platform/app/Exception.h"

namespace korva::app {

// An error reported by the database; the message is the database's own text
// (for example "ORA-00942: table or view does not exist").
class DatabaseError : public Exception {
public:
    explicit DatabaseError(QString message) : Exception(std::move(message)) {}
};

}  // namespace korva::app
