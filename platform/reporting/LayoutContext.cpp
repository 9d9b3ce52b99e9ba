#include "platform/reporting/LayoutContext.h"

#include "platform/app/Exception.h"
#include "platform/reporting/Band.h"
#include "platform/reporting/DBCalc.h"
#include "platform/reporting/ElementList.h"
#include "platform/reporting/Group.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"

#include <QHash>
#include <algorithm>

namespace korva::reporting {

// One report's pass over its records.
struct LayoutContext::Run {
    struct Calc {
        const DBCalc* element;
        int resetGroup;  // -1: never restarts
        double sum = 0;
    };

    const Report* report = nullptr;
    Pipeline* pipeline = nullptr;
    double originX = 0;  // left edge of the report's bands
    int open = 0;        // groups whose header printed and whose footer has not
    QStringList fields;
    QHash<QString, QVariant> record;
    QHash<QString, FieldType> types;
    std::vector<Calc> calcs;

    void collect(const ElementList& elements, int group) {
        elements.collectFields(fields);
        for (const auto& e : elements.items()) {
            if (auto* calc = dynamic_cast<const DBCalc*>(e.get())) calcs.push_back({calc, group});
            if (const ElementList* inner = e->children()) collect(*inner, group);
        }
    }

    // The current record of the pipeline, as the bands will read it.
    QHash<QString, QVariant> read() const {
        QHash<QString, QVariant> values;
        values.reserve(fields.size());
        for (const QString& f : fields) values.insert(f, pipeline->value(f));
        return values;
    }

    void accumulate() {
        for (Calc& c : calcs) {
            const QVariant v = record.value(c.element->field());
            if (!v.isNull()) c.sum += v.toDouble();
        }
    }

    void resetFrom(int group) {
        for (Calc& c : calcs)
            if (c.resetGroup >= group) c.sum = 0;
    }

    // Whether a page starting now repeats one of its open group headers.
    bool repeatsHeadings() const {
        const auto& groups = report->groups();
        for (int g = 0; g < open; ++g)
            if (groups[size_t(g)]->reprintOnNewPage()) return true;
        return false;
    }
};

// Copies of the runs as they stood, so that their headers can be laid out again with
// the values of that moment, even after the run itself has ended.
struct LayoutContext::Headings {
    std::vector<Run> runs;
};

namespace {

// Where a band's elements go: in creation order, except that one placed below
// another waits for that one and keeps its design distance to that one's bottom.
// `lay(i, top)` lays element i out at `top` and gives its bottom; hidden elements
// take no room.
class Placement {
public:
    using Items = std::vector<std::unique_ptr<Element>>;
    Placement(const Items& items, double originY, std::function<double(size_t, double)> lay)
        : items_(items), originY_(originY), lay_(std::move(lay)), state_(items.size(), Pending), bottoms_(items.size(), originY) {}

    std::ptrdiff_t indexOf(const Element* e) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == e) return std::ptrdiff_t(i);
        return -1;
    }
    void place(size_t i) {
        if (state_[i] != Pending) return;
        const Element& e = *items_[i];
        if (!e.visible()) {
            state_[i] = Hidden;
            return;
        }
        state_[i] = Busy;
        double top = originY_ + e.top();
        if (const Element* above = e.shiftRelativeTo()) {
            const std::ptrdiff_t j = indexOf(above);
            if (j >= 0) {
                place(size_t(j));
                if (state_[size_t(j)] == Done) top = bottoms_[size_t(j)] + std::max(0.0, e.top() - above->designBottom());
            }
        }
        bottoms_[i] = lay_(i, top);
        state_[i] = Done;
    }
    bool done(size_t i) const { return state_[i] == Done; }
    // The lowest bottom of the elements placed, `originY` for none.
    double bottom() const {
        double b = originY_;
        for (size_t i = 0; i < items_.size(); ++i)
            if (state_[i] == Done) b = std::max(b, bottoms_[i]);
        return b;
    }

private:
    enum State : char { Pending, Busy, Done, Hidden };
    const Items& items_;
    double originY_;
    std::function<double(size_t, double)> lay_;
    std::vector<State> state_;
    std::vector<double> bottoms_;
};

