/*
 * Checks the preview window TF_Preview on a report of 20 one-field rows, four to a page, which
 * gives five pages. SetUp makes process-wide changes: comma as decimal separator, a Desktop that
 * does not beep, printing redirected into a PDF in a temporary directory, and counters for
 * generations (runs) and print setups (printed). TearDown puts each of them back. Each test opens
 * the window through the fixture's preview and acts on it by focus, keys and clicks. The tests
 * check page navigation, zoom, scrolling, printing, shortcuts, errors and added menu actions.
 */
#include "platform/app/Application.h"
#include "platform/app/Desktop.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/PageViewer.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/Report.h"
#include "src/forms/NumEdit.h"
#include "src/forms/PreviewFixture.h"
#include "src/forms/TF_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using fin080::TF_Preview;
using korva::reporting::PageViewer;
using namespace korva::reporting;

namespace {

// Installed as the Desktop instance so that any beep the window makes is silent during the tests.
class QuietDesktop : public korva::app::Desktop {
public:
    void beep() override {}
};

class TF_PreviewTest : public fin080::test::PreviewTest {
protected:
    static constexpr int kPages = 5;

    void SetUp() override {
        PreviewTest::SetUp();
        // The settings are process-wide, so a copy is kept and restored in TearDown.
        saved_ = korva::app::FormatSettings::library();
        // With a comma as decimal separator, the invalid-integer message shows its number as
        // "1,23456789012346E15".
        korva::app::FormatSettings::library().decimalSeparator = u',';
        korva::app::FormatSettings::library().thousandSeparator = u'.';
        korva::app::Desktop::setInstance(std::make_unique<QuietDesktop>());
        ASSERT_TRUE(dir_.isValid());
        // Every print goes into printed.pdf instead of a printer and counts in `printed`.
        PrinterDevice::setSetup([this](QPrinter& printer, bool) {
            ++printed;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir_.filePath(QStringLiteral("printed.pdf")));
            return true;
        });
        // Twenty rows with a detail a quarter of 297 high fit four to a page: 20 / 4 = 5 pages, as
        // kPages says.
        for (int i = 1; i <= kPages * 4; ++i) data_.addRow({i});
        report_.setPipeline(&data_);
        report_.setMargins(QMarginsF(0, 0, 0, 0));
        report_.detail().setHeight(297.0 / 4);
        report_.detail().add<DBText>("n", "N", Place::at(10, 10));
        // `runs` counts generations: one per showing, plus one per print or regeneration.
        report_.setBeforePrint([this] { ++runs; });
    }
    void TearDown() override {
        korva::app::FormatSettings::library() = saved_;
        korva::app::Desktop::setInstance(nullptr);
        PrinterDevice::setSetup({});
        PreviewTest::TearDown();
    }

    // Declaring preview here hides the base's two-argument form, so the base is called by its
    // qualified name.
    void preview(const std::function<void(TF_Preview&)>& act) { PreviewTest::preview(report_, act); }

    korva::app::FormatSettings saved_;
    QTemporaryDir dir_;
    MemoryPipeline data_{{{"N", FieldType::Integer}}};
    Report report_;
    int runs = 0;
    int printed = 0;
};

