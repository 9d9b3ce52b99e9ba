#pragma once

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace hostdb {

// Dates in the host database are day counts since 1899-12-30 with the time of
// day as the fraction.
inline QDate dayZero() { return QDate(1899, 12, 30); }

inline double dayCount(const QDate& date) { return double(dayZero().daysTo(date)); }

inline double dayCount(const QDateTime& dt) {
    return dayCount(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Whole day and seconds of the day, rounded to the nearest second.
struct DayAndSeconds {
    QDate date;
    int seconds = 0;
};

inline DayAndSeconds splitDayCount(double days) {
    double whole = std::floor(days);
    long long secs = std::llround((days - whole) * 86400.0);
    if (secs >= 86400) { whole += 1; secs -= 86400; }
    return {dayZero().addDays(qint64(whole)), int(secs)};
}

// "YYYY-MM-DD" for a whole day, "YYYY-MM-DD HH:MM:SS" otherwise.
inline QString isoDayCount(double days) {
    const DayAndSeconds d = splitDayCount(days);
    QString text = d.date.toString(Qt::ISODate);
    if (d.seconds != 0)
        text += QStringLiteral(" %1:%2:%3")
                    .arg(d.seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(d.seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(d.seconds % 60, 2, 10, QLatin1Char('0'));
    return text;
}

}  // namespace hostdb