// Bands a page never separates: a title or group header from what follows it, a
// group footer (the total) from its last line.
template <class Kind>
bool keepsWithPrevious(Kind previous, Kind kind) {
    return previous == Kind::Title || previous == Kind::GroupHeader || kind == Kind::GroupFooter;
}

// Makes a run the current one (the last) until the end of the scope.
template <class Run>
class Pushed {
public:
    Pushed(std::vector<std::unique_ptr<Run>>& runs, std::unique_ptr<Run> run) : runs_(runs) { runs_.push_back(std::move(run)); }
    ~Pushed() { runs_.pop_back(); }
    Pushed(const Pushed&) = delete;
    Pushed& operator=(const Pushed&) = delete;
    Run& run() { return *runs_.back(); }

private:
    std::vector<std::unique_ptr<Run>>& runs_;
};

bool holdsSubReports(const Band& band) {
    if (!band.visible()) return false;
    const auto& items = band.elements().items();
    return std::any_of(items.begin(), items.end(),
                       [](const auto& e) { return e->visible() && dynamic_cast<const SubReport*>(e.get()) != nullptr; });
}

}  // namespace

LayoutContext::LayoutContext(double printDateTime) : printDateTime_(printDateTime) {}

LayoutContext::~LayoutContext() = default;

LayoutContext::Run& LayoutContext::current() const {
    if (runs_.empty()) throw app::Exception(QStringLiteral("No report is being printed"));
    return *runs_.back();
}

QVariant LayoutContext::fieldValue(const QString& field) const {
    const Run& run = current();
    if (auto it = run.record.constFind(field); it != run.record.cend()) return *it;
    return QVariant();
}

FieldType LayoutContext::fieldType(const QString& field) const {
    const Run& run = current();
    if (auto it = run.types.constFind(field); it != run.types.cend()) return *it;
    return FieldType::Text;
}

double LayoutContext::calcValue(const DBCalc& calc) const {
    for (const Run::Calc& c : current().calcs)
        if (c.element == &calc) return c.sum;
    return 0;
}

double LayoutContext::layoutElements(const ElementList& elements, double originX, double originY, Flow& out) {
    const auto& items = elements.items();
    const size_t n = items.size();
    const bool shifting = std::any_of(items.begin(), items.end(), [](const auto& e) { return e->shiftRelativeTo() != nullptr; });
    if (!shifting) {
        // Nothing waits for anything: lay out straight into `out`, in creation order.
        double bottom = originY;
        for (const auto& e : items)
            if (e->visible()) bottom = std::max(bottom, e->layout(*this, originX, originY + e->top(), out));
        return bottom;
    }
    std::vector<Flow> flows(n);
    Placement placement(items, originY, [&](size_t i, double top) { return items[i]->layout(*this, originX, top, flows[i]); });
    for (size_t i = 0; i < n; ++i) placement.place(i);
    for (size_t i = 0; i < n; ++i)
        if (placement.done(i)) out.append(std::move(flows[i]), 0, 0);
    return placement.bottom();
}

Flow LayoutContext::layoutBand(const Band& band, double originX) {
    Flow flow;
    if (!band.visible()) return flow;
    const double bottom = layoutElements(band.elements(), originX, 0, flow);
    flow.height = band.growsWithContent() ? std::max(band.height(), bottom) : band.height();
    std::erase_if(flow.breaks, [&](double b) { return b <= 0 || b >= flow.height; });
    return flow;
}

Flow LayoutContext::layoutPageBand(const Band& band) {
    if (runs_.size() <= 1) return layoutBand(band);
    Pushed<Run> main(runs_, std::make_unique<Run>(*runs_.front()));
    return layoutBand(band);
}

