#include "platform/reporting/CheckBox.h"

#include "platform/reporting/Flow.h"

namespace korva::reporting {

double CheckBox::layout(LayoutContext&, double originX, double top, Flow& out) const {
    out.commands.push_back(CheckMarkCommand{QRectF(originX + left(), top, width(), height()), checked_, name()});
    return top + height();
}

}  // namespace korva::reporting
