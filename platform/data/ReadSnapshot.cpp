#include "platform/data/ReadSnapshot.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"

namespace korva::data {

ReadSnapshot::ReadSnapshot(const QString& databaseName) : database_(Database::find(databaseName)) {
    if (!database_) throw app::DatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName));
    Connection& connection = database_->connection();
    if (connection.inTransaction()) return;
    connection.beginReadOnly();
    handle_ = connection.handle();
    began_ = true;
}

ReadSnapshot::~ReadSnapshot() {
    // Ended only on the connection it began on: a detach in between took it away.
    if (!began_ || !database_ || !database_->connected() || database_->handle() != handle_.native) return;
    try {
        Connection& connection = database_->connection();
        if (connection.inTransaction()) connection.commit();
    } catch (const std::exception&) {
        try {
            database_->connection().rollback();
        } catch (const std::exception&) {
        }
    }
}

}  // namespace korva::data