void LayoutContext::runBody(const Report& report, double originX, const Emit& deliver, const std::function<void()>& started,
                            const std::function<void()>& finished) {
    auto run = std::make_unique<Run>();
    run->report = &report;
    run->pipeline = report.pipeline();
    run->originX = originX;
    const auto& groups = report.groups();
    // The page header and footer may show fields too (of the current, or the last, record).
    for (const Band* band : {&report.header(), &report.title(), &report.detail(), &report.summary(), &report.footer()})
        run->collect(band->elements(), -1);
    for (size_t g = 0; g < groups.size(); ++g) {
        run->fields << groups[g]->field();
        run->collect(groups[g]->header().elements(), int(g));
        run->collect(groups[g]->footer().elements(), int(g));
    }
    run->fields.removeDuplicates();
    Pushed<Run> pushed(runs_, std::move(run));
    Run& r = pushed.run();

    Pipeline* pipeline = r.pipeline;
    bool hasRecord = pipeline == nullptr;  // without a pipeline the detail prints once
    if (pipeline) {
        pipeline->first();
        hasRecord = !pipeline->eof();
        if (hasRecord) {
            for (const QString& f : r.fields) r.types.insert(f, pipeline->fieldType(f));
            r.record = r.read();
        }
    }
    if (started) started();
    deliver(report.title(), BandKind::Title);

    const int groupCount = int(groups.size());
    auto headers = [&](int from) {
        for (int g = from; g < groupCount; ++g) {
            r.resetFrom(g);
            deliver(groups[size_t(g)]->header(), BandKind::GroupHeader);
            r.open = g + 1;
        }
    };
    auto footers = [&](int downTo) {
        for (int g = groupCount - 1; g >= downTo; --g) {
            deliver(groups[size_t(g)]->footer(), BandKind::GroupFooter);
            r.open = g;
        }
    };

    if (hasRecord) {
        headers(0);
        for (;;) {
            r.accumulate();
            ++records_;
            deliver(report.detail(), BandKind::Detail);
            if (!pipeline) break;
            pipeline->next();
            if (pipeline->eof()) break;
            QHash<QString, QVariant> next = r.read();
            int changed = -1;
            for (int g = 0; g < groupCount && changed < 0; ++g) {
                const QString& key = groups[size_t(g)]->field();
                if (next.value(key) != r.record.value(key)) changed = g;
            }
            // A group's footer still shows its last record; the next header the new one.
            if (changed >= 0) footers(changed);
            r.record = std::move(next);
            if (changed >= 0) headers(changed);
        }
        footers(0);
    }
    deliver(report.summary(), BandKind::Summary);
    // Still inside the run: the last page's footer reads the last record.
    if (finished) finished();
}

void LayoutContext::streamBody(const Report& report, Sink& sink, const std::function<void()>& started,
                               const std::function<void(double)>& finished) {
    sink_ = &sink;
    struct Reset {
        Sink*& sink;
        ~Reset() { sink = nullptr; }
    } reset{sink_};
    double height = 0;
    streamReport(
        report, 0, 0, false, started,
        [&] {
            if (finished) finished(height);
        },
        &height);
}

double LayoutContext::streamReport(const Report& report, double originX, double top, bool breakAbove,
                                   const std::function<void()>& started, const std::function<void()>& finished,
                                   double* height) {
    double local = 0;
    double& at = height ? *height : local;  // the body's height so far
    bool brokeAbove = !breakAbove;
    BandKind previous = BandKind::Title;
    bool any = false;
    runBody(
        report, originX,
        [&](const Band& band, BandKind kind) {
            const bool streams = holdsSubReports(band);
            Flow flow;
            if (!streams) {
                flow = layoutBand(band, originX);
                if (flow.height <= 0 && flow.commands.empty()) return;
            }
            // A page may break right above a sub-report that prints something, and
            // between its bands, except where they belong together.
            if (!brokeAbove && (streams || !flow.commands.empty())) {
                sink_->breakAt(top);
                brokeAbove = true;
            }
            if (at > 0 && !(any && keepsWithPrevious(previous, kind))) sink_->breakAt(top + at);
            if (streams) {
                at += streamBand(band, originX, top + at);
            } else {
                const double h = flow.height;
                sink_->add(std::move(flow), top + at);
                at += h;
            }
            previous = kind;
            any = true;
        },
        started, finished);
    return at;
}

