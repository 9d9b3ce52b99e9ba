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

// Orders hits by their page alone, to find those of one page.
struct PageOrder {
    bool operator()(const TextFinder::Hit& hit, int page) const { return hit.page < page; }
    bool operator()(int page, const TextFinder::Hit& hit) const { return page < hit.page; }
};
}  // namespace

PageViewer::PageViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kScrollIncrement);
    horizontalScrollBar()->setSingleStep(kScrollIncrement);
}

PageViewer::~PageViewer() {
    if (report_ && report_->screenDevice() == this) report_->setScreenDevice(nullptr);
}

void PageViewer::setReport(Report* report) {
    if (report_) {
        disconnect(report_, nullptr, this, nullptr);
        if (report_->screenDevice() == this) report_->setScreenDevice(nullptr);
    }
    report_ = report;
    pages_.reset();
    page_ = 0;
    marks_.reset();
    currentMark_ = -1;
    if (report_) {
        report_->setScreenDevice(this);
        connect(report_, &Report::statusChanged, this, [this](const QString& text) {
            if (!text.isEmpty()) setStatus(text);
        });
    }
    updateScrollBars();
    viewport()->update();
    emit pagesChanged();
}

void PageViewer::endJob(const Report&, const std::shared_ptr<const PageList>& pages) { showPages(pages); }

void PageViewer::abortJob(const Report&, const std::shared_ptr<const PageList>& partial) {
    if (partial && !partial->empty()) showPages(partial);
    else pageStatus();
}

void PageViewer::showPages(const std::shared_ptr<const PageList>& pages) {
    pages_ = pages;
    page_ = 0;
    marks_.reset();
    currentMark_ = -1;
    updateScrollBars();
    viewport()->update();
    pageStatus();
    emit pagesChanged();
    emit pageChanged();
}

void PageViewer::gotoPage(int page) {
    if (!pageCount()) return;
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
    zoomPercentage_ = std::max(1, percent);
    setZoomSetting(Percentage);
}

QSizeF PageViewer::pageSizeMm() const {
    if (pageCount()) return (*pages_)[size_t(page_)].size();
    return report_ ? report_->pageSize() : QSizeF(210, 297);
}

double PageViewer::scale() const {
    const QSizeF page = pageSizeMm();
    const double room = 2.0 * deadSpace();
    const double byWidth = std::max(1.0, viewport()->width() - room) / page.width();
    switch (zoomSetting_) {
    case PageWidth:
        return byWidth;
    case WholePage:
        return std::min(byWidth, std::max(1.0, viewport()->height() - room) / page.height());
    case Percentage:
        break;
    }
    return zoomPercentage_ / 100.0 * logicalDpiX() / 25.4;
}

void PageViewer::updateScrollBars() {
    const QSizeF page = pageSizeMm() * scale();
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

void PageViewer::scrollContentsBy(int, int) { viewport()->update(); }

QPointF PageViewer::pageOrigin() const {
    return QPointF(deadSpace() - horizontalScrollBar()->value(), deadSpace() - verticalScrollBar()->value());
}

void PageViewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const double s = scale();
    const QPointF origin = pageOrigin();
    const QRectF sheet(origin, pageSizeMm() * s);
    painter.fillRect(sheet, palette().color(QPalette::Base));
    if (!pageCount()) return;
    PagePainter::paint(painter, (*pages_)[size_t(page_)], origin, s);
    if (!marks_) return;
    // A highlighter over the print: the text stays as dark as it is.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    const auto onPage = std::equal_range(marks_->begin(), marks_->end(), page_, PageOrder());
    for (auto hit = onPage.first; hit != onPage.second; ++hit) {
        const bool current = hit - marks_->begin() == currentMark_;
        painter.fillRect(markRect(*hit, origin), current ? QColor(255, 150, 40) : QColor(255, 236, 90));
    }
}

QRectF PageViewer::markRect(const TextFinder::Hit& hit, QPointF origin) const {
    const Page& page = (*pages_)[size_t(hit.page)];
    const auto& text = std::get<TextCommand>(page.commands()[size_t(hit.command)]);
    return PagePainter::textSpan(viewport(), text, hit.start, hit.length, origin, scale());
}

QRectF PageViewer::markRect(int index) const {
    if (!marks_ || index < 0 || size_t(index) >= marks_->size() || (*marks_)[size_t(index)].page != page_) return {};
    return markRect((*marks_)[size_t(index)], pageOrigin());
}

void PageViewer::setMarks(Marks hits, int current) {
    if (hits && hits->empty()) hits.reset();
    marks_ = std::move(hits);
    currentMark_ = marks_ && current >= 0 && size_t(current) < marks_->size() ? current : -1;
    if (currentMark_ >= 0) {
        const TextFinder::Hit& hit = (*marks_)[size_t(currentMark_)];
        if (hit.page != page_) gotoPage(hit.page + 1);
        scrollIntoView(markRect(currentMark_));
    }
    viewport()->update();
}

void PageViewer::scrollIntoView(const QRectF& rect) {
    // Some room around the hit, so it is not read at the very edge.
    const QRect wanted = rect.toAlignedRect().adjusted(-deadSpace(), -deadSpace(), deadSpace(), deadSpace());
    const QRect shown = viewport()->rect();
    auto move = [](QScrollBar* bar, int low, int high, int from, int to) {
        if (low >= from && high <= to) return;
        // Off the screen: brought to the middle of it.
        bar->setValue(bar->value() + (low + high) / 2 - (from + to) / 2);
    };
    move(verticalScrollBar(), wanted.top(), wanted.bottom(), shown.top(), shown.bottom());
    move(horizontalScrollBar(), wanted.left(), wanted.right(), shown.left(), shown.right());
}

void PageViewer::print() {
    if (!report_) return;
    PrinterDevice printer(report_->showPrintDialog());
    try {
        report_->printTo(printer);
    } catch (...) {
        // A print that failed or was cancelled leaves the page shown as the status.
        pageStatus();
        throw;
    }
    // Printed to a file: the user is told where it went.
    if (const QString file = printer.writtenFile(); !file.isEmpty())
        setStatus(QStringLiteral("Arquivo gravado em %1").arg(QDir::toNativeSeparators(file)));
}

void PageViewer::setStatus(const QString& text) {
    if (text == status_) return;
    status_ = text;
    emit statusChanged();
}

void PageViewer::pageStatus() {
    setStatus(pageCount() ? QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(pageCount()) : QString());
}

}  // namespace korva::reporting
