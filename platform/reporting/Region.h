#pragma once

#include "platform/reporting/Element.h"
#include "platform/reporting/ElementList.h"

#include <QColor>

namespace korva::reporting {

// A box holding elements placed from its own top-left corner; it hides or shows
// them together and grows when they grow. Optionally framed and/or filled.
class Region : public Element {
public:
    Region(QString name, const QRectF& rect, double frameWidthPt = 0, const QColor& fill = QColor());

    template <class T, class... Args>
    T& add(Args&&... args) {
        return elements_.add<T>(std::forward<Args>(args)...);
    }
    const ElementList& elements() const { return elements_; }

    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;
    void collectFields(QStringList& fields) const override { elements_.collectFields(fields); }
    const ElementList* children() const override { return &elements_; }
    Element* find(const QString& name) override;

private:
    ElementList elements_;
    double frameWidthPt_;
    QColor fill_;
};

}  // namespace korva::reporting
