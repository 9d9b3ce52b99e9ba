#pragma once

#include "platform/spreadsheet/Worksheet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_format;

namespace korva::app {
class OutputFile;
}

namespace korva::spreadsheet {

// An Excel 2007 workbook (.xlsx) written with libxlsxwriter. The object keeps
// its sheet names from one file to the next; cells exist only while a file is
// written, so every file starts with empty sheets:
//
//     book.setFileName(path);
//     book.begin();
//     book.sheet(0).writeText(0, 0, "Nome");
//     book.save();
//
// The file is written under a temporary name beside the target and renamed into
// place by save() only when complete: a failure anywhere leaves the target as it
// was. In constant-memory mode (the default) each sheet holds one row at a time.
class Workbook {
public:
    Workbook();  // one sheet, under the writer's default name
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int sheetCount() const { return int(names_.size()); }
    QString sheetName(int index) const { return names_.value(index); }
    // Appends a sheet; without a name, the writer's default ("Sheet2", "Sheet3", ...).
    int addSheet(const QString& name = QString());
    // Excel's rules: 1 to 31 characters, none of []:*?/\, no leading or trailing
    // apostrophe, unique without regard to case. A refused name throws Exception.
    void renameSheet(int index, const QString& name);
    // A name the rules accept, made from any text (for names taken from data).
    static QString validSheetName(const QString& text);

    QString fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    bool constantMemory() const { return constantMemory_; }
    void setConstantMemory(bool on) { constantMemory_ = on; }

    // Starts a file at fileName() with the workbook's sheets, all empty.
    void begin();
    bool writing() const { return book_ != nullptr; }
    Worksheet& sheet(int index);
    // Writes the file and puts it in place. Throws Exception on any failure.
    void save();
    // Drops the file being written; the target stays as it was.
    void discard();

private:
    friend class Worksheet;
    lxw_format* format(const CellStyle& style);
    [[noreturn]] void fail(const QString& reason) const;
    void check(int error) const;
    static QString refusal(const QString& name, const QStringList& others);

    QStringList names_;
    QString fileName_;
    bool constantMemory_ = true;

    lxw_workbook* book_ = nullptr;
    std::unique_ptr<app::OutputFile> output_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    QHash<QString, lxw_format*> formats_;
};

}  // namespace korva::spreadsheet
