#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

namespace korva::reporting {

class ElementList;
class LayoutContext;
struct Flow;

// Base of everything placed in a band: a name by which the print-time logic finds
// it, a box in millimetres from its container's top-left corner, its visibility, and
// optionally the element below which it moves when that one printed.
class Element {
public:
    explicit Element(QString name, QRectF box = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const QString& name() const { return name_; }
    QRectF box() const { return box_; }
    double left() const { return box_.left(); }
    double top() const { return box_.top(); }
    double width() const { return box_.width(); }
    double height() const { return box_.height(); }
    double designBottom() const { return box_.bottom(); }

    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // When `other` (in the same band or region) printed, this element goes below
    // what it printed, keeping the design gap between the two; otherwise it stays at
    // its own top.
    void setShiftRelativeTo(const Element* other) { shiftRelativeTo_ = other; }
    const Element* shiftRelativeTo() const { return shiftRelativeTo_; }

    // Appends what the element prints, with its container's left edge at originX and
    // its own top at `top`, and returns the bottom of what it took.
    virtual double layout(LayoutContext& context, double originX, double top, Flow& out) const = 0;
    // Fields of its report's pipeline that the element reads.
    virtual void collectFields(QStringList& fields) const {}
    // Elements placed inside this one (regions).
    virtual const ElementList* children() const { return nullptr; }
    // This element, or one inside it, named `name` (without regard to case).
    virtual Element* find(const QString& name);

protected:
    void setBox(const QRectF& box) { box_ = box; }

private:
    QString name_;
    QRectF box_;
    bool visible_ = true;
    const Element* shiftRelativeTo_ = nullptr;
};

}  // namespace korva::reporting
