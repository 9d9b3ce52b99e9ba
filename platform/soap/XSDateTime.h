#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace korva::soap {

// xs:dateTime: a date and a time of day (milliseconds), with or without a zone offset.
// The default value is day zero of the system's day counts, 1899-12-30T00:00:00.
class XSDateTime {
public:
    XSDateTime();
    XSDateTime(QDate date, QTime time);

    // Day count since 30 December 1899 with the time as the fraction.
    static XSDateTime fromDayCount(double days);
    double toDayCount() const;

    // "2024-05-01T08:30:00", optional fraction and "Z"/"+hh:mm"; throws SoapError otherwise.
    static XSDateTime fromXml(const QString& text);
    QString toXml() const;

    QDate date() const { return date_; }
    QTime time() const { return time_; }
    bool hasOffset() const { return hasOffset_; }
    int offsetMinutes() const { return offsetMinutes_; }
    void setOffsetMinutes(int minutes);

    bool operator==(const XSDateTime& o) const = default;

private:
    QDate date_;
    QTime time_;
    bool hasOffset_ = false;
    int offsetMinutes_ = 0;
};

}  // namespace korva::soap
