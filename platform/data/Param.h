#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace korva::data {

enum class ParamType { Unknown, String, Float, Integer, Date, Blob };

// A named parameter of a Query: one value for every occurrence of the name.
// A parameter never bound, or cleared, is NULL. Values are bound, never
// written into the statement text.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }  // upper case
    ParamType type() const { return type_; }
    bool isNull() const { return value_.isNull(); }
    const QVariant& value() const { return value_; }

    void setAsString(const QString& value);  // Oracle binds the empty text as NULL
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDate(double dayCount);  // days since 1899-12-30, time as the fraction
    void setAsBlob(const QByteArray& value);
    void clear();  // NULL; the type stays
    // Converts to the given type; ParamType::Unknown takes the variant's own type.
    // QDate and QDateTime become day counts. Throws Exception when not convertible.
    void setValue(const QVariant& value, ParamType type = ParamType::Unknown);

    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;

    // The value as the database receives it, by the parameter's type: a null
    // QVariant for NULL and for the empty text or bytes (Oracle has neither),
    // qint64, double (numbers; dates as day counts), QByteArray or QString. A
    // value Oracle could not hold (NaN, infinity, a date outside years 1 to
    // 9999) is refused with its ORA- error.
    QVariant boundValue() const;

private:
    QString name_;
    ParamType type_ = ParamType::Unknown;
    QVariant value_;
};

}  // namespace korva::data
