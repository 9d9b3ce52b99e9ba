/*
 * Acts as the sink of a layout context. Bands arrive through add in body offsets and wait until a
 * break commits what lies above it onto the current page. commit shifts waiting commands by
 * offset_, which startPage sets so the body continues right below the page header and the repeated
 * headings. When the room above the footer cannot hold the next piece, the page is finished and a
 * new one starts. The first page starts when the first record is current, and the last page is
 * finished after the summary.
 */
#include "platform/reporting/PageGenerator.h"

#include "platform/reporting/Report.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace korva::reporting {
namespace {
// Tolerance for comparing millimetre offsets, so rounding in sums of band heights does not count
// as overflow.
constexpr double kEpsilon = 1e-6;
}

PageGenerator::PageGenerator(const Report& report, bool keep, std::function<void(int)> onStart,
                             std::function<void(const Page&)> onFinish, int firstPage, double printDateTime)
    : report_(report),
      keep_(keep),
      onStart_(std::move(onStart)),
      onFinish_(std::move(onFinish)),
      context_(printDateTime),
      pageCount_(firstPage - 1) {}

void PageGenerator::run() {
    context_.streamBody(
        report_, *this, [this] { startPage(); },
        [this](double height) {
            finish(height);
            finishPage();
        });
}

void PageGenerator::startPage() {
    const int number = ++pageCount_;
    pages_.emplace_back(number, report_.pageSize());
    context_.setPageNumber(number);
    if (onStart_) onStart_(number);
    const QMarginsF m = report_.margins();
    const Band& footer = report_.footer();
    // For example, a 297 mm page with a 10 mm bottom margin and a visible 15 mm footer gives a
    // limit of 272.
    limit_ = report_.pageSize().height() - m.bottom() - (footer.visible() ? footer.height() : 0);
    double cursor = m.top();
    auto putBand = [&](Flow&& band) {
        for (DrawCommand& c : band.commands) put(std::move(c), cursor);
        cursor += band.height;
    };
    putBand(context_.layoutPageBand(report_.header()));
    if (headings_) context_.layoutHeadings(*headings_, putBand);
    // Maps body offsets onto this page: the body offset committed_ lands at the cursor, just below
    // the header and headings.
    offset_ = cursor - committed_;
    fresh_ = true;
}

void PageGenerator::finishPage() {
    const Band& footer = report_.footer();
    if (footer.visible()) {
        Flow band = context_.layoutPageBand(footer);
        const double top = report_.pageSize().height() - report_.margins().bottom() - footer.height();
        for (DrawCommand& c : band.commands) put(std::move(c), top);
    }
    if (onFinish_) onFinish_(pages_.back());
    if (!keep_) pages_.pop_back();
}

void PageGenerator::newPage() {
    finishPage();
    startPage();
}

void PageGenerator::put(DrawCommand&& command, double dy) {
    translate(command, report_.margins().left(), dy);
    pages_.back().add(std::move(command));
}

void PageGenerator::add(Flow&& flow, double dy) {
    if (flow.breaks.empty()) {
        for (DrawCommand& c : flow.commands) {
            translate(c, 0, dy);
            waiting_.push_back(std::move(c));
        }
        return;
    }
    // A flow that comes whole with breaks inside (a sub-report that was not streamed):
    // hand it over piece by piece, so that what waits stays small.
    std::vector<size_t> order(flow.commands.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Ordered by top so that handOver can take each piece by advancing one index; stable sorting
    // keeps equal tops in drawing order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return commandTop(flow.commands[a]) < commandTop(flow.commands[b]); });
    size_t next = 0;
    auto handOver = [&](double below) {
        const size_t from = next;
        while (next < order.size() && commandTop(flow.commands[order[next]]) < below - kEpsilon) ++next;
        // Sorting the indices restores the flow's own drawing order within each piece.
        std::sort(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(next));  // drawing order
        for (size_t i = from; i < next; ++i) {
            DrawCommand& c = flow.commands[order[i]];
            translate(c, 0, dy);
            waiting_.push_back(std::move(c));
        }
    };
    for (double b : flow.breaks) {
        handOver(b);
        breakAt(dy + b);
    }
    handOver(std::numeric_limits<double>::infinity());
}

void PageGenerator::breakAt(double y) {
    // A break at or above what is already committed changes nothing.
    if (y <= committed_ + kEpsilon) return;
    for (;;) {
        // The piece from committed_ down to y fits in the room left on this page.
        if (y - committed_ <= room() + kEpsilon) {
            commit(y);
            return;
        }
        // A page already holding body content sends the whole piece to a new page, where it is
        // tried again.
        if (!fresh_) {
            newPage();
            continue;
        }
        // Not even an empty page holds the piece: it overflows this one.
        commit(y);
        newPage();
        return;
    }
}

void PageGenerator::finish(double y) {
    y = std::max(y, committed_);
    while (y - committed_ > room() + kEpsilon && !fresh_) newPage();
    commit(y, true);
}

void PageGenerator::commit(double y, bool all) {
    // Stable: what waits keeps its drawing order, on the page and after.
    bool placed = false;
    auto rest = waiting_.begin();
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        // A command goes on the page only when its top lies strictly above the break; the others
        // keep waiting.
        if (all || commandTop(*it) < y - kEpsilon) {
            put(std::move(*it), offset_);
            placed = true;
        } else {
            if (rest != it) *rest = std::move(*it);
            ++rest;
        }
    }
    waiting_.erase(rest, waiting_.end());
    // A page stays fresh only while nothing was placed and the cursor did not move, which is how
    // breakAt tells an empty page from a used one.
    if (placed || y > committed_ + kEpsilon) fresh_ = false;
    committed_ = y;
    // Taken at each commit, so the next page started repeats the group headers open at its first
    // body offset.
    headings_ = context_.openHeadings();
}

}  // namespace korva::reporting
