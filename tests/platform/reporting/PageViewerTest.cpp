/*
 * Tests the on-screen page viewer that a report renders into. The fixture builds a 100-row integer
 * pipeline with a detail band a quarter of an A4 page high, so a print run makes 25 pages, and
 * attaches the viewer to the report. The tests print to the screen and then check the page count
 * and status messages, that paging stays within the pages, how zoom settings become a pixel scale,
 * the scroll ranges, the pixels painted for a page, and that either the report or the viewer may
 * be destroyed first.
 */
#include "platform/reporting/DBText.h"
#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/PageViewer.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Shape.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace korva::reporting;

namespace {

class PageViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 100; ++i) data_.addRow({i});
        report_.setPipeline(&data_);
        // With zero margins the whole 297 mm page is body, so the detail height below divides it
        // exactly: 100 rows at four a page make 25 pages.
        report_.setMargins(QMarginsF(0, 0, 0, 0));
        report_.detail().setHeight(297.0 / 4);  // four lines a page
        report_.detail().add<DBText>("n", "N", Place::at(5, 0));
        viewer_.resize(800, 600);
        // Attaching the viewer makes it the report's screen device, so a Screen run or
        // printToDevices renders into it.
        viewer_.setReport(&report_);
    }

    MemoryPipeline data_{{{"N", FieldType::Integer}}};
    Report report_;
    PageViewer viewer_;
};

TEST_F(PageViewerTest, APrintRunOnTheScreenRendersIntoTheViewer) {
    QSignalSpy pageChanged(&viewer_, &PageViewer::pageChanged);
    QStringList statuses;
    // Status texts are gathered as they change, so both the first "generating" message and the
    // final page message can be checked.
    QObject::connect(&viewer_, &PageViewer::statusChanged, [&] { statuses << viewer_.statusText(); });
    // Before any run there is no page, so the page number is 0.
    EXPECT_EQ(viewer_.absolutePageNo(), 0);

    report_.setDeviceType(DeviceType::Screen);
    report_.print();

    // The run opens its result at page 1 and signals pageChanged once, not once per generated
    // page.
    EXPECT_EQ(viewer_.pageCount(), 25);
    EXPECT_EQ(viewer_.absolutePageNo(), 1);
    EXPECT_EQ(pageChanged.count(), 1);
    EXPECT_EQ(statuses.first(), "Gerando página 1...");
    EXPECT_EQ(statuses.last(), "Página 1 de 25");
    // One "Gerando página n..." message for each of the 25 pages, plus the final "Página 1 de 25",
    // makes 26.
    EXPECT_EQ(statuses.size(), 26);
}

TEST_F(PageViewerTest, PagingStaysWithinThePages) {
    // printToDevices fills the viewer without a device type being set, so all 25 pages are there
    // to page through.
    report_.printToDevices();
    // The spy is made after the run, so it counts only the paging steps.
    QSignalSpy pageChanged(&viewer_, &PageViewer::pageChanged);
    struct Step {
        std::function<void()> action;
        int page;
    };
    // Each step pairs an action with the page it must land on. Moves past either end, and the
    // targets 99 and -4, are clamped to 25 or 1.
    const std::vector<Step> steps{
        {[&] { viewer_.gotoPage(3); }, 3},   {[&] { viewer_.nextPage(); }, 4},  {[&] { viewer_.priorPage(); }, 3},
        {[&] { viewer_.lastPage(); }, 25},   {[&] { viewer_.nextPage(); }, 25}, {[&] { viewer_.gotoPage(99); }, 25},
        {[&] { viewer_.firstPage(); }, 1},   {[&] { viewer_.priorPage(); }, 1}, {[&] { viewer_.gotoPage(-4); }, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].action();
        EXPECT_EQ(viewer_.absolutePageNo(), steps[i].page) << "step " << i;
    }
    EXPECT_EQ(pageChanged.count(), int(steps.size()));  // also when the page stays, so a page field resyncs
    // The status follows the page the last step landed on.
    EXPECT_EQ(viewer_.statusText(), "Página 1 de 25");
}

