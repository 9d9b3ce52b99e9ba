#pragma once

#include "platform/data/Cursor.h"

struct sqlite3_stmt;

namespace korva::data {

class ConnectionContext;

// A prepared SQLite statement, taken from the connection's cache and handed
// back to it when the cursor goes.
class SqliteCursor : public Cursor {
public:
    // Throws DatabaseError.
    SqliteCursor(ConnectionContext& context, const QByteArray& sql, bool cacheable);
    ~SqliteCursor() override;

    bool returnsRows() const override;
    void bind(const ParamLookup& lookup) override;
    bool step() override;
    void rewind() override;
    qint64 rowsAffected() const override { return changes_; }

    int columnCount() const override;
    QString columnName(int column) const override;
    std::optional<Field::Kind> declaredKind(int column) const override;

    Type type(int column) const override;
    qint64 integer(int column) const override;
    double real(int column) const override;
    QString text(int column) const override;
    QByteArray bytes(int column) const override;

private:
    ConnectionContext& context_;
    sqlite3_stmt* stmt_;
    bool cacheable_;
    qint64 changes_ = 0;
};

}  // namespace korva::data
