/*
 * Shows one page at a time from a report's generated pages in a scrollable view, and reports its
 * status through statusChanged. setReport registers the view as the report's screen device and
 * forwards the report's status texts. A finished or aborted job hands over a shared page list,
 * which showPages displays from its first page. The zoom setting and the viewport size fix the
 * scale in pixels per millimetre. Scroll ranges and painting both derive from that scale, so each
 * change of zoom, page or size recomputes the ranges and repaints.
 */
#include "platform/reporting/PageViewer.h"

#include "platform/reporting/PagePainter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/Report.h"

#include <QDir>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace korva::reporting {
namespace {
constexpr int kScrollIncrement = 20;
}

PageViewer::PageViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kScrollIncrement);
    horizontalScrollBar()->setSingleStep(kScrollIncrement);
}

PageViewer::~PageViewer() {
    // The view unregisters only when the report still points at it, so any other device the report
    // uses is left in place.
    if (report_ && report_->screenDevice() == this) report_->setScreenDevice(nullptr);
}

void PageViewer::setReport(Report* report) {
    if (report_) {
        // Drops every connection from the old report to this view, so its status no longer arrives
        // here.
        disconnect(report_, nullptr, this, nullptr);
        if (report_->screenDevice() == this) report_->setScreenDevice(nullptr);
    }
    report_ = report;
    pages_.reset();
    page_ = 0;
    if (report_) {
        report_->setScreenDevice(this);
        connect(report_, &Report::statusChanged, this, [this](const QString& text) {
            // Empty texts from the report are ignored, so they never clear the page status shown.
            if (!text.isEmpty()) setStatus(text);
        });
    }
    updateScrollBars();
    viewport()->update();
}

void PageViewer::endJob(const Report&, const std::shared_ptr<const PageList>& pages) { showPages(pages); }

void PageViewer::abortJob(const Report&, const std::shared_ptr<const PageList>& partial) {
    // With no partial pages, the pages already shown stay, and only the status is refreshed.
    if (partial && !partial->empty()) showPages(partial);
    else pageStatus();
}

void PageViewer::showPages(const std::shared_ptr<const PageList>& pages) {
    pages_ = pages;
    page_ = 0;
    updateScrollBars();
    viewport()->update();
    pageStatus();
    emit pageChanged();
}

void PageViewer::gotoPage(int page) {
    if (!pageCount()) return;
    // Page numbers are 1-based and clamped: with 5 pages, gotoPage(9) shows page 5, stored as
    // index 4.
    page_ = std::clamp(page, 1, pageCount()) - 1;
    updateScrollBars();
    viewport()->update();
    pageStatus();
    emit pageChanged();  // also for the page already shown, so a page field shows it again
}

void PageViewer::setZoomSetting(ZoomSetting setting) {
    zoomSetting_ = setting;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setZoomPercentage(int percent) {
    // Any percentage below 1 becomes 1.
    zoomPercentage_ = std::max(1, percent);
    setZoomSetting(Percentage);
}

QSizeF PageViewer::pageSizeMm() const {
    if (pageCount()) return (*pages_)[size_t(page_)].size();
    // With no pages yet, the report's page size, or else A4 at 210 × 297 mm, sizes the blank
    // sheet.
    return report_ ? report_->pageSize() : QSizeF(210, 297);
}

double PageViewer::scale() const {
    const QSizeF page = pageSizeMm();
    const double room = 2.0 * deadSpace();
    // Dead space lies on both sides, and at least one pixel remains so the scale stays positive.
    // For example, an 860 px viewport with 30 px dead space fits a 210 mm page at (860 − 60) / 210
    // ≈ 3.81 px/mm.
    const double byWidth = std::max(1.0, viewport()->width() - room) / page.width();
    switch (zoomSetting_) {
    case PageWidth:
        return byWidth;
    case WholePage:
        return std::min(byWidth, std::max(1.0, viewport()->height() - room) / page.height());
    case Percentage:
        break;
    }
    // At 100% a millimetre takes its physical size at the screen's logical dpi: 96 dpi gives about
    // 3.78 px/mm.
    return zoomPercentage_ / 100.0 * logicalDpiX() / 25.4;
}

void PageViewer::updateScrollBars() {
    const QSizeF page = pageSizeMm() * scale();
    // Content is the scaled page rounded up plus dead space on each side; the scroll range is
    // whatever exceeds the viewport, never below 0.
    const int contentWidth = int(std::ceil(page.width())) + 2 * deadSpace();
    const int contentHeight = int(std::ceil(page.height())) + 2 * deadSpace();
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - client.height()));
    verticalScrollBar()->setPageStep(client.height());
}

void PageViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Scrolling only repaints, because paintEvent derives the page origin from the scroll values.
void PageViewer::scrollContentsBy(int, int) { viewport()->update(); }

void PageViewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const double s = scale();
    // The bar values move the page left and up from its dead-space margin.
    const QPointF origin(deadSpace() - horizontalScrollBar()->value(), deadSpace() - verticalScrollBar()->value());
    const QRectF sheet(origin, pageSizeMm() * s);
    painter.fillRect(sheet, palette().color(QPalette::Base));
    if (pageCount()) PagePainter::paint(painter, (*pages_)[size_t(page_)], origin, s);
}

void PageViewer::print() {
    if (!report_) return;
    PrinterDevice printer(report_->showPrintDialog());
    report_->printTo(printer);
    // Printed to a file: the user is told where it went.
    if (const QString file = printer.writtenFile(); !file.isEmpty())
        setStatus(QStringLiteral("Arquivo gravado em %1").arg(QDir::toNativeSeparators(file)));
}

void PageViewer::setStatus(const QString& text) {
    // Unchanged text emits nothing.
    if (text == status_) return;
    status_ = text;
    emit statusChanged();
}

void PageViewer::pageStatus() {
    // With no pages the status is empty.
    setStatus(pageCount() ? QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(pageCount()) : QString());
}

}  // namespace korva::reporting
