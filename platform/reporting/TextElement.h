#pragma once

#include "platform/reporting/Element.h"
#include "platform/reporting/Place.h"

#include <QColor>
#include <QFont>

namespace korva::reporting {

enum FontStyle { Regular = 0, Bold = 1, Italic = 2 };

// A report font: family (Arial by default; the system's metric-compatible face
// stands in where Arial itself is missing), size in points, bold and/or italic.
QFont reportFont(double pointSize, int style = Regular, const QString& family = QStringLiteral("Arial"));

// An element that prints text: one line aligned at its place, or, with word wrap,
// lines broken to the box width; a stretching element grows to hold every line.
// A left-aligned line in a box of fixed width is cut at the box's right edge.
class TextElement : public Element {
public:
    TextElement(QString name, const Place& place, const QFont& font);

    const QFont& font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    Align alignment() const { return place_.align; }
    const Place& place() const { return place_; }

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on) { wordWrap_ = on; }
    bool stretch() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }

    // The text the element prints now.
    virtual QString text(const LayoutContext& context) const = 0;

    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;

private:
    Place place_;
    QFont font_;
    QColor color_ = Qt::black;
    bool wordWrap_ = false;
    bool stretch_ = false;
};

}  // namespace korva::reporting
