#pragma once

#include "platform/reporting/Element.h"

#include <QColor>

namespace korva::reporting {

// A rectangle: a frame (thickness in points, 0 for none) and/or a filled region.
class Shape : public Element {
public:
    Shape(QString name, const QRectF& rect, double frameWidthPt, const QColor& fill = QColor(),
          const QColor& frameColor = Qt::black);

    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;

private:
    double frameWidthPt_;
    QColor fill_;
    QColor frameColor_;
};

}  // namespace korva::reporting
