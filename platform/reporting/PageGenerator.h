#pragma once

#include "platform/reporting/Flow.h"
#include "platform/reporting/LayoutContext.h"
#include "platform/reporting/Page.h"

#include <functional>

namespace korva::reporting {

class Report;

// Lays a report out into pages: the page header at the top and the page footer at
// the bottom of every page, the bands in between one after another, a band that
// does not fit moved to the next page, or broken between the bands of its
// sub-reports when it is taller than what is left.
class PageGenerator {
public:
    // `onStart` hears the number of every page that is started, `onFinish` gets every
    // page once it is complete. Without `keep`, a finished page is forgotten.
    PageGenerator(const Report& report, bool keep, std::function<void(int)> onStart,
                  std::function<void(const Page&)> onFinish);

    void run();
    // The pages kept so far (all of them after run(), when keeping).
    PageList takePages() { return std::move(pages_); }

private:
    void startPage();
    void finishPage();
    void place(Flow&& flow);
    void put(Flow&& flow, double top);

    const Report& report_;
    bool keep_;
    std::function<void(int)> onStart_;
    std::function<void(const Page&)> onFinish_;
    LayoutContext context_;
    PageList pages_;  // the page being filled is the last
    int pageCount_ = 0;
    double cursor_ = 0;
    double limit_ = 0;
    bool fresh_ = true;  // nothing but the page header on the page yet
};

}  // namespace korva::reporting
