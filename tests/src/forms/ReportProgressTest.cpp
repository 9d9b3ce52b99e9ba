/*
 * Checks the progress dialog that a long report run shows, and what cancelling it leaves behind.
 * SlowRows sleeps on every row so that generation takes long enough for the dialog to appear. The
 * fixture's hooks do three things: printing goes into a PDF in a temporary directory, the report's
 * before-print step starts a timer, and each dialog shown has its title, labels, timing and rows
 * read recorded before `answer` acts on it. TearDown clears both hooks before the base's TearDown,
 * because they capture the fixture.
 */
#include "src/forms/PreviewFixture.h"

#include "platform/reporting/DBText.h"
#include "platform/reporting/PrinterDevice.h"
#include "src/forms/ReportProgress.h"
#include "src/forms/SlowRows.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using fin080::ReportProgress;
using fin080::test::SlowRows;
using fin080::TF_Preview;
using namespace korva::reporting;

namespace {

// The README's picture of the dialog comes from here: with KORVA_SCREENSHOTS_DIR set
// (scripts/screenshots.sh, under Xvfb), the dialog over the window it stands on.
void picture(QDialog& dialog) {
    const QString dir = qEnvironmentVariable("KORVA_SCREENSHOTS_DIR");
    QWidget* owner = dialog.parentWidget();
    // Nothing is written unless the directory is set and the dialog has a parent window to stand
    // over.
    if (dir.isEmpty() || !owner) return;
    owner->resize(900, 560);
    // Centres the dialog on the owner. For example, a 300×100 dialog over a 900×560 owner has its
    // centre placed at the owner's centre.
    dialog.move(owner->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    // Lets the resize and the move take effect before either window is grabbed.
    QApplication::processEvents();
    QPixmap shot = owner->grab();
    QPainter painter(&shot);
    // The dialog's position inside the owner's picture, where its own grab is painted over it.
    const QPoint at = dialog.geometry().topLeft() - owner->geometry().topLeft();
    painter.drawPixmap(at, dialog.grab());
    painter.setPen(QColor(96, 96, 96));  // no window manager draws its frame
    // A 1-pixel pen draws one pixel past the rectangle's width and height. The -1 keeps a 300×100
    // frame on pixels 0 to 299 and 0 to 99.
    painter.drawRect(QRect(at, dialog.size()).adjusted(0, 0, -1, -1));
    EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("progresso.png"))));
}

class ReportProgressTest : public fin080::test::PreviewTest {
protected:
    // Each row fills a page, so kPages is both the row count and the page count.
    static constexpr int kPages = 60;

    void SetUp() override {
        PreviewTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        for (int i = 1; i <= kPages; ++i) rows_.addRow({i});
        report_.setPipeline(&rows_);
        report_.setMargins(QMarginsF(0, 0, 0, 0));
        report_.detail().setHeight(297);  // a row a page
        report_.detail().add<DBText>("n", "N", Place::at(10, 10));
        // The timer starts when the report starts generating, so shownAfterMs measures the
        // dialog's delay from that moment rather than from the start of the test.
        report_.setBeforePrint([this] { run_.start(); });
        // Printing needs no real printer. Every print goes into file(), and returning true lets
        // the print go ahead.
        PrinterDevice::setSetup([this](QPrinter& printer, bool) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file());
            return true;
        });
        // Each dialog shown is looked at, then answered as `answer` says.
        ReportProgress::setShownHook([this](QDialog& dialog) {
            ++shown;
            title = dialog.windowTitle();
            texts.clear();
            // The labels are collected in findChildren order; the tests expect exactly two.
            for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
            auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("B_Cancelar"));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "Cancelar");
            EXPECT_TRUE(dialog.isModal());
            picture(dialog);
            // Records how far generation had got when the dialog appeared, so a test can check
            // that a cancel stopped it soon after.
            readWhenShown = rows_.read;
            shownAfterMs = run_.elapsed();
            // With no answer set, the dialog is only inspected and left running.
            if (answer) answer(dialog, *cancel);
        });
    }
    void TearDown() override {
        // Both hooks capture `this`, so they are cleared before the fixture goes away.
        ReportProgress::setShownHook({});
        PrinterDevice::setSetup({});
        PreviewTest::TearDown();
    }
    QString file() const { return dir_.filePath(QStringLiteral("relatorio.pdf")); }

    QTemporaryDir dir_;
    SlowRows rows_{{{"N", FieldType::Integer}}};
    Report report_;
    std::function<void(QDialog&, QPushButton&)> answer;
    int shown = 0;
    int readWhenShown = 0;
    qint64 shownAfterMs = 0;
    QElapsedTimer run_;
    QString title;
    QStringList texts;
};

