#include "platform/reporting/LayoutContext.h"

#include "platform/app/Exception.h"
#include "platform/reporting/Band.h"
#include "platform/reporting/DBCalc.h"
#include "platform/reporting/ElementList.h"
#include "platform/reporting/Group.h"
#include "platform/reporting/Report.h"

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
};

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
    enum State : char { Pending, Busy, Done, Hidden };
    std::vector<State> state(n, Pending);
    std::vector<double> bottoms(n, originY);
    std::vector<Flow> flows(n);

    auto indexOf = [&](const Element* e) -> std::ptrdiff_t {
        for (size_t i = 0; i < n; ++i)
            if (items[i].get() == e) return std::ptrdiff_t(i);
        return -1;
    };
    // Elements are laid out in creation order, except that one placed below another
    // waits for that one.
    std::function<void(size_t)> place = [&](size_t i) {
        if (state[i] != Pending) return;
        const Element& e = *items[i];
        if (!e.visible()) {
            state[i] = Hidden;
            return;
        }
        state[i] = Busy;
        double top = originY + e.top();
        if (const Element* above = e.shiftRelativeTo()) {
            const std::ptrdiff_t j = indexOf(above);
            if (j >= 0) {
                place(size_t(j));
                if (state[size_t(j)] == Done) top = bottoms[size_t(j)] + std::max(0.0, e.top() - above->designBottom());
            }
        }
        bottoms[i] = e.layout(*this, originX, top, flows[i]);
        state[i] = Done;
    };
    for (size_t i = 0; i < n; ++i) place(i);

    double bottom = originY;
    for (size_t i = 0; i < n; ++i) {
        if (state[i] != Done) continue;
        bottom = std::max(bottom, bottoms[i]);
        out.append(std::move(flows[i]), 0, 0);
    }
    return bottom;
}

Flow LayoutContext::layoutBand(const Band& band) {
    Flow flow;
    if (!band.visible()) return flow;
    const double bottom = layoutElements(band.elements(), 0, 0, flow);
    flow.height = band.growsWithContent() ? std::max(band.height(), bottom) : band.height();
    std::erase_if(flow.breaks, [&](double b) { return b <= 0 || b >= flow.height; });
    return flow;
}

void LayoutContext::runBody(const Report& report, const std::function<void(Flow&&)>& sink, const std::function<void()>& started,
                            const std::function<void()>& finished) {
    auto run = std::make_unique<Run>();
    run->report = &report;
    run->pipeline = report.pipeline();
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
    runs_.push_back(std::move(run));
    Run& r = *runs_.back();
    struct Pop {
        std::vector<std::unique_ptr<Run>>& runs;
        ~Pop() { runs.pop_back(); }
    } pop{runs_};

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
    sink(layoutBand(report.title()));

    const int groupCount = int(groups.size());
    auto headers = [&](int from) {
        for (int g = from; g < groupCount; ++g) {
            r.resetFrom(g);
            sink(layoutBand(groups[size_t(g)]->header()));
        }
    };
    auto footers = [&](int downTo) {
        for (int g = groupCount - 1; g >= downTo; --g) sink(layoutBand(groups[size_t(g)]->footer()));
    };

    if (hasRecord) {
        headers(0);
        for (;;) {
            r.accumulate();
            sink(layoutBand(report.detail()));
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
    sink(layoutBand(report.summary()));
    // Still inside the run: the last page's footer reads the last record.
    if (finished) finished();
}

Flow LayoutContext::layoutSubReport(const Report& report) {
    Flow body;
    runBody(report, [&](Flow&& band) {
        if (band.height <= 0 && band.commands.empty()) return;
        if (body.height > 0) body.breaks.push_back(body.height);
        const double at = body.height;
        body.height += band.height;
        body.append(std::move(band), 0, at);
    });
    return body;
}

}  // namespace korva::reporting
