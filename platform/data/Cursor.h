#pragma once

#include "platform/data/Field.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace korva::data {

class Param;

// One translated statement on one engine's connection, as a Query runs it:
// parameters bound by name, then stepped row by row. The values of the current
// row read as SQLite's storage classes, whatever the engine: integers, floats
// (dates as day counts), text, bytes or NULL.
class Cursor {
public:
    enum class Type { Null, Integer, Float, Text, Blob };
    // The parameter of a name (upper case), or nullptr: bound as NULL.
    using ParamLookup = std::function<const Param*(const QString& upperName)>;

    virtual ~Cursor() = default;

    // Whether the statement returns rows at all (a SELECT), known before it runs.
    virtual bool returnsRows() const = 0;
    // Binds every parameter of the statement. Throws DatabaseError for a value the database refuses.
    virtual void bind(const ParamLookup& lookup) = 0;
    // Runs the statement on the first call, then moves to the next row; false past
    // the last one. Throws DatabaseError.
    virtual bool step() = 0;
    // Back to before the first row: the next step runs the statement again, same values.
    virtual void rewind() = 0;
    // Rows changed by the last run of a statement without rows.
    virtual qint64 rowsAffected() const = 0;

    // The columns; known once the statement has run.
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // What the database declares of the column, when it says.
    virtual std::optional<Field::Kind> declaredKind(int column) const = 0;

    // The current row.
    virtual Type type(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual QString text(int column) const = 0;
    virtual QByteArray bytes(int column) const = 0;
};

}  // namespace korva::data
