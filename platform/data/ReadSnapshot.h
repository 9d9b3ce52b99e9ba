#pragma once

#include "platform/data/DatabaseHandle.h"

#include <QPointer>
#include <QString>

namespace korva::data {

class Database;

// The statements of one run read one state of the database, however others
// write meanwhile: a read-only transaction from construction to destruction
// (REPEATABLE READ on a server; on a file, the snapshot SQLite's read
// transaction keeps). Queries still open at the end keep reading that state.
// Inside a transaction already open (an enclosing snapshot, a script) it adds
// nothing. Writes go to session-private objects only.
class ReadSnapshot {
public:
    // Connects the database when needed. Throws DatabaseError.
    explicit ReadSnapshot(const QString& databaseName = QStringLiteral("Data_Base"));
    ~ReadSnapshot();  // ends the transaction it began
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    bool began() const { return began_; }

private:
    QPointer<Database> database_;
    DatabaseHandle handle_;
    bool began_ = false;
};

}  // namespace korva::data
