/*
 * Paints page commands through a painter, mapping millimetres to device pixels by an origin and a
 * scale, and measures where part of a painted text falls. Canvas visits each command of the
 * variant. It caches the scaled font and the text pen, so a run of texts in one font and colour
 * changes painter state once. Lines, boxes and check marks set their own pen and clear the
 * text-pen flag, so the next text sets its colour again. textSpan repeats the same font scaling,
 * so its measurements match what paint draws.
 */
#include "platform/reporting/PagePainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace korva::reporting {
namespace {

// One typographic point is 1/72 inch.
constexpr double kMmPerPoint = 25.4 / 72.0;

// Point sizes are converted by the device's own resolution; this rescales them so
// text keeps its size relative to the page at any zoom.
double fontScaleOf(const QPaintDevice* device, double pixelsPerMm) {
    // With no device, 96 dpi is assumed.
    const int dpi = device ? device->logicalDpiY() : 96;
    // At 96 dpi and 4 pixels per mm this gives 4 × 25.4 / 96 ≈ 1.06, so a 10 pt font is set at
    // about 10.6 pt.
    return pixelsPerMm * 25.4 / double(dpi);
}

QFont scaledFont(const QFont& font, double fontScale) {
    QFont scaled = font;
    scaled.setPointSizeF(font.pointSizeF() * fontScale);
    return scaled;
}

class Canvas {
public:
    Canvas(QPainter& painter, QPointF origin, double scale)
        : p_(painter), origin_(origin), scale_(scale), fontScale_(fontScaleOf(painter.device(), scale)) {}

    QPointF at(QPointF mm) const { return origin_ + mm * scale_; }
    QRectF at(const QRectF& mm) const { return QRectF(at(mm.topLeft()), mm.size() * scale_); }
    // For example, 0.75 pt at 4 pixels per mm is about 1.06 pixels; even a zero thickness yields a
    // 1/16 pixel pen.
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
        // AlignTop is added so the first line starts at the box top; the text stays on one line
        // and may run past the box.
        p_.drawText(at(c.box), int(c.alignment | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), c.text);
    }
    void operator()(const LineCommand& c) {
        // The line pen replaces the text pen, so the next text must set its colour again.
        textPen_ = false;
        p_.setPen(QPen(c.color, penWidth(c.widthPt), Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(QLineF(at(c.line.p1()), at(c.line.p2())));
    }
    void operator()(const BoxCommand& c) {
        const QRectF r = at(c.rect);
        // An invalid fill colour means no fill, and a zero frame width draws no frame.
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
        // The tick passes through fixed fractions of the box, so it scales with the box.
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
        tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
        p_.setPen(QPen(Qt::black, penWidth(1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.drawPath(tick);
    }

    // Most commands in a row share a font; rescale it only when it changes.
    const QFont& scaled(const QFont& font) {
        // At a scale of 1, the font is used as given.
        if (std::abs(fontScale_ - 1.0) < 1e-9) return font;
        if (!(font == lastFont_)) {
            lastFont_ = font;
            lastScaled_ = scaledFont(font, fontScale_);
        }
        return lastScaled_;
    }

private:
    QPainter& p_;
    QPointF origin_;
    double scale_;
    double fontScale_;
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
    // Each command goes to the matching Canvas overload in list order, so later commands paint
    // over earlier ones.
    for (const DrawCommand& command : page.commands()) std::visit(canvas, command);
    // Restoring undoes the hints, pen, brush and font set here, leaving the caller's painter as it
    // was.
    painter.restore();
}

QRectF PagePainter::textSpan(const QPaintDevice* device, const TextCommand& text, int start, int length, QPointF origin,
                             double pixelsPerMm) {
    const double fontScale = fontScaleOf(device, pixelsPerMm);
    // Scaled exactly as Canvas scales it and measured against the device, so widths match the
    // painted glyphs.
    const QFontMetricsF metrics(std::abs(fontScale - 1.0) < 1e-9 ? QFont(text.font) : scaledFont(text.font, fontScale),
                                device);
    const QRectF box(origin + text.box.topLeft() * pixelsPerMm, text.box.size() * pixelsPerMm);
    const double before = metrics.horizontalAdvance(text.text.left(start));
    const double width = metrics.horizontalAdvance(text.text.mid(start, length));
    double left = box.left();
    // Right or centred text is placed by the width of the whole string. For example, 60 px of text
    // right-aligned in a box from 0 to 100 starts at 40, and a span with 20 px before it starts at
    // 60.
    if (text.alignment & Qt::AlignRight) left = box.right() - metrics.horizontalAdvance(text.text);
    else if (text.alignment & Qt::AlignHCenter) left = box.center().x() - metrics.horizontalAdvance(text.text) / 2;
    // One line high from the box top, matching how the text is drawn top-aligned.
    return QRectF(left + before, box.top(), width, metrics.height());
}

}  // namespace korva::reporting
