#pragma once

#include <QString>
#include <vector>

struct sqlite3;

namespace hostdb {

struct ColumnDef {
    const char* name;
    const char* type;  // NUMBER, VARCHAR2, DATE or BLOB
};

struct IndexDef {
    std::vector<const char*> columns;
    bool unique = false;
    const char* name = nullptr;  // "IX_..." for statements that name it; numbered otherwise
};

// A host table. Names are "SCHEMA.TABLE" in upper case, the form the dialect
// turns schema-qualified names into.
struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
    const char* primaryKey = nullptr;  // single-column key, or none
    std::vector<IndexDef> indexes;
    bool session = false;  // one private copy per connection (TEMP)
};

// Every table, view and index of the substitute host database.
class Schema {
public:
    // Marks a file as a host database; checked when a session opens it.
    static constexpr int kApplicationId = 0x4B525641;  // "KRVA"
    static constexpr int kVersion = 1;

    static const std::vector<TableDef>& tables();
    static const TableDef* table(const QString& name);

    // Creates the persistent objects in the main schema of an empty database.
    static void create(sqlite3* db);
    // The same in two steps, so that a bulk load can run before the indexes exist.
    static void createTables(sqlite3* db);
    static void createIndexes(sqlite3* db);
    // Creates the session-private objects of one connection opened for user:
    // handshake rows, key lists, pending inconsistencies, permitted companies.
    static void createSessionObjects(sqlite3* db, const QString& user);
    // True when db carries this schema (application id and version).
    static bool isHostDatabase(sqlite3* db);
    static QString createTableSql(const TableDef& table, bool temp);
};

}  // namespace hostdb
