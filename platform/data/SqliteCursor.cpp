/*
 * Adapts one prepared SQLite statement to the Cursor interface. The constructor borrows the
 * statement from the ConnectionContext, and the destructor hands it back with the same cacheable
 * flag. A caller binds parameters by name, steps through rows and reads columns by index; rewind
 * resets the statement for another run. Every failing SQLite call is turned into an exception by
 * ErrorMapping, using the connection the statement belongs to.
 */
#include "platform/data/SqliteCursor.h"

#include "platform/data/ConnectionContext.h"
#include "platform/data/ErrorMapping.h"
#include "platform/data/Param.h"

#include <sqlite3.h>

namespace korva::data {

// If acquire throws, the object never exists and its destructor does not run, so no statement is
// handed back.
SqliteCursor::SqliteCursor(ConnectionContext& context, const QByteArray& sql, bool cacheable)
    : context_(context), stmt_(context.acquire(sql, cacheable)), cacheable_(cacheable) {}

SqliteCursor::~SqliteCursor() { context_.release(stmt_, cacheable_); }

bool SqliteCursor::returnsRows() const { return sqlite3_column_count(stmt_) > 0; }

// Each slot is looked up by its name minus the first character (":A" gives "A"). A nameless slot,
// or a name the lookup returns null for, is bound to NULL.
void SqliteCursor::bind(const ParamLookup& lookup) {
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt_, i);
        const Param* p = name ? lookup(QString::fromUtf8(name + 1)) : nullptr;
        const QVariant value = p ? p->boundValue() : QVariant();
        int rc;
        // The variant's exact type id picks the binding: only LongLong, Double and QByteArray have
        // their own branches, so an int or bool goes through the text branch.
        switch (value.typeId()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(stmt_, i); break;
        case QMetaType::LongLong: rc = sqlite3_bind_int64(stmt_, i, value.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(stmt_, i, value.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now, which is needed because `bytes` is
            // destroyed at the end of this case.
            rc = sqlite3_bind_blob(stmt_, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
        // A failure stops binding at that slot; the slots before it stay bound.
        if (rc != SQLITE_OK) throw ErrorMapping::lastError(sqlite3_db_handle(stmt_));
    }
}

bool SqliteCursor::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw ErrorMapping::lastError(sqlite3_db_handle(stmt_));
    // Only statements without result columns record a count, taken from the connection's last
    // INSERT, UPDATE or DELETE. A query keeps the earlier value, which starts at 0.
    if (sqlite3_column_count(stmt_) == 0) changes_ = sqlite3_changes64(sqlite3_db_handle(stmt_));
    return false;
}

void SqliteCursor::rewind() { sqlite3_reset(stmt_); }  // the bindings stay

int SqliteCursor::columnCount() const { return sqlite3_column_count(stmt_); }

QString SqliteCursor::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(stmt_, column)); }

// Matches substrings of the upper-cased declared type in a fixed order: "TIMESTAMP" gives Date
// before the INT test, "INTEGER" gives Integer, "NUMBER(10,2)" gives Float and "VARCHAR2(20)"
// gives Text. An expression column has no declared type and gives nullopt.
std::optional<Field::Kind> SqliteCursor::declaredKind(int column) const {
    const char* declared = sqlite3_column_decltype(stmt_, column);
    if (!declared) return std::nullopt;
    const QByteArray d = QByteArray(declared).toUpper();
    if (d.contains("DATE") || d.contains("TIME")) return Field::Date;
    if (d.contains("INT")) return Field::Integer;  // SQLite's own rule for integer affinity
    if (d.contains("NUMBER") || d.contains("NUMERIC") || d.contains("DECIMAL") || d.contains("REAL") || d.contains("FLOA") ||
        d.contains("DOUB"))
        return Field::Float;
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT")) return Field::Text;
    if (d.contains("BLOB") || d.contains("RAW")) return Field::Blob;
    return std::nullopt;
}

// This is the storage class of the current row's value, which in SQLite may differ from row to row
// whatever the column's declared type.
Cursor::Type SqliteCursor::type(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Float;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

qint64 SqliteCursor::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteCursor::real(int column) const { return sqlite3_column_double(stmt_, column); }

QString SqliteCursor::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL value gives a null pointer and an empty string. The byte count is read after
    // sqlite3_column_text so that it measures the converted text.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
}

QByteArray SqliteCursor::bytes(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    // A NULL value or a zero-length blob gives an empty array.
    return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, column)) : QByteArray();
}

}  // namespace korva::data
