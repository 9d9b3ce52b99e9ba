#include "platform/spreadsheet/Workbook.h"

#include "platform/spreadsheet/ClassicNumbers.h"

#include "platform/app/Exception.h"
#include "platform/app/OutputFile.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace korva::spreadsheet {
namespace {

constexpr int kMaxSheetName = 31;
const QString kForbidden = QStringLiteral("[]:*?/\\");

int characters(const QString& text) { return int(text.toUcs4().size()); }

bool taken(const QStringList& names, const QString& name, int except = -1) {
    for (int i = 0; i < names.size(); ++i)
        if (i != except && names[i].compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

Workbook::Workbook() { addSheet(); }

Workbook::~Workbook() { discard(); }

int Workbook::addSheet(const QString& name) {
    if (writing()) throw app::Exception(QStringLiteral("Sheets cannot be added while the workbook is written"));
    QString sheetName = name;
    if (sheetName.isEmpty()) {
        int n = sheetCount() + 1;
        while (taken(names_, QStringLiteral("Sheet%1").arg(n))) ++n;
        sheetName = QStringLiteral("Sheet%1").arg(n);
    }
    if (const QString why = refusal(sheetName, names_); !why.isEmpty()) throw app::Exception(why);
    names_ << sheetName;
    return sheetCount() - 1;
}

void Workbook::renameSheet(int index, const QString& name) {
    if (index < 0 || index >= sheetCount()) throw app::Exception(QStringLiteral("The workbook has no sheet %1").arg(index));
    if (writing()) throw app::Exception(QStringLiteral("Sheets cannot be renamed while the workbook is written"));
    QStringList others = names_;
    others.removeAt(index);
    if (const QString why = refusal(name, others); !why.isEmpty()) throw app::Exception(why);
    names_[index] = name;
}

QString Workbook::refusal(const QString& name, const QStringList& others) {
    if (name.isEmpty() || characters(name) > kMaxSheetName)
        return QStringLiteral("The sheet name '%1' must have 1 to %2 characters").arg(name).arg(kMaxSheetName);
    for (const QChar c : name)
        if (kForbidden.contains(c)) return QStringLiteral("The sheet name '%1' may not contain %2").arg(name, kForbidden);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("The sheet name '%1' may not begin or end with an apostrophe").arg(name);
    if (taken(others, name)) return QStringLiteral("The workbook already has a sheet named '%1'").arg(name);
    return QString();
}

QString Workbook::validSheetName(const QString& text) {
    QString name;
    for (const QChar c : text) name += kForbidden.contains(c) ? u'_' : c;
    name = name.simplified();
    while (name.startsWith(u'\'')) name.remove(0, 1);
    // Cut at a whole character, never inside a surrogate pair.
    const QList<uint> codePoints = name.toUcs4();
    if (codePoints.size() > kMaxSheetName) name = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), kMaxSheetName);
    while (name.endsWith(u'\'')) name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet") : name;
}

void Workbook::fail(const QString& reason) const {
    throw app::Exception(QStringLiteral("Cannot write the workbook '%1': %2").arg(fileName_, reason));
}

void Workbook::check(int error) const {
    if (error != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

void Workbook::begin() {
    discard();
    output_ = std::make_unique<app::OutputFile>(fileName_);
    try {
        // The writer creates the file by its name when it closes; until then it
        // keeps each sheet's rows in a temporary file of its own.
        const QByteArray staging = QFile::encodeName(output_->openStaging());
        lxw_workbook_options options{};
        options.constant_memory = constantMemory_ ? LXW_TRUE : LXW_FALSE;
        book_ = workbook_new_opt(staging.constData(), &options);
        if (!book_) fail(QStringLiteral("out of memory"));
        for (const QString& name : std::as_const(names_)) {
            lxw_worksheet* sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
            // A sheet the writer cannot make (no temporary file) is no sheet at all.
            if (!sheet || (constantMemory_ && !sheet->optimize_tmpfile)) fail(QStringLiteral("cannot create the sheet '%1'").arg(name));
            sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(*this, sheet, name)));
        }
    } catch (...) {
        discard();
        throw;
    }
}

Worksheet& Workbook::sheet(int index) {
    if (!writing()) throw app::Exception(QStringLiteral("The workbook '%1' is not being written").arg(fileName_));
    if (index < 0 || index >= int(sheets_.size())) throw app::Exception(QStringLiteral("The workbook has no sheet %1").arg(index));
    return *sheets_[size_t(index)];
}

void Workbook::save() {
    if (!writing()) throw app::Exception(QStringLiteral("The workbook '%1' is not being written").arg(fileName_));
    lxw_workbook* book = book_;
    book_ = nullptr;
    sheets_.clear();
    formats_.clear();
    try {
        {
            const ClassicNumbers numbers;
            check(workbook_close(book));  // frees the workbook in every case
        }
        output_->commit();
    } catch (...) {
        discard();
        throw;
    }
    output_.reset();
}

void Workbook::discard() {
    if (book_) {
        // Frees the sheets with their temporary files; nothing is written.
        lxw_workbook_free(book_);
        book_ = nullptr;
    }
    sheets_.clear();
    formats_.clear();
    output_.reset();  // drops the staging file
}

lxw_format* Workbook::format(const CellStyle& style) {
    if (style.numberFormat.isEmpty() && !style.bold) return nullptr;
    const QString key = (style.bold ? QStringLiteral("b:") : QStringLiteral("n:")) + style.numberFormat;
    auto it = formats_.constFind(key);
    if (it != formats_.constEnd()) return *it;
    lxw_format* f = workbook_add_format(book_);
    if (!f) fail(QStringLiteral("out of memory"));
    if (!style.numberFormat.isEmpty()) format_set_num_format(f, style.numberFormat.toUtf8().constData());
    if (style.bold) format_set_bold(f);
    formats_.insert(key, f);
    return f;
}

}  // namespace korva::spreadsheet
