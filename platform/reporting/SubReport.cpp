/*
 * Lays out an owned child report in place: the layout context produces the child's flow, which is
 * then shifted to the element's position. Name lookups fall through to the child report's
 * elements.
 */
#include "platform/reporting/SubReport.h"

#include "platform/reporting/Flow.h"
#include "platform/reporting/LayoutContext.h"
#include "platform/reporting/Report.h"

namespace korva::reporting {

SubReport::SubReport(QString name, double left, double top, double width, double height)
    : Element(std::move(name), QRectF(left, top, width, height)), report_(std::make_unique<Report>()) {}

SubReport::~SubReport() = default;

double SubReport::layout(LayoutContext& context, double originX, double top, Flow& out) const {
    Flow body = context.layoutSubReport(*report_);
    // A page may also break right above the sub-report.
    if (!body.commands.empty()) body.breaks.insert(body.breaks.begin(), 0.0);
    const double h = body.height;
    // The body's own height, not the element's design height, sets the returned bottom.
    out.append(std::move(body), originX + left(), top);
    return top + h;
}

Element* SubReport::find(const QString& name) {
    if (Element* self = Element::find(name)) return self;
    return report_->findElement(name);
}

}  // namespace korva::reporting
