#pragma once

#include "platform/reporting/Element.h"

namespace korva::reporting {

// A check mark: a small black box, ticked when checked.
class CheckBox : public Element {
public:
    CheckBox(QString name, const QRectF& rect) : Element(std::move(name), rect) {}

    bool checked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }

    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;

private:
    bool checked_ = false;
};

}  // namespace korva::reporting
