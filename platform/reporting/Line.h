#pragma once

#include "platform/reporting/Element.h"

#include <QColor>
#include <QLineF>

namespace korva::reporting {

// A rule from one point to another (millimetres), its thickness in points.
class Line : public Element {
public:
    Line(QString name, const QLineF& line, double thicknessPt = 0.75, const QColor& color = Qt::black);
    // A horizontal rule from `left` across `width` at `top`.
    static QLineF horizontal(double left, double top, double width) { return QLineF(left, top, left + width, top); }
    static QLineF vertical(double left, double top, double height) { return QLineF(left, top, left, top + height); }

    const QLineF& line() const { return line_; }
    double thicknessPt() const { return thicknessPt_; }
    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;

private:
    QLineF line_;
    double thicknessPt_;
    QColor color_;
};

}  // namespace korva::reporting
