#include "platform/spreadsheet/Workbook.h"

#include "platform/app/Exception.h"
#include "platform/app/OleDate.h"
#include "platform/app/OutputFile.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <string>

using korva::app::Exception;
using korva::app::OleDate;
using korva::app::OutputFile;
using korva::spreadsheet::CellStyle;
using korva::spreadsheet::Workbook;
using korva::spreadsheet::Worksheet;
using korva::test::readXlsx;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override { OutputFile::setFaultHook({}); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Every name in the folder, hidden ones too: a temporary left behind shows here.
    QStringList names() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir_;
};

TEST_F(WorkbookTest, SheetNamesFollowExcelsRules) {
    Workbook book;
    EXPECT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.sheetName(0), "Sheet1");
    book.addSheet();
    book.renameSheet(0, QStringLiteral("Relatório"));
    book.addSheet();
    EXPECT_EQ(book.sheetName(1), "Sheet2");
    EXPECT_EQ(book.sheetName(2), "Sheet3");
    book.renameSheet(0, QStringLiteral("Relatório"));  // its own name again

    const QString refused[] = {QString(), QString(32, u'x'), "a/b", "a[1]", "x:y", "a*", "b?", "c\\d", "'inicio", "fim'",
                               "sheet3"};
    for (const QString& name : refused) EXPECT_THROW(book.renameSheet(1, name), Exception) << name.toStdString();
    EXPECT_EQ(book.sheetName(1), "Sheet2");
    EXPECT_NO_THROW(book.renameSheet(1, QString(31, u'é')));

    EXPECT_EQ(Workbook::validSheetName("Títulos à Receber"), "Títulos à Receber");
    EXPECT_EQ(Workbook::validSheetName("A/B: [c]"), "A_B_ _c_");
    EXPECT_EQ(Workbook::validSheetName("'x'"), "x");
    EXPECT_EQ(Workbook::validSheetName(QString(40, u'z')).size(), 31);
    EXPECT_EQ(Workbook::validSheetName("  "), "Sheet");
}

TEST_F(WorkbookTest, CellsReadBackWithTheirTypesAndFormats) {
    Workbook book;
    book.addSheet(QStringLiteral("Segunda"));
    book.setFileName(path("tipos.xlsx"));
    book.begin();
    Worksheet& s = book.sheet(0);
    s.writeText(0, 0, QStringLiteral("Razão Social — ação"));
    s.writeNumber(0, 1, 1234.56);
    s.writeNumber(0, 2, 42);
    s.writeNumber(0, 3, -1234.5, CellStyle{"#,##0.00", true});
    s.writeDateTime(1, 0, OleDate::fromYmd(2024, 6, 28));
    s.writeDateTime(1, 1, OleDate::fromYmd(2024, 6, 28, 14, 30, 15));
    s.writeDateTime(1, 2, OleDate::fromYmd(1900, 1, 1));   // Excel's day 1
    s.writeDateTime(1, 3, OleDate::fromYmd(1900, 2, 28));  // before its phantom 29 February
    s.writeDateTime(1, 4, OleDate::fromYmd(1900, 3, 1));
    s.writeDateTime(1, 5, OleDate::fromYmd(1850, 5, 17));  // no such date in Excel
    s.writeDateTime(1, 6, OleDate::fromYmd(9999, 12, 31));
    s.writeText(2, 0, QString());  // an empty text is an empty cell
    s.writeText(2, 1, QStringLiteral("tab\there"));
    s.setColumnWidth(0, 25.5);  // after the rows: the writer still places it
    book.sheet(1).writeText(3, 2, QStringLiteral("outra"));
    book.save();
    EXPECT_FALSE(book.writing());
    EXPECT_EQ(names(), QStringList{"tipos.xlsx"});

    const auto sheets = readXlsx(path("tipos.xlsx"));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Sheet1");
    EXPECT_EQ(sheets[1].name, "Segunda");
    const auto& c = sheets[0];
    EXPECT_EQ(c.at(0, 0)->value.toString(), QStringLiteral("Razão Social — ação"));
    EXPECT_EQ(c.at(0, 1)->type, "n");
    EXPECT_DOUBLE_EQ(c.at(0, 1)->value.toDouble(), 1234.56);
    EXPECT_TRUE(c.at(0, 2)->integer);
    EXPECT_EQ(c.at(0, 2)->value.toInt(), 42);
    EXPECT_EQ(c.at(0, 3)->format, "#,##0.00");
    EXPECT_TRUE(c.at(0, 3)->bold);
    EXPECT_FALSE(c.at(0, 1)->bold);

    struct DateCase {
        int col;
        const char* format;
        double serial;
    } dates[] = {{0, "dd/mm/yyyy", 45471}, {1, "dd/mm/yyyy hh:mm:ss", 45471 + (14 * 3600 + 30 * 60 + 15) / 86400.0},
                 {2, "dd/mm/yyyy", 1},     {3, "dd/mm/yyyy", 59},
                 {4, "dd/mm/yyyy", 61},    {6, "dd/mm/yyyy", 2958465}};
    for (const DateCase& d : dates) {
        const auto* cell = c.at(1, d.col);
        ASSERT_NE(cell, nullptr) << d.col;
        EXPECT_EQ(cell->type, "d") << d.col;
        EXPECT_EQ(cell->format, d.format) << d.col;
        EXPECT_NEAR(cell->value.toDouble(), d.serial, 1e-6) << d.col;
    }
    EXPECT_EQ(c.at(1, 5)->type, "s");
    EXPECT_EQ(c.at(1, 5)->value.toString(), "17/05/1850");
    EXPECT_EQ(c.at(2, 0), nullptr);
    EXPECT_EQ(c.at(2, 1)->value.toString(), QStringLiteral("tab\there"));
    EXPECT_NEAR(c.widths.value(0), 25.5, korva::test::kWidthTolerance);
    EXPECT_EQ(sheets[1].at(3, 2)->value.toString(), "outra");
}

