#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <variant>

#include "platform/soap/ContractDefs.h"
#include "platform/soap/XSDateTime.h"
#include "platform/soap/XSDecimal.h"
#include "platform/soap/XmlElement.h"

namespace korva::soap {

class Remotable;
class SoapArray;

// One typed value of a member, parameter, result or array item. Owns the record
// or array it holds; an XML fragment is shared. A default-constructed value is
// null (absent, or nil where nil is allowed).
class SoapValue {
public:
    SoapValue();
    SoapValue(SoapValue&&) noexcept;
    SoapValue& operator=(SoapValue&&) noexcept;
    ~SoapValue();

    static SoapValue text(QString v);
    static SoapValue byteValue(std::uint8_t v);
    static SoapValue shortValue(std::int16_t v);
    static SoapValue intValue(std::int32_t v);
    static SoapValue longValue(std::int64_t v);
    static SoapValue boolean(bool v);
    static SoapValue real(double v);
    static SoapValue decimal(XSDecimal v);
    static SoapValue dateTime(XSDateTime v);
    static SoapValue enumeration(QString valueName);
    static SoapValue variant(QVariant v);
    static SoapValue xml(std::shared_ptr<const XmlFragment> v);
    static SoapValue record(std::unique_ptr<Remotable> v);
    static SoapValue array(std::unique_ptr<SoapArray> v);

    ValueKind kind() const { return kind_; }
    bool isNull() const { return kind_ == ValueKind::None; }

    // Typed reads; throw SoapError when the value is of another kind.
    const QString& toText() const;  // text or enumeration value name
    std::uint8_t toByte() const;
    std::int16_t toShort() const;
    std::int32_t toInt() const;
    std::int64_t toLong() const;  // any integer kind
    bool toBool() const;
    double toDouble() const;      // double or any integer kind
    const XSDecimal& toDecimal() const;
    const XSDateTime& toDateTime() const;
    const QVariant& toVariant() const;
    const std::shared_ptr<const XmlFragment>& toXml() const;
    Remotable* toRecord() const;
    SoapArray* toArray() const;

    // The value as the given contract type wants it: integers narrowed with range
    // checks, integers widened to double/decimal, enumeration names checked against
    // the listed values, records checked against the class (or its element twin).
    // Throws SoapError with `where` in the message when the value does not fit.
    static SoapValue coerce(SoapValue v, const TypeRef& type, const QString& where);

private:
    using Storage = std::variant<std::monostate, QString, std::int64_t, bool, double, XSDecimal, XSDateTime, QVariant,
                                 std::shared_ptr<const XmlFragment>, std::unique_ptr<Remotable>, std::unique_ptr<SoapArray>>;
    SoapValue(ValueKind kind, Storage s);
    [[noreturn]] void wrongKind(const char* wanted) const;

    ValueKind kind_ = ValueKind::None;
    Storage data_;
};

QString kindName(ValueKind kind);

}  // namespace korva::soap
