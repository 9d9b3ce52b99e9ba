#pragma once

#include "hostdb/Statement.h"
#include "platform/data/DatabaseHandle.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace hostdb {

struct TableDef;

// Rows into one host table, every column in order: a prepared INSERT on
// SQLite, COPY batches on PostgreSQL (held per connection and sent when large
// or by flush()). Values arrive as the embedded engine keeps them (dates as
// day counts) and go to the server in its types.
class BulkInsert {
public:
    struct Null {};

    // Throws DatabaseError for a table the schema lacks.
    BulkInsert(const korva::data::DatabaseHandle& db, const char* table);

    BulkInsert& operator<<(std::int64_t v);
    BulkInsert& operator<<(int v) { return *this << std::int64_t(v); }
    BulkInsert& operator<<(double v);
    BulkInsert& operator<<(Null);
    BulkInsert& operator<<(const QString& v);
    BulkInsert& operator<<(const char* v) { return *this << QString::fromUtf8(v); }
    BulkInsert& operator<<(const QByteArray& v);
    BulkInsert& operator<<(const std::optional<double>& v);
    void row();

    // PostgreSQL: sends the batches still held for the connection. Throws DatabaseError.
    static void flush(const korva::data::DatabaseHandle& db);
    // Drops what is held for the connection (after a failure).
    static void discard(const korva::data::DatabaseHandle& db);

private:
    void field(const QByteArray& text);  // one COPY field, already escaped (or \N)

    korva::data::DatabaseHandle db_;
    const TableDef* table_;
    Statement statement_;
    QByteArray line_;
    int columns_ = 0;
    int i_ = 0;
};

}  // namespace hostdb