double LayoutContext::streamBand(const Band& band, double originX, double top) {
    const auto& items = band.elements().items();
    const size_t n = items.size();
    std::vector<Flow> flows(n);
    std::function<bool(size_t)> waitsFor;
    Placement placement(items, 0, [&](size_t i, double y) {
        if (auto* sub = dynamic_cast<const SubReport*>(items[i].get()))
            return y + streamReport(sub->report(), originX + sub->left(), top + y, true, {}, {});
        if (waitsFor(i)) {
            Flow flow;
            const double bottom = items[i]->layout(*this, originX, y, flow);
            sink_->add(std::move(flow), top);
            return bottom;
        }
        return items[i]->layout(*this, originX, y, flows[i]);
    });
    // Sub-reports stream, and so does whatever is placed below one of them; the rest
    // of the band is laid out first, so that a page breaking inside a sub-report
    // finds everything above the break already there.
    enum Waits : char { Unknown, No, Yes, Asking };
    std::vector<Waits> waits(n, Unknown);
    waitsFor = [&](size_t i) {
        if (waits[i] == Unknown) {
            waits[i] = Asking;
            bool w = dynamic_cast<const SubReport*>(items[i].get()) != nullptr;
            if (!w)
                if (const std::ptrdiff_t j = placement.indexOf(items[i]->shiftRelativeTo()); j >= 0) w = waitsFor(size_t(j));
            waits[i] = w ? Yes : No;
        }
        return waits[i] == Yes;
    };

    for (size_t i = 0; i < n; ++i)
        if (!waitsFor(i)) placement.place(i);
    Flow fixed;
    for (size_t i = 0; i < n; ++i)
        if (placement.done(i)) fixed.append(std::move(flows[i]), 0, 0);
    sink_->add(std::move(fixed), top);
    for (size_t i = 0; i < n; ++i) placement.place(i);

    const double bottom = placement.bottom();
    return band.growsWithContent() ? std::max(band.height(), bottom) : band.height();
}

Flow LayoutContext::layoutSubReport(const Report& report) {
    Flow body;
    BandKind previous = BandKind::Title;
    bool any = false;
    runBody(report, 0, [&](const Band& band, BandKind kind) {
        Flow flow = layoutBand(band);
        if (flow.height <= 0 && flow.commands.empty()) return;
        if (body.height > 0 && !(any && keepsWithPrevious(previous, kind))) body.breaks.push_back(body.height);
        const double at = body.height;
        body.height += flow.height;
        body.append(std::move(flow), 0, at);
        previous = kind;
        any = true;
    });
    return body;
}

std::shared_ptr<const LayoutContext::Headings> LayoutContext::openHeadings() const {
    std::shared_ptr<Headings> headings;
    for (const auto& run : runs_) {
        if (!run->repeatsHeadings()) continue;
        if (!headings) headings = std::make_shared<Headings>();
        headings->runs.push_back(*run);
    }
    return headings;
}

void LayoutContext::layoutHeadings(const Headings& headings, const std::function<void(Flow&&)>& put) {
    for (const Run& saved : headings.runs) {
        Pushed<Run> pushed(runs_, std::make_unique<Run>(saved));
        const auto& groups = saved.report->groups();
        for (int g = 0; g < saved.open; ++g)
            if (groups[size_t(g)]->reprintOnNewPage()) put(layoutBand(groups[size_t(g)]->header(), saved.originX));
    }
}

}  // namespace korva::reporting
