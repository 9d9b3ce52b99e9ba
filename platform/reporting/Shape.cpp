/*
 * Draws a fixed-size rectangle as a single box command at the element's design position; it never
 * grows, so the returned bottom is always top plus the design height.
 */
#include "platform/reporting/Shape.h"

#include "platform/reporting/Flow.h"

namespace korva::reporting {

Shape::Shape(QString name, const QRectF& rect, double frameWidthPt, const QColor& fill, const QColor& frameColor)
    : Element(std::move(name), rect), frameWidthPt_(frameWidthPt), fill_(fill), frameColor_(frameColor) {}

double Shape::layout(LayoutContext&, double originX, double top, Flow& out) const {
    out.commands.push_back(BoxCommand{QRectF(originX + left(), top, width(), height()), frameWidthPt_, frameColor_, fill_, name()});
    return top + height();
}

}  // namespace korva::reporting
