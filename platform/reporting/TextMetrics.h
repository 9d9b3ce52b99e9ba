#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace korva::reporting {

// Text measured in millimetres, independent of any screen: metrics are taken at
// 1200 dpi without hinting, the resolution the PDF device writes at, so that line
// breaks and widths agree on every device.
class TextMetrics {
public:
    static double width(const QFont& font, const QString& text);
    static double lineHeight(const QFont& font);
    // Splits text into lines no wider than widthMm, breaking at blanks; a word wider
    // than the line is broken between characters. Line breaks in the text are kept.
    static QStringList wrap(const QFont& font, const QString& text, double widthMm);
    // The longest start of the text that fits widthMm.
    static QString fit(const QFont& font, const QString& text, double widthMm);
};

}  // namespace korva::reporting
