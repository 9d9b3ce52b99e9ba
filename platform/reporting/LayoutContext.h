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
// the calc elements, the page number and the print date.
//
// The body of the main report is streamed: every band, and every band of a sub-report
// placed directly in one, goes to a Sink as soon as it is laid out, in the body's own
// coordinates (millimetres from the top of the first band), together with the places
// where a page may break. The sink (the page generator) cuts pages from that stream,
// so nothing grows with the length of the report.
class LayoutContext {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        // Laid-out content whose top is at body offset `dy`; its own breaks come along.
        virtual void add(Flow&& flow, double dy) = 0;
        // A page may break at body offset `y` (everything above it is in).
        virtual void breakAt(double y) = 0;
    };

    // What stands open at a break: the group headers that a page starting there
    // repeats under the page header (innermost report last).
    struct Headings;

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
    // Records printed so far, of every pipeline of the run.
    qint64 records() const { return records_; }
    void setPageNumber(int page) { page_ = page; }
    double printDateTime() const { return printDateTime_; }

    // The band laid out with its left edge at originX, its top at 0.
    Flow layoutBand(const Band& band, double originX = 0);
    // A page header or footer: it reads the main report's record even when a page
    // breaks inside a sub-report.
    Flow layoutPageBand(const Band& band);
    // Lays out elements with the container's corner at (originX, originY); returns the
    // lowest bottom of what printed (originY when nothing did).
    double layoutElements(const ElementList& elements, double originX, double originY, Flow& out);

    // Prints the main report's records through its bands into `sink`. `started` runs
    // once the first record is current, before the title; `finished` hears the body's
    // height after the summary, while the last record is still current.
    void streamBody(const Report& report, Sink& sink, const std::function<void()>& started,
                    const std::function<void(double)>& finished);
    // A sub-report's whole body as one flow that a page may break between bands (a
    // sub-report that is not streamed: inside a region, or in a page header).
    Flow layoutSubReport(const Report& report);

    // The headings open at this point of the stream (null when none repeats).
    std::shared_ptr<const Headings> openHeadings() const;
    // Lays out the repeated headings, one flow per header band with its left edge.
    void layoutHeadings(const Headings& headings, const std::function<void(Flow&&)>& put);

private:
    struct Run;
    enum class BandKind { Title, GroupHeader, Detail, GroupFooter, Summary };
    using Emit = std::function<void(const Band&, BandKind)>;

    Run& current() const;
    // Prints a report's records through its bands: title, group headers, details,
    // group footers, summary, each handed to `emit`.
    void runBody(const Report& report, double originX, const Emit& emit, const std::function<void()>& started = {},
                 const std::function<void()>& finished = {});
    // A report's body streamed from body offset `top`; returns its height, which
    // `height`, when given, follows as the bands go by.
    double streamReport(const Report& report, double originX, double top, bool breakAbove, const std::function<void()>& started,
                        const std::function<void()>& finished, double* height = nullptr);
    // One band streamed at body offset `top`; returns its height.
    double streamBand(const Band& band, double originX, double top);

    std::vector<std::unique_ptr<Run>> runs_;
    Sink* sink_ = nullptr;
    double printDateTime_;
    int page_ = 1;
    qint64 records_ = 0;
};

}  // namespace korva::reporting
