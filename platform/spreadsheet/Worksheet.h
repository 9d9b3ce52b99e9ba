#pragma once

#include <QByteArrayView>
#include <QString>

struct lxw_worksheet;

namespace korva::spreadsheet {

class Workbook;

// How a cell looks: an Excel number format ("#,##0.00", "dd/mm/yyyy") and weight.
struct CellStyle {
    QString numberFormat;
    bool bold = false;
};

// One sheet of the workbook being written. Rows go in ascending order (the
// writer keeps only the current row in memory); every refused write throws
// Exception naming the file.
class Worksheet {
public:
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const QString& name() const { return name_; }

    void writeText(int row, int column, const QString& text, const CellStyle& style = {});
    void writeText(int row, int column, QByteArrayView utf8, const CellStyle& style = {});
    void writeNumber(int row, int column, double value, const CellStyle& style = {});
    // A day count since 30 December 1899 (time as the fraction) as a date cell:
    // "dd/mm/yyyy", or with the time when it has one, unless the style names a
    // format. Excel has no date before 1 January 1900: such a date is written
    // as text in the library's date format.
    void writeDateTime(int row, int column, double dayCount, const CellStyle& style = {});
    // Width in characters of the default font, as Excel counts it.
    void setColumnWidth(int column, double width);
    // Filter buttons on the first row of the range.
    void setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn);

    // Excel's date serial of a day count, or a negative number when Excel cannot show it.
    static double excelSerial(double dayCount);

private:
    friend class Workbook;
    Worksheet(Workbook& book, lxw_worksheet* sheet, QString name) : book_(book), sheet_(sheet), name_(std::move(name)) {}

    Workbook& book_;
    lxw_worksheet* sheet_;
    QString name_;
};

}  // namespace korva::spreadsheet
