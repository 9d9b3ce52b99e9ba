#include "platform/reporting/TextMetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <array>
#include <unordered_map>

namespace korva::reporting {
namespace {

constexpr int kDpi = 1200;
constexpr double kMmPerPixel = 25.4 / kDpi;

struct FontData {
    QFontMetricsF metrics;
    std::array<double, 256> latin1{};  // advances in pixels, filled on first use
    bool latin1Known = false;
};

FontData& dataOf(const QFont& font) {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(kDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kDpi / 0.0254));
        return image;
    }();
    // Most calls ask again for the font asked for last; that check is cheap.
    static QFont lastFont;
    static FontData* last = nullptr;
    if (last && font == lastFont) return *last;
    static std::unordered_map<QString, FontData> cache;  // entries never move
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont unhinted(font);
        unhinted.setHintingPreference(QFont::PreferNoHinting);
        it = cache.emplace(key, FontData{QFontMetricsF(unhinted, &device)}).first;
    }
    lastFont = font;
    last = &it->second;
    return *last;
}

const QFontMetricsF& metricsOf(const QFont& font) { return dataOf(font).metrics; }

// Whether the text surely fits: the sum of its characters' own advances, with room
// for kerning, is within the width. Saves shaping the text in the usual case.
bool surelyFits(FontData& data, const QString& text, double maxPx) {
    if (!data.latin1Known) {
        for (int c = 0; c < 256; ++c) data.latin1[size_t(c)] = data.metrics.horizontalAdvance(QChar(c));
        data.latin1Known = true;
    }
    double sum = 0;
    for (QChar c : text) {
        if (c.unicode() > 255) return false;
        sum += data.latin1[c.unicode()];
    }
    return sum * 1.02 <= maxPx;
}

// Breaks one paragraph (no line breaks inside) into lines.
void wrapParagraph(const QFontMetricsF& fm, const QString& paragraph, double maxPx, QStringList& out) {
    const QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        out << QString();
        return;
    }
    QString line;
    for (const QString& word : words) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        if (fm.horizontalAdvance(candidate) <= maxPx) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) out << line;
        line = word;
        // A word that alone is too wide is cut between characters.
        while (fm.horizontalAdvance(line) > maxPx && line.size() > 1) {
            int fit = 1;
            while (fit < line.size() && fm.horizontalAdvance(line.left(fit + 1)) <= maxPx) ++fit;
            out << line.left(fit);
            line = line.mid(fit);
        }
    }
    out << line;
}

}  // namespace

double TextMetrics::width(const QFont& font, const QString& text) {
    return metricsOf(font).horizontalAdvance(text) * kMmPerPixel;
}

double TextMetrics::lineHeight(const QFont& font) { return metricsOf(font).lineSpacing() * kMmPerPixel; }

QString TextMetrics::fit(const QFont& font, const QString& text, double widthMm) {
    FontData& data = dataOf(font);
    const QFontMetricsF& fm = data.metrics;
    const double maxPx = widthMm / kMmPerPixel;
    if (surelyFits(data, text, maxPx) || fm.horizontalAdvance(text) <= maxPx) return text;
    qsizetype low = 0, high = text.size();  // low fits, high does not
    while (high - low > 1) {
        const qsizetype mid = (low + high) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= maxPx) low = mid;
        else high = mid;
    }
    return text.left(low);
}

QStringList TextMetrics::wrap(const QFont& font, const QString& text, double widthMm) {
    const QFontMetricsF& fm = metricsOf(font);
    const double maxPx = widthMm / kMmPerPixel;
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines;
    for (const QString& paragraph : normalised.split(u'\n')) wrapParagraph(fm, paragraph, maxPx, lines);
    // Trailing line breaks add no empty lines at the end.
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace korva::reporting
