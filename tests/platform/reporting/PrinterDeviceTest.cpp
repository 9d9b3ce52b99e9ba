/*
 * Tests printing through the printer device by installing a setup hook that answers the print
 * dialog. The hook is set with PrinterDevice::setSetup and cleared in TearDown. It points the
 * QPrinter at a PDF file in a temporary directory, may choose a page range, and returns whether
 * the dialog was accepted; pdfinfo then counts the pages printed. Counters record how many dialogs
 * were shown and how many runs began, so a cancelled dialog can be told apart from a run that
 * printed nothing.
 */
#include "platform/reporting/DBText.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/Report.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva::reporting;

namespace {

class PrinterDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (int i = 1; i <= 100; ++i) data_.addRow({i});
        report_.setPipeline(&data_);
        report_.detail().setHeight(10);  // 28 lines a page: 4 pages
        report_.detail().add<DBText>("n", "N", Place::at(0, 0));
        // The before-print step counts runs, showing whether a cancelled dialog stopped the run
        // before it began.
        report_.setBeforePrint([this] { ++runs_; });
        report_.setDeviceType(DeviceType::Printer);
    }
    // Clearing the hook keeps one test's answer from reaching the next test.
    void TearDown() override { PrinterDevice::setSetup({}); }

    // The printer prints into a PDF file, so the test can count the pages printed.
    void answerDialog(bool accept, int from = 0, int to = 0) {
        // The hook receives the printer and whether the dialog is to be shown; adding the bool
        // counts only the calls that asked for the dialog.
        PrinterDevice::setSetup([=, this](QPrinter& printer, bool showPrintDialog) {
            dialogs_ += showPrintDialog;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output());
            // A from of 0 sets no range, so every page prints.
            if (from) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
            }
            return accept;
        });
    }
    QString output() const { return dir_.filePath(QStringLiteral("printed.pdf")); }
    // Returns 0 when pdfinfo finds no file or prints no page count, because the pattern then does
    // not match.
    int printedPages() const {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {output()});
        p.waitForFinished(30000);
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    QTemporaryDir dir_;
    MemoryPipeline data_{{{"N", FieldType::Integer}}};
    Report report_;
    int runs_ = 0;
    int dialogs_ = 0;
};

TEST_F(PrinterDeviceTest, PrintsThePageRangeChosenInTheDialog) {
    answerDialog(true, 2, 3);
    report_.print();
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(runs_, 1);
    // The range 2 to 3 selects two of the four pages.
    EXPECT_EQ(printedPages(), 2);
}

TEST_F(PrinterDeviceTest, WithoutTheDialogEveryPagePrints) {
    answerDialog(true);
    report_.setShowPrintDialog(false);
    report_.print();
    // The hook still runs but is told not to show the dialog, so the counter stays at 0.
    EXPECT_EQ(dialogs_, 0);
    EXPECT_EQ(printedPages(), 4);
}

// Printing to a file: the dialog offers the report's own name, the file carries
// it as its title, and the device says which file it wrote.
TEST_F(PrinterDeviceTest, AFileTakesTheReportsOwnName) {
    report_.setFileTitle(QStringLiteral("Resultado Financeiro"));
    QString offered;
    PrinterDevice::setSetup([&](QPrinter& printer, bool) {
        // The name captured here is what the dialog would offer for the file: the report's file
        // title.
        offered = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output());
        return true;
    });
    PrinterDevice printer;
    report_.printTo(printer);
    EXPECT_EQ(offered, "Resultado Financeiro");
    // writtenFile reports the output path the setup chose.
    EXPECT_EQ(printer.writtenFile(), output());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {output()});
    info.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Title:\\s+Resultado Financeiro\\n"))));

    // Without a title of its own the report offers its document name.
    Report plain;
    EXPECT_EQ(plain.fileTitle(), "Report");
}

TEST_F(PrinterDeviceTest, CancellingTheDialogPrintsNothingAndRunsNothing) {
    answerDialog(false);
    report_.print();
    EXPECT_EQ(dialogs_, 1);
    // Cancelling stops the run before the before-print step, so no run is counted and no file
    // appears.
    EXPECT_EQ(runs_, 0);
    EXPECT_FALSE(QFile::exists(output()));
    PrinterDevice printer;
    // A fresh device meets the same declining hook, so it writes nothing and leaves writtenFile
    // empty.
    report_.printTo(printer);
    EXPECT_EQ(printer.writtenFile(), QString()) << "nothing written, nothing to tell";
}

}  // namespace
