/*
 * Lays out a box whose child elements are placed inside it, drawing its frame or fill beneath
 * them, and grows the box to the children's extent; name lookups search the box itself first, then
 * its children.
 */
#include "platform/reporting/Region.h"

#include "platform/reporting/Flow.h"
#include "platform/reporting/LayoutContext.h"

#include <algorithm>

namespace korva::reporting {

Region::Region(QString name, const QRectF& rect, double frameWidthPt, const QColor& fill)
    : Element(std::move(name), rect), frameWidthPt_(frameWidthPt), fill_(fill) {}

double Region::layout(LayoutContext& context, double originX, double top, Flow& out) const {
    Flow inner;
    const double bottom = context.layoutElements(elements_, originX + left(), top, inner);
    // The box keeps its design height unless the children end lower; for example, height 10 with
    // children ending 14 below top gives 14.
    const double h = std::max(height(), bottom - top);
    // The frame and fill go under the elements.
    if (frameWidthPt_ > 0 || fill_.isValid())
        out.commands.push_back(BoxCommand{QRectF(originX + left(), top, width(), h), frameWidthPt_, Qt::black, fill_, name()});
    // The children were laid out at absolute positions already, so they are appended with no
    // offset.
    out.append(std::move(inner), 0, 0);
    return top + h;
}

Element* Region::find(const QString& name) {
    if (Element* self = Element::find(name)) return self;
    return elements_.find(name);
}

}  // namespace korva::reporting