TEST_F(TF_PreviewTest, OpensOnTheFirstPageRenderedOnceEvenWhenTheFocusComesBack) {
    preview([&](TF_Preview& p) {
        EXPECT_EQ(p.windowTitle(), "Visualização");
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_EQ(p.ppViewer1->pageCount(), kPages);
        EXPECT_EQ(p.NumEdit1->Value(), 1);
        EXPECT_EQ(p.L_Status->text(), "Página 1 de 5");
        EXPECT_EQ(p.AdrockComboBox1->currentText(), "Largura da Página");
        EXPECT_EQ(p.ppViewer1->zoomSetting(), PageViewer::PageWidth);

        // Moving the focus away from the page field and back must not generate the report again;
        // runs stays 1.
        p.AdrockComboBox1->setFocus();
        QCoreApplication::processEvents();
        p.NumEdit1->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_EQ(runs, 1);
    });
    EXPECT_EQ(runs, 1);
    // Each showing renders once more.
    preview([&](TF_Preview&) {});
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(TF_PreviewTest, TypedPageAndNavigationButtonsKeepFieldAndViewerTogether) {
    preview([&](TF_Preview& p) {
        // The field opens with its number selected, so typing 3 and pressing Return goes to page
        // 3.
        key(Qt::Key_3);  // the whole number is selected, so the digit replaces it
        key(Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 3);

        // Starting from page 3: next goes to 4, previous back to 3, last to 5. Next on the last
        // page stays on 5, first goes to 1, and previous on the first page stays on 1.
        struct {
            QToolButton* button;
            int page;
        } steps[] = {{p.SpeedButton5, 4}, {p.SpeedButton4, 3}, {p.SpeedButton6, kPages}, {p.SpeedButton5, kPages},
                     {p.SpeedButton3, 1}, {p.SpeedButton4, 1}};
        for (const auto& step : steps) {
            step.button->click();
            EXPECT_EQ(p.ppViewer1->absolutePageNo(), step.page);
            EXPECT_EQ(p.NumEdit1->Value(), step.page);
            EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página %1 de 5").arg(step.page));
            EXPECT_TRUE(p.NumEdit1->hasFocus());  // the buttons never take the focus
        }

        // A page beyond the report shows the last one, and the field says so.
        p.NumEdit1->selectAll();
        // Typing 99 asks for a page past the last; the viewer shows page 5 and the field is set
        // back to 5.
        key(Qt::Key_9);
        key(Qt::Key_9);
        key(Qt::Key_Enter);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), kPages);
        EXPECT_EQ(p.NumEdit1->Value(), kPages);

        // Leaving the field goes to the page it holds.
        p.NumEdit1->selectAll();
        key(Qt::Key_2);
        // The focus leaving the field commits the page it holds, with no Return needed.
        p.AdrockComboBox1->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A long report: the page field takes four digits, and Ctrl+A selects what it holds.
TEST_F(TF_PreviewTest, ThePageFieldTakesAsManyDigitsAsThePageCountHas) {
    // Each row now takes a page, so 1234 rows make 1234 pages.
    report_.detail().setHeight(297);  // one row a page
    for (int i = kPages * 4 + 1; i <= 1234; ++i) data_.addRow({i});
    preview([&](TF_Preview& p) {
        ASSERT_EQ(p.ppViewer1->pageCount(), 1234);
        // After a stray digit, Ctrl+A selects the field so that 1234 replaces it; the field
        // accepts all four digits.
        key(Qt::Key_5);
        key(Qt::Key_A, Qt::ControlModifier);
        for (int k : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) key(k);
        EXPECT_EQ(p.NumEdit1->text(), "1234");
        key(Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1234);
        EXPECT_EQ(p.L_Status->text(), "Página 1234 de 1234");
        // Widening the field for four digits must leave Panel2 at least 100 pixels beyond the
        // field for the paging buttons.
        EXPECT_GE(p.Panel2->width(), p.NumEdit1->width() + 4 * 25) << "the paging buttons keep their room";
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(TF_PreviewTest, PrintingToAFileSaysWhereItWent) {
    preview([&](TF_Preview& p) {
        p.B_Imprime->click();
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Arquivo gravado em %1").arg(dir_.filePath(QStringLiteral("printed.pdf"))));
    });
    EXPECT_EQ(printed, 1);
}

TEST_F(TF_PreviewTest, PageDownAndPageUpFlipPagesAtTheEdges) {
    preview([&](TF_Preview& p) {
        QScrollBar* v = p.ppViewer1->verticalScrollBar();
        // Fitting the page width makes the page taller than the window, so there is room to scroll
        // more than one PageDown.
        ASSERT_GT(v->maximum(), 10 * v->singleStep());  // page width: the page is taller than the window

        key(Qt::Key_PageDown);
        // Within a page, PageDown moves ten single steps of the scroll bar.
        EXPECT_EQ(v->value(), 10 * v->singleStep());
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        key(Qt::Key_End);
        EXPECT_EQ(v->value(), v->maximum());
        // A PageDown at the bottom of a page goes to the next page and scrolls back to its top.
        key(Qt::Key_PageDown);  // at the bottom: the top of the next page
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(p.NumEdit1->Value(), 2);

        key(Qt::Key_PageUp);  // at the top: the bottom of the previous page
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(v->value(), v->maximum());
        key(Qt::Key_PageUp);
        // Back within a page, PageUp moves ten single steps up, and Up and Down move one.
        EXPECT_EQ(v->value(), v->maximum() - 10 * v->singleStep());
        key(Qt::Key_Up);
        EXPECT_EQ(v->value(), v->maximum() - 11 * v->singleStep());
        key(Qt::Key_Down);
        EXPECT_EQ(v->value(), v->maximum() - 10 * v->singleStep());
        key(Qt::Key_Home);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
    });
}

TEST_F(TF_PreviewTest, CtrlEndShowsTheLastPageAndEndAloneScrollsToTheBottom) {
    preview([&](TF_Preview& p) {
        QScrollBar* v = p.ppViewer1->verticalScrollBar();
        key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), kPages);
        EXPECT_EQ(v->value(), 0);
        key(Qt::Key_End);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), kPages);
        EXPECT_EQ(v->value(), v->maximum());
        key(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        // With Shift added, Ctrl+End no longer goes to the last page; it works as a plain End.
        key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);  // not Ctrl alone: just the bottom
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(v->value(), v->maximum());

        // At 150% the page is wider than the window, so the horizontal scroll bar has a range for
        // Right and Left.
        p.ppViewer1->setZoomPercentage(150);  // wider than the window
        QScrollBar* h = p.ppViewer1->horizontalScrollBar();
        ASSERT_GT(h->maximum(), 0);
        key(Qt::Key_Right);
        EXPECT_EQ(h->value(), h->singleStep());
        key(Qt::Key_Left);
        EXPECT_EQ(h->value(), 0);
    });
}

TEST_F(TF_PreviewTest, ZoomListSettingsAndTheirEqualPairs) {
    preview([&](TF_Preview& p) {
        // Pixels per millimetre: the logical DPI divided by 25.4 mm per inch. At 96 dpi this is
        // about 3.78, the scale expected at 100%.
        const double dpmm = p.ppViewer1->logicalDpiX() / 25.4;
        const QStringList items{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%", "100%", "150%"};
        ASSERT_EQ(p.AdrockComboBox1->count(), items.size());
        std::map<QString, double> scales;
        // The items are set in reverse order, so the last one set is index 0, page width. That
        // leaves the window on the setting checked at the end.
        for (int i = items.size() - 1; i >= 0; --i) {
            EXPECT_EQ(p.AdrockComboBox1->itemText(i), items[i]);
            p.AdrockComboBox1->setFocus();
            p.AdrockComboBox1->setCurrentIndex(i);
            QCoreApplication::processEvents();
            EXPECT_TRUE(p.NumEdit1->hasFocus()) << items[i].toStdString();  // the focus goes back to the page field
            scales[items[i]] = p.ppViewer1->scale();
        }
        EXPECT_DOUBLE_EQ(scales["Tamanho Normal"], scales["100%"]);
        EXPECT_DOUBLE_EQ(scales["100%"], dpmm);
        EXPECT_DOUBLE_EQ(scales["10%"], 0.1 * dpmm);
        EXPECT_DOUBLE_EQ(scales["150%"], 1.5 * dpmm);
        // Page width fits 210 mm into the viewport less 60 pixels. For example, a 900-pixel
        // viewport gives 840 / 210 = 4 pixels per mm.
        EXPECT_DOUBLE_EQ(scales["Largura da Página"], (p.ppViewer1->viewport()->width() - 60) / 210.0);
        EXPECT_LT(scales["Página Inteira"], scales["Largura da Página"]);
        EXPECT_EQ(p.ppViewer1->zoomSetting(), PageViewer::PageWidth);
    });
    // Changing the zoom does not generate the report again.
    EXPECT_EQ(runs, 1);
}

TEST_F(TF_PreviewTest, EscClosesThePreview) {
    bool stillOpen = true;
    preview([&](TF_Preview& p) {
        key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        stillOpen = p.isVisible();
    });
    EXPECT_FALSE(stillOpen);
}

TEST_F(TF_PreviewTest, CtrlPPrintsTheReportAgainOnThePrinter) {
    preview([&](TF_Preview& p) {
        key(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(printed, 1);
        // Ctrl+P runs the report again on the printer, through its before-print step, while the
        // preview keeps its five pages.
        EXPECT_EQ(runs, 2);  // a new print run, before-print step included
        EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("printed.pdf"))));
        EXPECT_EQ(p.ppViewer1->pageCount(), kPages);
        p.B_Imprime->click();
        EXPECT_EQ(printed, 2);
    });
}

