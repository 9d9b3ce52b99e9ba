#include "platform/reporting/Image.h"

#include "platform/reporting/Flow.h"

namespace korva::reporting {

double Image::layout(LayoutContext&, double originX, double top, Flow& out) const {
    if (!picture_.isNull()) out.commands.push_back(PictureCommand{QRectF(originX + left(), top, width(), height()), picture_, name()});
    return top + height();
}

}  // namespace korva::reporting
