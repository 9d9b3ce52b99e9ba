#pragma once

#include "platform/reporting/Flow.h"
#include "platform/reporting/LayoutContext.h"
#include "platform/reporting/Page.h"

#include <functional>
#include <memory>

namespace korva::reporting {

class Report;

// Cuts pages from the body of a report as it is laid out: the page header at the
// top and the page footer at the bottom of every page, the body in between. A page
// breaks at the lowest break of the body that still fits, or right at the first one
// when not even that fits on an empty page (the piece overflows, but the report goes
// on). A page that continues a group whose header repeats starts with that header.
// Only what lies between the last break and the next one waits to be placed, so
// the work per page does not grow with the report.
class PageGenerator : private LayoutContext::Sink {
public:
    // `onStart` hears the number of every page that is started, `onFinish` gets every
    // page once it is complete. Without `keep`, a finished page is forgotten.
    PageGenerator(const Report& report, bool keep, std::function<void(int)> onStart,
                  std::function<void(const Page&)> onFinish);

    void run();
    qint64 records() const { return context_.records(); }
    // The pages kept so far (all of them after run(), when keeping).
    PageList takePages() { return std::move(pages_); }

private:
    void add(Flow&& flow, double dy) override;
    void breakAt(double y) override;
    void finish(double y);

    void startPage();
    void finishPage();
    void newPage();
    // Puts what lies above body offset `y` (or everything) on the page; `y` becomes
    // the page's cursor.
    void commit(double y, bool all = false);
    void put(DrawCommand&& command, double dy);
    double room() const { return limit_ - (committed_ + offset_); }

    const Report& report_;
    bool keep_;
    std::function<void(int)> onStart_;
    std::function<void(const Page&)> onFinish_;
    LayoutContext context_;
    PageList pages_;  // the page being filled is the last
    int pageCount_ = 0;
    double limit_ = 0;      // page offset where the footer begins
    double committed_ = 0;  // body offset above which everything is on a page
    double offset_ = 0;     // page offset minus body offset on the current page
    bool fresh_ = true;     // nothing of the body on the page yet
    std::vector<DrawCommand> waiting_;  // laid out below `committed_`, in body offsets
    std::shared_ptr<const LayoutContext::Headings> headings_;  // open at `committed_`
};

}  // namespace korva::reporting
