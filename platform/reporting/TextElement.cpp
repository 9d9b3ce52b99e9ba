#include "platform/reporting/TextElement.h"

#include "platform/reporting/Flow.h"
#include "platform/reporting/TextMetrics.h"

#include <algorithm>

namespace korva::reporting {
namespace {

Qt::Alignment toQt(Align align) {
    switch (align) {
    case Align::Right: return Qt::AlignRight;
    case Align::Center: return Qt::AlignHCenter;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

QRectF designBox(const Place& p) { return QRectF(p.leftEdge(p.width), p.top, p.width, p.height); }

}  // namespace

QFont reportFont(double pointSize, int style, const QString& family) {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    // Unhinted outlines scale linearly, so widths agree between screen, printer and PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextElement::TextElement(QString name, const Place& place, const QFont& font)
    : Element(std::move(name), designBox(place)), place_(place), font_(font) {}

double TextElement::layout(LayoutContext& context, double originX, double top, Flow& out) const {
    const QString value = text(context);
    const bool wraps = wordWrap_ && width() > 0;
    const double lineHeight = wraps || height() <= 0 ? TextMetrics::lineHeight(font_) : 0;
    const double boxHeight = height() > 0 ? height() : lineHeight;

    if (wraps) {
        const QStringList lines = value.isEmpty() ? QStringList() : TextMetrics::wrap(font_, value, width());
        qsizetype shown = lines.size();
        // Without stretching, only the lines that fit the box print (at least one).
        if (!stretch_) shown = std::min<qsizetype>(shown, std::max(1, int((boxHeight + 1e-6) / lineHeight)));
        for (qsizetype i = 0; i < shown; ++i) {
            if (lines[i].isEmpty()) continue;
            out.commands.push_back(TextCommand{QRectF(originX + left(), top + double(i) * lineHeight, width(), lineHeight),
                                               lines[i], font_, color_, toQt(place_.align), name()});
        }
        return top + (stretch_ ? std::max(boxHeight, double(shown) * lineHeight) : boxHeight);
    }

    const double w = width() > 0 ? width() : TextMetrics::width(font_, value);
    // A text column stops at its box instead of running into the next one. Right-aligned
    // and centred texts (amounts) are never cut: a cut number would read as another.
    const QString shown = width() > 0 && place_.align == Align::Left ? TextMetrics::fit(font_, value, w) : value;
    if (!shown.isEmpty())
        out.commands.push_back(
            TextCommand{QRectF(originX + place_.leftEdge(w), top, w, boxHeight), shown, font_, color_, toQt(place_.align), name()});
    return top + boxHeight;
}

}  // namespace korva::reporting
