#pragma once

#include "platform/app/Exception.h"

namespace korva::app {

// Ends an action without a message: the application-wide handler ignores it.
class SilentAbort : public Exception {
public:
    SilentAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

}  // namespace korva::app
