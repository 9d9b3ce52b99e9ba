#pragma once

#include "platform/reporting/Flow.h"
#include "platform/reporting/Pipeline.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace korva::reporting {

class Band;
class DBCalc;
class ElementList;
class Report;

// The state of one print run while bands are laid out: the current record of each
// report being printed (the main report and the sub-reports inside it), the sums of
// the calc elements, the page number and the print date. Laying out never looks at
// pages: it produces flows, which the page generator places.
class LayoutContext {
public:
    explicit LayoutContext(double printDateTime);
    ~LayoutContext();
    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;

    // Field values of the current record of the report being laid out (NULL when it
    // has no record).
    QVariant fieldValue(const QString& field) const;
    FieldType fieldType(const QString& field) const;
    double calcValue(const DBCalc& calc) const;
    int pageNumber() const { return page_; }
    void setPageNumber(int page) { page_ = page; }
    double printDateTime() const { return printDateTime_; }

    Flow layoutBand(const Band& band);
    // Lays out elements with the container's corner at (originX, originY); returns the
    // lowest bottom of what printed (originY when nothing did).
    double layoutElements(const ElementList& elements, double originX, double originY, Flow& out);

    // Prints a report's records through its bands: title, group headers, details,
    // group footers, summary; each laid-out band goes to `sink`. `started` runs once
    // the first record is current, before the title.
    void runBody(const Report& report, const std::function<void(Flow&&)>& sink, const std::function<void()>& started = {},
                 const std::function<void()>& finished = {});
    // A sub-report's whole body as one flow that a page may break between bands.
    Flow layoutSubReport(const Report& report);

private:
    struct Run;
    Run& current() const;

    std::vector<std::unique_ptr<Run>> runs_;
    double printDateTime_;
    int page_ = 1;
};

}  // namespace korva::reporting
