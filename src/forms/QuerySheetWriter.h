#pragma once

#include "platform/data/Field.h"

#include <QVariant>
#include <optional>
#include <vector>

namespace korva::data {
class Query;
}
namespace korva::spreadsheet {
class Worksheet;
}

namespace fin080 {

// Writes a query to a sheet as the report export does: row 0 holds the fields'
// display names, each query row follows, one column per field. A field's kind
// decides its cells: numbers and integers as numbers, dates as date cells,
// everything else as its text; a null reads as its accessor gives it (0, or
// empty text). A column whose kind the data layer does not declare takes the
// kind of its first non-null value, for the whole column.
class QuerySheetWriter {
public:
    // Rows held back while a column's kind is still open; past this the query
    // is read ahead for the kinds and then run again from its first row.
    static constexpr int kLookAhead = 4096;

    // Returns the number of query rows written.
    static qint64 write(korva::data::Query& query, korva::spreadsheet::Worksheet& sheet);

private:
    using Kinds = std::vector<std::optional<korva::data::Field::Kind>>;
    using Row = std::vector<QVariant>;

    static void read(korva::data::Query& query, Row& row);
    static int learn(const Row& row, Kinds& kinds);
    static void writeRow(korva::spreadsheet::Worksheet& sheet, int sheetRow, const Row& row, const Kinds& kinds);
};

}  // namespace fin080
