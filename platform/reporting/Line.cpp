/*
 * Lays out a rule as one line command, moved so that its bounding box starts at the given offset.
 */
#include "platform/reporting/Line.h"

#include "platform/reporting/Flow.h"

namespace korva::reporting {

Line::Line(QString name, const QLineF& line, double thicknessPt, const QColor& color)
    : Element(std::move(name), QRectF(line.p1(), line.p2()).normalized()), line_(line), thicknessPt_(thicknessPt), color_(color) {}

double Line::layout(LayoutContext&, double originX, double top, Flow& out) const {
    // For example, a box top of 5 laid out at top 20 moves the line down 15.
    QLineF placed = line_.translated(originX, top - this->top());
    out.commands.push_back(LineCommand{placed, thicknessPt_, color_, name()});
    return top + height();
}

}  // namespace korva::reporting
