#pragma once

#include "platform/reporting/Device.h"
#include "platform/reporting/TextFinder.h"

#include <QAbstractScrollArea>
#include <QPointer>

namespace korva::reporting {

class Report;

// Shows the pages of a report one at a time, at a zoom, in a scroll box with dead
// space around the page. It is the report's screen device: a print run of the
// attached report renders into it.
class PageViewer : public QAbstractScrollArea, public Device {
    Q_OBJECT
public:
    enum ZoomSetting { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget* parent = nullptr);
    ~PageViewer() override;

    // Attaches the report (not owned) and becomes its screen device.
    void setReport(Report* report);
    Report* report() const { return report_; }

    void endJob(const Report& report, const std::shared_ptr<const PageList>& pages) override;
    void abortJob(const Report& report, const std::shared_ptr<const PageList>& partial) override;

    int pageCount() const { return pages_ ? int(pages_->size()) : 0; }
    // The pages shown: those of the last print run on the screen.
    const std::shared_ptr<const PageList>& pages() const { return pages_; }
    // The page shown, 1-based; 0 while there are no pages.
    int absolutePageNo() const { return pageCount() ? page_ + 1 : 0; }
    // Shows that page; a number outside the pages shows the nearest one.
    void gotoPage(int page);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(absolutePageNo() - 1); }
    void nextPage() { gotoPage(absolutePageNo() + 1); }
    void lastPage() { gotoPage(pageCount()); }

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return zoomPercentage_; }
    // Percentage of the page's real size; switches the zoom setting to Percentage.
    void setZoomPercentage(int percent);
    // Screen pixels per millimetre of the page at the current zoom.
    double scale() const;
    int deadSpace() const { return 30; }

    // Text found on the pages: every hit on the page shown is highlighted, hit
    // `current` more strongly, and that one's page is shown with the hit in view.
    // Empty: no marks. New pages drop the marks.
    using Marks = std::shared_ptr<const std::vector<TextFinder::Hit>>;
    void setMarks(Marks hits, int current = -1);
    const Marks& marks() const { return marks_; }
    int currentMark() const { return currentMark_; }
    // Where hit `index` of the marks lies on the screen now, in viewport pixels.
    QRectF markRect(int index) const;

    // A new print run of the report on the printer.
    void print();
    QString statusText() const { return status_; }

signals:
    void pageChanged();
    void statusChanged();
    // Other pages are shown: a new print run, or another report.
    void pagesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSizeMm() const;
    void showPages(const std::shared_ptr<const PageList>& pages);
    void updateScrollBars();
    void setStatus(const QString& text);
    void pageStatus();
    QPointF pageOrigin() const;
    QRectF markRect(const TextFinder::Hit& hit, QPointF origin) const;
    void scrollIntoView(const QRectF& rect);

    QPointer<Report> report_;
    std::shared_ptr<const PageList> pages_;
    int page_ = 0;
    ZoomSetting zoomSetting_ = PageWidth;
    int zoomPercentage_ = 100;
    QString status_;
    Marks marks_;
    int currentMark_ = -1;
};

}  // namespace korva::reporting
