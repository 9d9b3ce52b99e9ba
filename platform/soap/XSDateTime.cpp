#include "platform/soap/XSDateTime.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/soap/SoapError.h"

namespace korva::soap {
namespace {

const QDate kDayZero(1899, 12, 30);

}  // namespace

XSDateTime::XSDateTime() : date_(kDayZero), time_(0, 0) {}

XSDateTime::XSDateTime(QDate date, QTime time) : date_(date), time_(time) {
    if (!date.isValid() || !time.isValid()) throw SoapError(QStringLiteral("Invalid date-time"));
}

XSDateTime XSDateTime::fromDayCount(double days) {
    if (!std::isfinite(days)) throw SoapError(QStringLiteral("Invalid day count"));
    const double whole = std::floor(days);
    // Time from the fraction, to the nearest millisecond.
    qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    qint64 day = qint64(whole);
    if (ms >= 86400000) { ms -= 86400000; ++day; }
    return XSDateTime(kDayZero.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double XSDateTime::toDayCount() const {
    return double(kDayZero.daysTo(date_)) + double(time_.msecsSinceStartOfDay()) / 86400000.0;
}

XSDateTime XSDateTime::fromXml(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^(-?\\d{4,})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) throw SoapError(QStringLiteral("\"%1\" is not a date-time").arg(text));
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    int hour = m.captured(4).toInt();
    QTime time(hour == 24 ? 0 : hour, m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid()) throw SoapError(QStringLiteral("\"%1\" is not a date-time").arg(text));
    XSDateTime dt(hour == 24 ? date.addDays(1) : date, time);
    const QString zone = m.captured(8);
    if (!zone.isEmpty()) {
        int minutes = 0;
        if (zone != QLatin1String("Z")) {
            minutes = zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt();
            if (zone.startsWith(QLatin1Char('-'))) minutes = -minutes;
        }
        dt.setOffsetMinutes(minutes);
    }
    return dt;
}

QString XSDateTime::toXml() const {
    QString s = date_.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + time_.toString(QStringLiteral("HH:mm:ss"));
    if (time_.msec() != 0) s += QStringLiteral(".%1").arg(time_.msec(), 3, 10, QLatin1Char('0'));
    if (hasOffset_) {
        if (offsetMinutes_ == 0) return s + QLatin1Char('Z');
        const int a = std::abs(offsetMinutes_);
        s += QStringLiteral("%1%2:%3")
                 .arg(offsetMinutes_ < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(a / 60, 2, 10, QLatin1Char('0'))
                 .arg(a % 60, 2, 10, QLatin1Char('0'));
    }
    return s;
}

void XSDateTime::setOffsetMinutes(int minutes) {
    if (minutes < -14 * 60 || minutes > 14 * 60) throw SoapError(QStringLiteral("Zone offset out of range"));
    hasOffset_ = true;
    offsetMinutes_ = minutes;
}

}  // namespace korva::soap
