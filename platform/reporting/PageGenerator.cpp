#include "platform/reporting/PageGenerator.h"

#include "platform/app/Clock.h"
#include "platform/reporting/Report.h"

#include <algorithm>

namespace korva::reporting {
namespace {
constexpr double kEpsilon = 1e-6;
}

PageGenerator::PageGenerator(const Report& report, bool keep, std::function<void(int)> onStart,
                             std::function<void(const Page&)> onFinish)
    : report_(report), keep_(keep), onStart_(std::move(onStart)), onFinish_(std::move(onFinish)), context_(app::Clock::now()) {}

void PageGenerator::run() {
    context_.runBody(report_, [this](Flow&& flow) { place(std::move(flow)); }, [this] { startPage(); }, [this] { finishPage(); });
}

void PageGenerator::startPage() {
    const int number = ++pageCount_;
    pages_.emplace_back(number, report_.pageSize());
    context_.setPageNumber(number);
    if (onStart_) onStart_(number);
    const QMarginsF m = report_.margins();
    const Band& footer = report_.footer();
    limit_ = report_.pageSize().height() - m.bottom() - (footer.visible() ? footer.height() : 0);
    cursor_ = m.top();
    Flow header = context_.layoutBand(report_.header());
    const double h = header.height;
    put(std::move(header), cursor_);
    cursor_ += h;
    fresh_ = true;
}

void PageGenerator::finishPage() {
    const Band& footer = report_.footer();
    if (footer.visible())
        put(context_.layoutBand(footer), report_.pageSize().height() - report_.margins().bottom() - footer.height());
    if (onFinish_) onFinish_(pages_.back());
    if (!keep_) pages_.pop_back();
}

void PageGenerator::put(Flow&& flow, double top) {
    Page& page = pages_.back();
    const double left = report_.margins().left();
    for (DrawCommand& c : flow.commands) {
        translate(c, left, top);
        page.add(std::move(c));
    }
}

void PageGenerator::place(Flow&& flow) {
    if (flow.height <= 0 && flow.commands.empty()) return;
    for (;;) {
        const double room = limit_ - cursor_;
        if (flow.height <= room + kEpsilon) {
            const double h = flow.height;
            put(std::move(flow), cursor_);
            cursor_ += h;
            fresh_ = false;
            return;
        }
        // The lowest break that still fits, or, on a page that holds nothing yet, the
        // first one (the piece overflows, but the report goes on).
        double cut = 0;
        for (double b : flow.breaks)
            if (b > kEpsilon && b <= room + kEpsilon) cut = b;
        if (cut == 0 && !fresh_) {
            finishPage();
            startPage();
            continue;
        }
        if (cut == 0) {
            auto first = std::find_if(flow.breaks.begin(), flow.breaks.end(), [](double b) { return b > kEpsilon; });
            if (first == flow.breaks.end()) {
                const double h = flow.height;
                put(std::move(flow), cursor_);
                cursor_ += h;
                fresh_ = false;
                return;
            }
            cut = *first;
        }
        put(flow.takeAbove(cut), cursor_);
        finishPage();
        startPage();
    }
}

}  // namespace korva::reporting
