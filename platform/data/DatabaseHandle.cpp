#include "platform/data/DatabaseHandle.h"

#include "platform/app/DatabaseError.h"

namespace korva::data {

const DatabaseHandle& DatabaseHandle::from(const void* pointer) {
    const auto* handle = static_cast<const DatabaseHandle*>(pointer);
    if (!handle || handle->magic != kMagic || !handle->native ||
        (handle->engine != Engine::SQLite && handle->engine != Engine::PostgreSQL))
        throw app::DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE (not a database handle)"));
    return *handle;
}

}  // namespace korva::data
