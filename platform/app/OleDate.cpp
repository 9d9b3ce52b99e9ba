#include "platform/app/OleDate.h"

#include <cmath>

namespace korva::app {
namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
}  // namespace

double OleDate::fromDate(const QDate& d) { return double(kEpoch.daysTo(d)); }

double OleDate::fromDateTime(const QDateTime& dt) {
    const double day = fromDate(dt.date());
    const double fraction = double(dt.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the epoch the fraction still counts forward from midnight (as OLE dates do).
    return day >= 0 ? day + fraction : day - fraction;
}

double OleDate::fromYmd(int year, int month, int day, int hour, int minute, int second) {
    return fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

double OleDate::truncDay(double days) { return std::trunc(days); }

namespace {
// Far beyond any calendar in use; keeps the conversions to whole days defined.
bool convertible(double days) { return std::isfinite(days) && std::fabs(days) < 1.0e9; }
}  // namespace

QDate OleDate::toDate(double days) {
    if (!convertible(days)) return QDate();
    return kEpoch.addDays(qint64(std::trunc(days)));
}

QDateTime OleDate::toDateTime(double days) {
    if (!convertible(days)) return QDateTime();
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * double(kMsPerDay));
    QDate date = kEpoch.addDays(qint64(whole));
    if (ms >= kMsPerDay) {  // rounding reached the next midnight
        ms -= kMsPerDay;
        date = date.addDays(days >= 0 ? 1 : -1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

}  // namespace korva::app
