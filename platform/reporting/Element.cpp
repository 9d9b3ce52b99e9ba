#include "platform/reporting/Element.h"

namespace korva::reporting {

Element::Element(QString name, QRectF box) : name_(std::move(name)), box_(box) {}

Element::~Element() = default;

Element* Element::find(const QString& name) {
    return !name_.isEmpty() && name_.compare(name, Qt::CaseInsensitive) == 0 ? this : nullptr;
}

}  // namespace korva::reporting