// The ways a user says "stop": the button, Esc, the close box.
const struct {
    const char* how;
    std::function<void(QDialog&, QPushButton&)> cancel;
} kCancels[] = {
    {"Cancelar", [](QDialog&, QPushButton& b) { QTest::mouseClick(&b, Qt::LeftButton); }},
    {"Esc", [](QDialog& d, QPushButton&) { QTest::keyClick(&d, Qt::Key_Escape); }},
    {"close box", [](QDialog& d, QPushButton&) { d.close(); }},
};

TEST_F(ReportProgressTest, ALongPreviewShowsThePagesDoneAndCancelledReturnsToTheForm) {
    rows_.delayMs = 20;  // 1.2 s in all
    for (const auto& c : kCancels) {
        SCOPED_TRACE(c.how);
        shown = 0;
        rows_.read = 0;
        answer = c.cancel;
        TF_Preview window;
        // Replaces the base's modal hook. A cancelled preview should close itself; if it is still
        // open after 5 s, it is closed so the test ends.
        korva::app::Form::setModalHook([&](korva::app::Form& f) {
            // A cancelled preview closes by itself.
            if (!QTest::qWaitFor([&] { return !f.isVisible(); }, 5000)) f.close();
        });
        window.Execute(report_);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(title, "Aguarde");
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0], "Gerando o relatório...");
        EXPECT_TRUE(texts[1].endsWith(QStringLiteral(" páginas prontas"))) << texts[1].toStdString();
        // The dialog must not appear before ReportProgress::kDelayMs has passed since generation
        // began.
        EXPECT_GE(shownAfterMs, ReportProgress::kDelayMs) << "not before half a second";
        // The +1 allows for the row being read when the cancel arrived.
        EXPECT_LE(rows_.read, readWhenShown + 1) << "stopped at the page the cancel came in";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ReportProgressTest, CancellingThePreviewsPrintIntoAFileLeavesNoFileAndThePreviewAsItWas) {
    for (const auto& c : kCancels) {
        SCOPED_TRACE(c.how);
        shown = 0;
        // The first generation runs without delay, so the preview opens without a dialog; only the
        // print that follows is slowed.
        rows_.delayMs = 0;
        answer = c.cancel;
        preview(report_, [&](TF_Preview& p) {
            ASSERT_EQ(p.ppViewer1->pageCount(), kPages);
            EXPECT_EQ(shown, 0) << "a fast report shows no dialog";
            rows_.delayMs = 20;
            rows_.read = 0;
            // Ctrl+P starts the print. The shown hook answers the dialog with this case's cancel
            // while the print is still running.
            key(Qt::Key_P, Qt::ControlModifier);
            EXPECT_EQ(shown, 1);
            EXPECT_LT(rows_.read, kPages);
            EXPECT_FALSE(QFile::exists(file()));
            EXPECT_TRUE(p.isVisible());
            EXPECT_EQ(p.ppViewer1->pageCount(), kPages) << "the preview keeps its pages";
            EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 1 de %1").arg(kPages)) << "back to the page shown";

            // Printed again, fast: the file is written and no dialog shows.
            rows_.delayMs = 0;
            p.B_Imprime->click();
            EXPECT_TRUE(QFile::exists(file()));
            EXPECT_EQ(shown, 1);
            // The file is removed so the next cancel case starts with no file.
            QFile::remove(file());
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Listing hidden files too makes sure no partial or temporary file remains in the directory.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "nothing left behind";
}

// Nobody sees the window: a headless run is never shown a dialog nor stopped.
TEST_F(ReportProgressTest, AWindowNobodySeesShowsNoDialog) {
    rows_.delayMs = 15;
    QWidget hidden;
    {
        // The progress object's window is never shown, so no dialog may appear. The scope ends it
        // before the checks.
        ReportProgress progress(report_, &hidden);
        report_.setDeviceType(DeviceType::Printer);
        report_.print();
    }
    EXPECT_EQ(shown, 0);
    // The run was not stopped: all 60 rows were read.
    EXPECT_EQ(rows_.read, kPages);
    EXPECT_TRUE(QFile::exists(file()));
}

}  // namespace
