#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace korva::app {

// The library's own number and date settings (the host's are never touched).
// Separators come from the workstation locale; the short date format is
// "dd/mm/yyyy" once the library has loaded.
class FormatSettings {
public:
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");

    // Settings read from the workstation locale (LC_NUMERIC / QLocale::system()).
    static FormatSettings fromSystemLocale();
    // The library-wide instance every conversion uses by default.
    static FormatSettings& library();

    // FormatFloat-style display masks: sections "positive;negative;zero", '0' and '#'
    // digit placeholders, '.' decimal point, ',' anywhere in the integer part turns on
    // thousands grouping, quoted text and other characters copied literally.
    // Examples: "#,0.00;(#,0.00)", "#,0.000;-#,0.000", "Total:,0".
    QString formatFloat(const QString& mask, double value) const;
    // Fixed-point text with exactly `decimals` digits, no grouping ("1234,50").
    QString fixed(double value, int decimals) const;
    // Number format with grouping ("1.234,50").
    QString number(double value, int decimals) const;
    // Shortest text that reads back as the same value, with the decimal separator.
    QString floatToStr(double value) const;
    // Text to number with these settings; nullopt when it is not a number.
    std::optional<double> tryStrToFloat(const QString& text) const;
    // As tryStrToFloat, but a refused text throws Exception("'x' is not a valid floating point value").
    double strToFloat(const QString& text) const;
    std::optional<int> tryStrToInt(const QString& text) const;

    // Dates are day counts since 1899-12-30 with the time as the fraction.
    QString dateToStr(double date) const;  // short date format
    QString dateTimeToStr(double dateTime) const;
    // Delphi-style date format letters: d dd m mm yy yyyy h hh n nn s ss, quoted text literal.
    QString formatDateTime(const QString& format, double dateTime) const;
    std::optional<double> tryStrToDate(const QString& text) const;
    double strToDate(const QString& text) const;  // throws Exception("'x' is not a valid date")
};

}  // namespace korva::app
