/*
 * Writes a query's rows to a worksheet: a header of field display names, then one sheet row per
 * record from row 1. Each column's cell type comes from the field's declared kind or, when none is
 * declared, from the first non-null value seen in it. Rows read while learning are held and
 * written first. If kLookAhead rows pass with kinds still unknown, the held rows are dropped, the
 * scan goes on for kinds only, and the query is rewound to write every row.
 */
#include "src/forms/QuerySheetWriter.h"

#include "platform/data/Query.h"
#include "platform/spreadsheet/Worksheet.h"

namespace fin080 {

using korva::data::Field;
using korva::data::Query;
using korva::spreadsheet::Worksheet;

namespace {

// A null date-time reads as 0; it stays a date cell like the rest of its column.
const korva::spreadsheet::CellStyle kDate{QStringLiteral("dd/mm/yyyy"), false};

// Only 64-bit integers, doubles, strings and byte arrays give a kind; any other type leaves the
// column undecided, so a later row may still settle it.
std::optional<Field::Kind> kindOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong: return Field::Integer;
    case QMetaType::Double: return Field::Float;
    case QMetaType::QString: return Field::Text;
    case QMetaType::QByteArray: return Field::Blob;
    default: return std::nullopt;
    }
}

bool isNumber(const QVariant& value) {
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

QString text(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
    return Field::formatValue(value, Field::Text);
}

void writeCell(Worksheet& sheet, int row, int column, const QVariant& value, Field::Kind kind) {
    switch (kind) {
    case Field::Integer:
    case Field::Float:
        // A null number is written as 0, not left as an empty cell.
        if (value.isNull()) sheet.writeNumber(row, column, 0);
        else if (isNumber(value)) sheet.writeNumber(row, column, value.toDouble());
        else sheet.writeText(row, column, text(value));  // a text the column's type did not keep out
        return;
    case Field::Date:
        if (value.isNull()) sheet.writeNumber(row, column, 0, kDate);
        else if (isNumber(value)) sheet.writeDateTime(row, column, value.toDouble());
        else sheet.writeText(row, column, text(value));
        return;
    case Field::Text:
    case Field::Blob:
        if (!value.isNull()) sheet.writeText(row, column, text(value));
        return;
    }
}

}  // namespace

void QuerySheetWriter::read(Query& query, Row& row) {
    for (int i = 0; i < int(row.size()); ++i) row[size_t(i)] = query.field(i).value();
}

int QuerySheetWriter::learn(const Row& row, Kinds& kinds) {
    int learnt = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        // A column is learnt once: a known kind or a null value is skipped. The count returned is
        // the number of columns settled by this row, which write subtracts from its open count.
        if (kinds[i] || row[i].isNull()) continue;
        kinds[i] = kindOf(row[i]);
        if (kinds[i]) ++learnt;
    }
    return learnt;
}

void QuerySheetWriter::writeRow(Worksheet& sheet, int sheetRow, const Row& row, const Kinds& kinds) {
    // Every kind must be set here; write fills any left over with Text before calling.
    for (size_t i = 0; i < row.size(); ++i) writeCell(sheet, sheetRow, int(i), row[i], *kinds[i]);
}

qint64 QuerySheetWriter::write(Query& query, Worksheet& sheet) {
    query.first();
    const int count = query.fieldCount();
    for (int i = 0; i < count; ++i) sheet.writeText(0, i, query.field(i).displayName());

    Kinds kinds(size_t(count), std::nullopt);
    int open = 0;
    for (int i = 0; i < count; ++i) {
        kinds[size_t(i)] = query.field(i).declaredKind();
        if (!kinds[size_t(i)]) ++open;
    }
    // Rows wait here until every column's kind is known: the sheet takes its rows in order.
    std::vector<Row> held;
    Row row(static_cast<size_t>(count));
    // The loop stops when every kind is known, the query ends, or kLookAhead rows are held.
    while (open > 0 && !query.eof() && int(held.size()) < kLookAhead) {
        read(query, row);
        open -= learn(row, kinds);
        held.push_back(row);
        query.next();
    }
    if (open > 0 && !query.eof()) {
        // A long run of nulls: read on for the kinds only, then start over.
        held.clear();
        while (open > 0 && !query.eof()) {
            read(query, row);
            open -= learn(row, kinds);
            query.next();
        }
        query.first();
    }
    for (auto& kind : kinds)
        if (!kind) kind = Field::Text;  // nothing but nulls: empty cells

    int sheetRow = 1;
    for (const Row& r : held) writeRow(sheet, sheetRow++, r, kinds);
    // Writing continues from where learning left the query, just past the held rows, or from the
    // first record after a rewind.
    for (; !query.eof(); query.next()) {
        read(query, row);
        writeRow(sheet, sheetRow++, row, kinds);
    }
    // This is the count of data rows written, not counting the header.
    return sheetRow - 1;
}

}  // namespace fin080
