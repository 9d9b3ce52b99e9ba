#include "platform/data/Param.h"

#include "platform/app/DatabaseError.h"
#include "platform/app/Exception.h"
#include "platform/data/OracleFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace korva::data {
namespace {

double dayCountOf(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return OracleFormat::dayCount({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

}  // namespace

void Param::setAsString(const QString& value) {
    type_ = ParamType::String;
    value_ = value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

void Param::setAsFloat(double value) {
    type_ = ParamType::Float;
    value_ = value;
}

void Param::setAsInteger(qint64 value) {
    type_ = ParamType::Integer;
    value_ = value;
}

void Param::setAsDate(double dayCount) {
    type_ = ParamType::Date;
    value_ = dayCount;
}

void Param::setAsBlob(const QByteArray& value) {
    type_ = ParamType::Blob;
    value_ = value;
}

void Param::clear() { value_ = QVariant(); }

void Param::setValue(const QVariant& value, ParamType type) {
    if (type == ParamType::Unknown) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::Bool: type = ParamType::Integer; break;
        case QMetaType::Double:
        case QMetaType::Float: type = ParamType::Float; break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: type = ParamType::Date; break;
        case QMetaType::QByteArray: type = ParamType::Blob; break;
        default: type = ParamType::String; break;
        }
    }
    type_ = type;
    if (value.isNull()) {
        value_ = QVariant();
        return;
    }
    bool ok = true;
    switch (type) {
    case ParamType::String: setAsString(value.toString()); break;
    case ParamType::Integer: setAsInteger(value.toLongLong(&ok)); break;
    case ParamType::Float: setAsFloat(value.toDouble(&ok)); break;
    case ParamType::Date:
        if (value.typeId() == QMetaType::QDate) setAsDate(dayCountOf(value.toDate().startOfDay()));
        else if (value.typeId() == QMetaType::QDateTime) setAsDate(dayCountOf(value.toDateTime()));
        else setAsDate(value.toDouble(&ok));
        break;
    case ParamType::Blob: setAsBlob(value.toByteArray()); break;
    case ParamType::Unknown: break;
    }
    if (!ok) {
        value_ = QVariant();
        throw app::Exception(QStringLiteral("Could not convert the value of parameter '%1'").arg(name_));
    }
}

QString Param::asString() const { return value_.toString(); }
double Param::asFloat() const { return value_.toDouble(); }
qint64 Param::asInteger() const { return value_.toLongLong(); }

QVariant Param::boundValue() const {
    if (value_.isNull()) return QVariant();
    switch (type_) {
    case ParamType::Integer: return qint64(value_.toLongLong());
    case ParamType::Float: {
        // SQLite would store NaN as NULL and keep infinities; Oracle's NUMBER has neither.
        const double value = value_.toDouble();
        if (std::isnan(value)) throw app::DatabaseError(QStringLiteral("ORA-01722: invalid number"));
        if (std::isinf(value)) throw app::DatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
        return value;
    }
    case ParamType::Date: return OracleFormat::checkedDate(value_.toDouble());
    case ParamType::Blob: {
        const QByteArray bytes = value_.toByteArray();
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    default: {
        // Oracle has no empty text: it arrives as NULL.
        const QString text = value_.toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
}

}  // namespace korva::data
