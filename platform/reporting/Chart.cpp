/*
 * Lays out a bar-and-line chart as drawing commands in millimetres. layout finds the value range
 * of all series and picks round axis ticks. It then appends grid lines with value captions, the
 * plot frame, the bars and category captions, the line with its point marks, and the legend to the
 * Flow. Values map to y linearly between the first and last tick, and the result is the element's
 * bottom edge.
 */
#include "platform/reporting/Chart.h"

#include "platform/app/FormatSettings.h"
#include "platform/reporting/Flow.h"
#include "platform/reporting/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace korva::reporting {
namespace {

// These strips are cut out of the element's rectangle around the plot area.
constexpr double kAxisWidth = 24;    // value captions left of the plot
constexpr double kLegendHeight = 6;  // above the plot
constexpr double kCaptionHeight = 6; // category captions under the plot
const QColor kGrid(210, 210, 210);

}  // namespace

Chart::Chart(QString name, const QRectF& rect, const QFont& font) : Element(std::move(name), rect), font_(font) {}

// The range always includes 0. The step is the smallest of 1, 2, 2.5, 5 and 10 times a power of
// ten that is at least the raw step. For 0..37 with count 5, the raw step is 7.4, the step 10 and
// the ticks 0, 10, 20, 30, 40.
std::vector<double> Chart::ticks(double low, double high, int count) {
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // An all-zero range is widened to 0..1 so that log10 and the later division by topValue -
    // bottomValue stay finite.
    if (high - low < 1e-9) high = low + 1;
    const double raw = (high - low) / std::max(1, count);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    std::vector<double> out;
    // Values within a billionth of a step of zero snap to 0 so that the zero line is recognised
    // exactly. The same tolerance keeps a last tick equal to `high` despite rounding.
    for (double v = std::floor(low / step) * step; v <= high + step * 1e-9; v += step) out.push_back(std::abs(v) < step * 1e-9 ? 0 : v);
    // When the loop stopped below `high`, one more tick closes the axis, which is how 40 follows
    // 30 for 0..37.
    if (out.back() < high - step * 1e-9) out.push_back(out.back() + step);
    return out;
}

double Chart::layout(LayoutContext&, double originX, double top, Flow& out) const {
    const app::FormatSettings& fs = app::FormatSettings::library();
    const double x0 = originX + left();
    // The plot also keeps a 2 mm margin on the right.
    const QRectF plot(x0 + kAxisWidth, top + kLegendHeight, width() - kAxisWidth - 2, height() - kLegendHeight - kCaptionHeight);
    const int n = int(categories_.size());

    double low = 0, high = 0;
    auto cover = [&](const Series& s) {
        for (double v : s.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    };
    for (const Series& s : bars_) cover(s);
    cover(line_);
    const std::vector<double> axis = ticks(low, high, 5);
    const double bottomValue = axis.front(), topValue = axis.back();
    // With ticks 0..40 and a plot 50 mm tall, the value 10 lies 12.5 mm above the plot's bottom.
    auto y = [&](double v) { return plot.bottom() - (v - bottomValue) / (topValue - bottomValue) * plot.height(); };
    const double lineHeight = TextMetrics::lineHeight(font_);

    // Grid and value axis.
    for (double v : axis) {
        const double at = y(v);
        // The zero line is drawn thicker and black; the other grid lines are thin grey.
        out.commands.push_back(LineCommand{QLineF(plot.left(), at, plot.right(), at), v == 0 ? 0.75 : 0.25, v == 0 ? QColor(Qt::black) : kGrid, name()});
        const QString text = fs.formatFloat(format_, v);
        const double w = TextMetrics::width(font_, text);
        // Each value caption ends 1.5 mm left of the plot and is centred on its grid line.
        out.commands.push_back(TextCommand{QRectF(plot.left() - 1.5 - w, at - lineHeight / 2, w, lineHeight), text, font_, Qt::black,
                                           Qt::AlignRight, name()});
    }
    out.commands.push_back(BoxCommand{plot, 0.5, Qt::black, QColor(), name()});
    // Without categories only the axis and the frame are drawn.
    if (n == 0) return top + height();

    // Bars, side by side in each category's slot.
    const double slot = plot.width() / n;
    const int barCount = int(bars_.size());
    // The bars fill 60% of each slot, starting 20% in. A 30 mm slot with 3 series gives 6 mm bars
    // starting 6 mm into the slot.
    const double barWidth = barCount ? slot * 0.6 / barCount : 0;
    const double zero = y(0);
    for (int c = 0; c < n; ++c) {
        const double start = plot.left() + c * slot + slot * 0.2;
        for (int b = 0; b < barCount; ++b) {
            // A series with fewer values than there are categories draws 0, a flat bar, for the
            // missing ones.
            const double v = c < int(bars_[size_t(b)].values.size()) ? bars_[size_t(b)].values[size_t(c)] : 0;
            const double at = y(v);
            // A bar spans from its value to the zero line, so negative values hang below it.
            const QRectF bar(start + b * barWidth, std::min(at, zero), barWidth, std::abs(zero - at));
            out.commands.push_back(BoxCommand{bar, 0.25, Qt::black, bars_[size_t(b)].color, name()});
        }
        const QString caption = categories_[c];
        const double w = TextMetrics::width(font_, caption);
        // The caption is centred in its slot, 1 mm below the plot.
        out.commands.push_back(TextCommand{QRectF(plot.left() + c * slot + (slot - w) / 2, plot.bottom() + 1, w, lineHeight), caption,
                                           font_, Qt::black, Qt::AlignLeft, name()});
    }

    // The line over the slots' centres, with a mark on each point.
    const int points = std::min(n, int(line_.values.size()));
    // Only categories that have a line value get a point, and each segment joins the previous
    // slot's centre to this one.
    for (int c = 0; c < points; ++c) {
        const QPointF p(plot.left() + (c + 0.5) * slot, y(line_.values[size_t(c)]));
        if (c > 0) {
            const QPointF q(plot.left() + (c - 0.5) * slot, y(line_.values[size_t(c - 1)]));
            out.commands.push_back(LineCommand{QLineF(q, p), 1.5, line_.color, name()});
        }
        out.commands.push_back(BoxCommand{QRectF(p.x() - 0.8, p.y() - 0.8, 1.6, 1.6), 0, QColor(), line_.color, name()});
    }

    // Legend: a swatch and the name of each series.
    double lx = plot.left();
    // A series without a name gets no legend entry and takes no room. Each entry advances by a 7.5
    // mm swatch, its text width and a 6 mm gap.
    auto legend = [&](const Series& s, bool isLine) {
        if (s.name.isEmpty()) return;
        const double mid = top + kLegendHeight / 2 - 0.5;
        if (isLine) out.commands.push_back(LineCommand{QLineF(lx, mid, lx + 6, mid), 1.5, s.color, name()});
        else out.commands.push_back(BoxCommand{QRectF(lx + 1, mid - 1.5, 4, 3), 0.25, Qt::black, s.color, name()});
        const double w = TextMetrics::width(font_, s.name);
        out.commands.push_back(TextCommand{QRectF(lx + 7.5, mid - lineHeight / 2, w, lineHeight), s.name, font_, Qt::black, Qt::AlignLeft, name()});
        lx += 7.5 + w + 6;
    };
    for (const Series& s : bars_) legend(s, false);
    legend(line_, true);
    // The height stays fixed whatever was drawn.
    return top + height();
}

}  // namespace korva::reporting