TEST_F(WorkbookTest, EveryFileStartsWithEmptySheets) {
    Workbook book;
    book.setFileName(path("a.xlsx"));
    book.begin();
    book.sheet(0).writeText(5, 5, QStringLiteral("primeiro"));
    book.save();
    book.setFileName(path("b.xlsx"));
    book.begin();
    book.sheet(0).writeText(0, 0, QStringLiteral("segundo"));
    book.save();
    const auto b = readXlsx(path("b.xlsx"));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].cells.size(), 1);
    EXPECT_EQ(b[0].at(0, 0)->value.toString(), "segundo");
}

// A write the writer refuses (a row before the current one, a text longer than a
// cell holds) fails the file: the target stays as it was and nothing is left behind.
TEST_F(WorkbookTest, RefusedWritesAndFailedStepsLeaveTheTargetAsItWas) {
    const QString target = path("relatorio.xlsx");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("versão anterior");
    }
    const std::function<void(Worksheet&)> refusals[] = {
        [](Worksheet& s) {
            s.writeNumber(5, 0, 1);
            s.writeNumber(2, 0, 1);
        },
        [](Worksheet& s) { s.writeText(0, 0, QString(40000, u'x')); },
        [](Worksheet& s) { s.writeNumber(1048576, 0, 1); },
    };
    int n = 0;
    for (const auto& refusal : refusals) {
        Workbook book;
        book.setFileName(target);
        book.begin();
        try {
            refusal(book.sheet(0));
            ADD_FAILURE() << "case " << n << " was accepted";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
        }
        book.discard();
        EXPECT_EQ(contents(target), "versão anterior") << n;
        EXPECT_EQ(names(), QStringList{"relatorio.xlsx"}) << n;
        ++n;
    }

    for (const OutputFile::Step step :
         {OutputFile::Step::Open, OutputFile::Step::Sync, OutputFile::Step::Close, OutputFile::Step::Rename}) {
        OutputFile::setFaultHook([step](OutputFile::Step s) { return s == step ? ENOSPC : 0; });
        Workbook book;
        book.setFileName(target);
        try {
            book.begin();
            book.sheet(0).writeText(0, 0, QStringLiteral("novo"));
            book.save();
            ADD_FAILURE() << "step " << int(step) << " did not fail";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << e.message().toStdString();
        }
        OutputFile::setFaultHook({});
        EXPECT_FALSE(book.writing());
        EXPECT_EQ(contents(target), "versão anterior") << int(step);
        EXPECT_EQ(names(), QStringList{"relatorio.xlsx"}) << int(step);
    }

    Workbook missing;
    missing.setFileName(path("nao-existe/relatorio.xlsx"));
    EXPECT_THROW(missing.begin(), Exception);
    EXPECT_THROW(missing.save(), Exception) << "nothing is being written";
}

// A sheet the writer abandons keeps no temporary file open.
TEST_F(WorkbookTest, AbandonedWorkbooksCloseTheirTemporaryFiles) {
    auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size(); };
    const qsizetype before = openFiles();
    for (int i = 0; i < 20; ++i) {
        Workbook book;
        book.addSheet();
        book.setFileName(path("x.xlsx"));
        book.begin();
        book.sheet(0).writeNumber(0, 0, i);
    }
    EXPECT_EQ(openFiles(), before);
    EXPECT_TRUE(names().isEmpty());
}

// A program running under a decimal-comma locale (a Brazilian workstation, or
// korva-host's default) still writes numbers a spreadsheet program reads.
TEST_F(WorkbookTest, NumbersAreWrittenTheSameUnderADecimalCommaLocale) {
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    if (!setlocale(LC_NUMERIC, "pt_BR.UTF-8")) GTEST_SKIP() << "no pt_BR.UTF-8 locale on this machine";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the locale is in force";
    Workbook book;
    book.setFileName(path("virgula.xlsx"));
    book.begin();
    Worksheet& s = book.sheet(0);
    s.writeNumber(0, 0, 59269.15);
    s.writeNumber(1, 0, -0.5, CellStyle{"#,##0.00", false});
    s.setColumnWidth(0, 12.5);
    book.save();
    setlocale(LC_NUMERIC, previous.c_str());
    const auto sheets = readXlsx(path("virgula.xlsx"));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].at(0, 0)->value.toDouble(), 59269.15);
    EXPECT_EQ(sheets[0].at(1, 0)->value.toDouble(), -0.5);
}

}  // namespace
