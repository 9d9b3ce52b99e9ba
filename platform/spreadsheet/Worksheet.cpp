#include "platform/spreadsheet/Worksheet.h"

#include "platform/app/FormatSettings.h"
#include "platform/spreadsheet/ClassicNumbers.h"
#include "platform/spreadsheet/Workbook.h"

#include <QVarLengthArray>

#include <cmath>
#include <cstring>

#include <xlsxwriter.h>

namespace korva::spreadsheet {
namespace {

const CellStyle kDate{QStringLiteral("dd/mm/yyyy"), false};
const CellStyle kDateTime{QStringLiteral("dd/mm/yyyy hh:mm:ss"), false};

}  // namespace

void Worksheet::writeText(int row, int column, const QString& text, const CellStyle& style) {
    writeText(row, column, QByteArrayView(text.toUtf8()), style);
}

void Worksheet::writeText(int row, int column, QByteArrayView utf8, const CellStyle& style) {
    // The writer takes a C string; most texts fit on the stack.
    QVarLengthArray<char, 256> text(utf8.size() + 1);
    if (!utf8.isEmpty()) std::memcpy(text.data(), utf8.data(), size_t(utf8.size()));
    text[utf8.size()] = '\0';
    const ClassicNumbers numbers;  // a new row writes the last one's numbers
    book_.check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), text.constData(), book_.format(style)));
}

void Worksheet::writeNumber(int row, int column, double value, const CellStyle& style) {
    const ClassicNumbers numbers;
    book_.check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, book_.format(style)));
}

double Worksheet::excelSerial(double dayCount) {
    // Excel counts 1 January 1900 as day 1 and keeps a 29 February 1900 that never was:
    // from 1 March 1900 on its serials and the day counts agree.
    if (!std::isfinite(dayCount) || dayCount < 2) return -1;
    return dayCount < 61 ? dayCount - 1 : dayCount;
}

void Worksheet::writeDateTime(int row, int column, double dayCount, const CellStyle& style) {
    const bool whole = dayCount == std::floor(dayCount);
    const double serial = excelSerial(dayCount);
    if (serial < 0) {
        const app::FormatSettings& fs = app::FormatSettings::library();
        writeText(row, column, whole ? fs.dateToStr(dayCount) : fs.dateTimeToStr(dayCount));
        return;
    }
    const CellStyle& format = !style.numberFormat.isEmpty() ? style : whole ? kDate : kDateTime;
    if (style.bold && &format != &style) {
        writeNumber(row, column, serial, CellStyle{format.numberFormat, true});
        return;
    }
    writeNumber(row, column, serial, format);
}

void Worksheet::setColumnWidth(int column, double width) {
    const ClassicNumbers numbers;
    book_.check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

void Worksheet::setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    const ClassicNumbers numbers;
    book_.check(worksheet_autofilter(sheet_, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow), lxw_col_t(lastColumn)));
}

}  // namespace korva::spreadsheet