TEST_F(TF_PreviewTest, MenuShortcutsMoveTheFocusFromAnywhere) {
    preview([&](TF_Preview& p) {
        // Ctrl+Z would be the page field's undo, but the menu's shortcut takes it and moves the
        // focus to the zoom list.
        key(Qt::Key_Z, Qt::ControlModifier);  // the page field's own undo key still reaches the menu
        EXPECT_TRUE(p.AdrockComboBox1->hasFocus());
        key(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(p.NumEdit1->hasFocus());
        EXPECT_EQ(p.PopupMenu1->actions().size(), 7);
    });
}

TEST_F(TF_PreviewTest, AFieldValueThatIsNoWholeNumberIsReportedAndTheWindowStays) {
    preview([&](TF_Preview& p) {
        // Sixteen digits are more than an int holds. The message shows the value in exponent form
        // with the comma set in SetUp, and the window stays on page 1.
        p.NumEdit1->setText(QStringLiteral("1234567890123456"));
        key(Qt::Key_Return);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], "'1,23456789012346E15' is not a valid integer value");
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
    });
}

TEST_F(TF_PreviewTest, AFailureWhileGeneratingIsReportedAndTheWindowStaysOpen) {
    // An exception thrown in the before-print step goes to the application's handler. The window
    // stays open with no pages.
    report_.setBeforePrint([] { throw korva::app::Exception("ORA-00942: table or view does not exist"); });
    preview([&](TF_Preview& p) {
        EXPECT_EQ(errors, QStringList({"ORA-00942: table or view does not exist"}));
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(p.ppViewer1->pageCount(), 0);
    });
}

}  // namespace

