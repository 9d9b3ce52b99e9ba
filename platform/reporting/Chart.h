#pragma once

#include "platform/reporting/Element.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <vector>

namespace korva::reporting {

// A bar and line chart over categories (dates, months, ...), drawn with the
// engine's own commands: a value axis with rounded ticks and grid lines, one group
// of bars per category (one bar per bar series, side by side), a line series with
// a mark on each point, the category captions under the plot and a legend above it.
// Negative values go below the zero line, which is drawn stronger.
class Chart : public Element {
public:
    struct Series {
        QString name;
        QColor color;
        std::vector<double> values;  // one per category
    };

    Chart(QString name, const QRectF& rect, const QFont& font);

    void setCategories(const QStringList& categories) { categories_ = categories; }
    const QStringList& categories() const { return categories_; }
    void setBars(std::vector<Series> bars) { bars_ = std::move(bars); }
    const std::vector<Series>& bars() const { return bars_; }
    void setLine(Series line) { line_ = std::move(line); }
    const Series& line() const { return line_; }
    // The text of an axis value ("1.234.567" with the library's separators when unset).
    void setValueFormat(QString mask) { format_ = std::move(mask); }

    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;

    // Rounded tick values covering [low, high] with about `count` steps (0 included).
    static std::vector<double> ticks(double low, double high, int count);

private:
    QFont font_;
    QString format_ = QStringLiteral("#,0");
    QStringList categories_;
    std::vector<Series> bars_;
    Series line_;
};

}  // namespace korva::reporting
