#include "platform/reporting/PagePainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace korva::reporting {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

class Canvas {
public:
    Canvas(QPainter& painter, QPointF origin, double scale) : p_(painter), origin_(origin), scale_(scale) {
        // Point sizes are converted by the device's own resolution; rescale them so
        // text keeps its size relative to the page at any zoom.
        const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
        fontScale_ = scale * 25.4 / double(dpi);
    }

    QPointF at(QPointF mm) const { return origin_ + mm * scale_; }
    QRectF at(const QRectF& mm) const { return QRectF(at(mm.topLeft()), mm.size() * scale_); }
    double penWidth(double points) const { return std::max(points * kMmPerPoint * scale_, 1.0 / 16); }

    void operator()(const TextCommand& c) {
        // Painter state changes cost more than the text: set font and pen only when they change.
        const QFont& font = scaled(c.font);
        if (!fontSet_ || !(font == font_)) {
            p_.setFont(font);
            font_ = font;
            fontSet_ = true;
        }
        if (!textPen_ || c.color != textColor_) {
            p_.setPen(c.color);
            textColor_ = c.color;
            textPen_ = true;
        }
        p_.drawText(at(c.box), int(c.alignment | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), c.text);
    }
    void operator()(const LineCommand& c) {
        textPen_ = false;
        p_.setPen(QPen(c.color, penWidth(c.widthPt), Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(QLineF(at(c.line.p1()), at(c.line.p2())));
    }
    void operator()(const BoxCommand& c) {
        const QRectF r = at(c.rect);
        if (c.fill.isValid()) p_.fillRect(r, c.fill);
        if (c.frameWidthPt > 0) {
            textPen_ = false;
            p_.setPen(QPen(c.frameColor, penWidth(c.frameWidthPt), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p_.setBrush(Qt::NoBrush);
            p_.drawRect(r);
        }
    }
    void operator()(const PictureCommand& c) { p_.drawImage(at(c.rect), c.picture); }
    void operator()(const CheckMarkCommand& c) {
        const QRectF r = at(c.rect);
        textPen_ = false;
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(Qt::black, penWidth(0.75), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p_.drawRect(r);
        if (!c.checked) return;
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
        tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
        p_.setPen(QPen(Qt::black, penWidth(1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.drawPath(tick);
    }

private:
    // Most commands in a row share a font; rescale it only when it changes.
    const QFont& scaled(const QFont& font) {
        if (std::abs(fontScale_ - 1.0) < 1e-9) return font;
        if (!(font == lastFont_)) {
            lastFont_ = font;
            lastScaled_ = font;
            lastScaled_.setPointSizeF(font.pointSizeF() * fontScale_);
        }
        return lastScaled_;
    }

    QPainter& p_;
    QPointF origin_;
    double scale_;
    double fontScale_ = 1.0;
    QFont lastFont_, lastScaled_;
    QFont font_;
    bool fontSet_ = false;
    QColor textColor_;
    bool textPen_ = false;
};

}  // namespace

void PagePainter::paint(QPainter& painter, const Page& page, QPointF origin, double pixelsPerMm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Canvas canvas(painter, origin, pixelsPerMm);
    for (const DrawCommand& command : page.commands()) std::visit(canvas, command);
    painter.restore();
}

}  // namespace korva::reporting
