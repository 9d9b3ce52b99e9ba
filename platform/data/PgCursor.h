#pragma once

#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/PgConnection.h"

#include <QStringList>

struct pg_result;

namespace korva::data {

// A statement on a PostgreSQL connection. Rows are read through a server-side
// cursor, a batch at a time, so that any number of queries stay open on the
// session at once; WITH HOLD, they outlive the transaction they began in.
// Values arrive as text and read as the embedded engine's storage classes:
// whole numbers as integers, other numbers as floats, dates as day counts.
class PgCursor : public Cursor {
public:
    static constexpr int kBatch = 1000;

    PgCursor(PgConnection& connection, QByteArray sql, QStringList parameters, Connection::Use use);
    ~PgCursor() override;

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
    void execute();
    void fetch();
    void closeServerCursor();
    const char* value(int column) const;
    unsigned typeOf(int column) const;

    PgConnection& connection_;
    QByteArray sql_;
    QStringList parameters_;
    Connection::Use use_;
    bool query_;  // the statement reads rows (SELECT, WITH, VALUES)
    PgConnection::Params params_;
    QByteArray cursorName_;
    bool declared_ = false;
    bool executed_ = false;
    bool exhausted_ = false;
    pg_result* result_ = nullptr;  // the current batch, or the whole result of a run
    int row_ = -1;
    qint64 changes_ = 0;
};

}  // namespace korva::data