namespace {

TEST_F(TF_PreviewTest, AReportsActionsGoBeforeSairAndMakeThePagesAgain) {
    preview([&](TF_Preview& p) {
        // The action adds 8 rows and regenerates: 28 rows at four a page make 7 pages, which is
        // kPages + 2.
        QAction* more = p.addReportAction(QStringLiteral("Mais páginas"), [&] {
            for (int i = 1; i <= 8; ++i) data_.addRow({100 + i});
            p.regenera();
        });
        // An action with an empty callback: triggering it must not generate the report again.
        QAction* silent = p.addReportAction(QStringLiteral("Sem efeito"), {});
        const QList<QAction*> menu = p.PopupMenu1->actions();
        const qsizetype sair = menu.indexOf(p.Sair1);
        // At least four entries must come before Sair: the separator, the two added actions and
        // the separator before them.
        ASSERT_GE(sair, 4);
        EXPECT_EQ(menu[sair - 1], p.SeparadorSair);
        EXPECT_EQ(menu[sair - 2], silent);
        EXPECT_EQ(menu[sair - 3], more);
        EXPECT_TRUE(menu[sair - 4]->isSeparator()) << "the report's actions are a group of their own";
        EXPECT_EQ(menu[sair - 5], p.Localizar1);

        p.ppViewer1->gotoPage(3);
        silent->trigger();
        EXPECT_EQ(runs, 1);
        more->trigger();
        EXPECT_EQ(runs, 2) << "made once more";
        EXPECT_EQ(p.ppViewer1->pageCount(), kPages + 2);
        // The last word of the status line is the page count.
        EXPECT_EQ(p.L_Status->text().section(u' ', -1), QString::number(kPages + 2));
        // The focus coming back to the page field makes nothing more.
        p.AdrockComboBox1->setFocus();
        QCoreApplication::processEvents();
        p.NumEdit1->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 2);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