TEST_F(PageViewerTest, ZoomSettingsScaleThePage) {
    // dpmm is the logical pixels per millimetre, so at 100% one millimetre of paper spans dpmm
    // pixels.
    const double dpmm = viewer_.logicalDpiX() / 25.4;
    const QSize client = viewer_.viewport()->size();
    // PageWidth fits the 210 mm A4 width into the viewport less 60 pixels, which is 30 on each
    // side; the paint test finds the page 30 pixels in.
    const double byWidth = (client.width() - 60) / 210.0;

    viewer_.setZoomSetting(PageViewer::PageWidth);
    EXPECT_DOUBLE_EQ(viewer_.scale(), byWidth);
    viewer_.setZoomSetting(PageViewer::WholePage);
    // WholePage takes the smaller of the width fit and the height fit, so the full 297 mm height
    // is also visible.
    EXPECT_DOUBLE_EQ(viewer_.scale(), std::min(byWidth, (viewer_.viewport()->height() - 60) / 297.0));
    // Any percentage switches the setting to Percentage, and 150 gives 1.5 times dpmm.
    viewer_.setZoomPercentage(150);
    EXPECT_EQ(viewer_.zoomSetting(), PageViewer::Percentage);
    EXPECT_DOUBLE_EQ(viewer_.scale(), 1.5 * dpmm);
    viewer_.setZoomPercentage(100);
    EXPECT_DOUBLE_EQ(viewer_.scale(), dpmm);
}

TEST_F(PageViewerTest, TheScrollRangesCoverThePageAndItsDeadSpace) {
    viewer_.setZoomPercentage(100);
    QScrollBar* v = viewer_.verticalScrollBar();
    // The content is the page height in pixels, rounded up, plus dead space above and below. At 96
    // dpi, for example, 100% is about 3.78 px/mm, so the page is ceil(1122.5) = 1123 pixels.
    const int content = int(std::ceil(297 * viewer_.scale())) + 2 * viewer_.deadSpace();
    EXPECT_EQ(v->maximum(), content - viewer_.viewport()->height());  // the bottom position
    // A positive single step means the arrow keys actually scroll.
    EXPECT_GT(v->singleStep(), 0);

    viewer_.setZoomSetting(PageViewer::WholePage);
    // At WholePage the page fits the viewport, so both ranges collapse to zero.
    EXPECT_EQ(v->maximum(), 0);
    EXPECT_EQ(viewer_.horizontalScrollBar()->maximum(), 0);
}

TEST_F(PageViewerTest, PaintsThePageAtItsZoomInsideTheDeadSpace) {
    // A separate report with no margins and a black 20 mm square at (10, 10) in its header; the
    // viewer switches to it.
    Report boxed;
    boxed.setMargins(QMarginsF(0, 0, 0, 0));
    boxed.header().add<Shape>("square", QRectF(10, 10, 20, 20), 0, QColor(Qt::black));
    viewer_.setReport(&boxed);
    viewer_.setZoomPercentage(100);
    boxed.printToDevices();

    const QImage shot = viewer_.viewport()->grab().toImage();
    const double s = viewer_.scale();
    // Maps a point on the page in millimetres to a viewport pixel: a 30-pixel offset plus
    // millimetres times the scale. (20, 20) lies inside the square, which spans 10 to 30 mm.
    auto pixel = [&](double xMm, double yMm) { return shot.pixelColor(int(30 + xMm * s), int(30 + yMm * s)); };
    EXPECT_EQ(pixel(20, 20).rgb(), QColor(Qt::black).rgb());
    // (5, 5) is on the paper but outside the square, so it shows the Base colour.
    EXPECT_EQ(pixel(5, 5).rgb(), viewer_.palette().color(QPalette::Base).rgb());
    // Pixel (10, 10) falls in the 30-pixel band around the page, which is painted Dark.
    EXPECT_EQ(shot.pixelColor(10, 10).rgb(), viewer_.palette().color(QPalette::Dark).rgb());
}

TEST_F(PageViewerTest, ReportAndViewerMayGoInEitherOrder) {
    {
        auto report = std::make_unique<Report>();
        PageViewer viewer;
        viewer.setReport(report.get());
        EXPECT_EQ(report->screenDevice(), &viewer);
        // Destroying the report detaches it from the viewer, whose report becomes null, so a later
        // print has nothing to do.
        report.reset();
        EXPECT_EQ(viewer.report(), nullptr);
        viewer.print();  // nothing to print, nothing happens
    }
    Report report;
    {
        PageViewer viewer;
        viewer.setReport(&report);
    }
    // Destroying the viewer clears the report's screen device, so the report still prints, making
    // one page, with no viewer to render into.
    EXPECT_EQ(report.screenDevice(), nullptr);
    EXPECT_NO_THROW(report.printToDevices());
    EXPECT_EQ(report.pages()->size(), 1u);
}

}  // namespace
