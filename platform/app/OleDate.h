#pragma once

#include <QDate>
#include <QDateTime>

namespace korva::app {

// Date-times as day counts since 30 December 1899, the time of day as the fraction
// (the representation the host database and every screen use).
class OleDate {
public:
    static double fromDateTime(const QDateTime& dt);
    static double fromDate(const QDate& d);
    static double fromYmd(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static QDateTime toDateTime(double days);
    static QDate toDate(double days);
    // Whole-day part (TRUNC of a date), exact for negative day counts too.
    static double truncDay(double days);
};

}  // namespace korva::app
