#pragma once

#include <QString>
#include <optional>

namespace korva::data {

// Oracle's conversions between numbers, dates and text (TO_CHAR, TO_DATE,
// TO_NUMBER, TRUNC of a date). Dates are day counts since 1899-12-30 with the
// time of day as the fraction. Refused input throws korva::app::DatabaseError
// with Oracle's message.
class OracleFormat {
public:
    struct DateParts {
        int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    };

    static double dayCount(const DateParts& parts);
    // To the nearest second; a day count outside Oracle's years (1 to 9999) or
    // not finite is refused with ORA-01841.
    static DateParts dateParts(double dayCount);
    // The day count itself when it is a date Oracle can hold; otherwise ORA-01841.
    static double checkedDate(double dayCount);

    // Number text as Oracle reads it ("12", " -1.5 ", ".5", "1e3"); nullopt when not a number.
    static std::optional<double> parseNumber(QStringView text);

    // Masks made of digits 9 and 0, '.'/'D', ','/'G', optionally "FM" in front.
    static bool isNumberMask(const QString& mask);
    static QString formatNumber(double value, const QString& mask);

    // Masks of YYYY YYY YY Y RRRR RR MM DD HH24 HH12 HH MI SS, "quoted text",
    // punctuation, and the FM toggle.
    static QString formatDate(double dayCount, const QString& mask);
    static double parseDate(const QString& text, const QString& mask);
    // TRUNC(date, unit): DD/DDD/J day, MM/MON/MONTH month, YYYY/YEAR/YY/Y year, HH/HH24 hour, MI minute.
    static double truncDate(double dayCount, const QString& unit);
};

}  // namespace korva::data
