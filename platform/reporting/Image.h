#pragma once

#include "platform/reporting/Element.h"

#include <QImage>

namespace korva::reporting {

// A picture stretched to its box; prints nothing while it has none.
class Image : public Element {
public:
    Image(QString name, const QRectF& rect) : Element(std::move(name), rect) {}

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture) { picture_ = picture; }
    void clear() { picture_ = QImage(); }

    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;

private:
    QImage picture_;
};

}  // namespace korva::reporting
