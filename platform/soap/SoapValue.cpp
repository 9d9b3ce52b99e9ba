/*
 * Implements the tagged value that carries SOAP data: a ValueKind paired with a std::variant,
 * where every integer kind shares one int64 slot and the kind records its width. Factories build
 * values, and the typed readers check the kind before reaching into the variant, throwing
 * SoapError through wrongKind on a mismatch. coerce reshapes a value to a contract TypeRef: it
 * narrows or widens numbers and checks enumerations, records and arrays. Null values pass through
 * coerce unchanged, and the record and array readers return nullptr for null instead of throwing.
 */
#include "platform/soap/SoapValue.h"

#include <cmath>
#include <limits>

#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapError.h"

namespace korva::soap {

// Gives the readable kind name used in error messages; the trailing empty string only covers
// values outside the listed enumerators.
QString kindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::None: return QStringLiteral("null");
    case ValueKind::Text: return QStringLiteral("text");
    case ValueKind::Byte: return QStringLiteral("byte");
    case ValueKind::Short: return QStringLiteral("short");
    case ValueKind::Int: return QStringLiteral("int");
    case ValueKind::Long: return QStringLiteral("long");
    case ValueKind::Boolean: return QStringLiteral("Boolean");
    case ValueKind::Double: return QStringLiteral("double");
    case ValueKind::Decimal: return QStringLiteral("decimal");
    case ValueKind::DateTime: return QStringLiteral("dateTime");
    case ValueKind::Variant: return QStringLiteral("Variant");
    case ValueKind::Xml: return QStringLiteral("XML");
    case ValueKind::Record: return QStringLiteral("record");
    case ValueKind::Array: return QStringLiteral("array");
    case ValueKind::Enum: return QStringLiteral("enumeration");
    }
    return QString();
}

SoapValue::SoapValue() = default;
SoapValue::SoapValue(SoapValue&&) noexcept = default;
SoapValue& SoapValue::operator=(SoapValue&&) noexcept = default;
SoapValue::~SoapValue() = default;
// Private constructor; callers go through the factories or coerce, which keep kind_ and the
// variant alternative in step.
SoapValue::SoapValue(ValueKind kind, Storage s) : kind_(kind), data_(std::move(s)) {}

SoapValue SoapValue::text(QString v) { return SoapValue(ValueKind::Text, std::move(v)); }
SoapValue SoapValue::byteValue(std::uint8_t v) { return SoapValue(ValueKind::Byte, std::int64_t(v)); }
SoapValue SoapValue::shortValue(std::int16_t v) { return SoapValue(ValueKind::Short, std::int64_t(v)); }
SoapValue SoapValue::intValue(std::int32_t v) { return SoapValue(ValueKind::Int, std::int64_t(v)); }
SoapValue SoapValue::longValue(std::int64_t v) { return SoapValue(ValueKind::Long, v); }
SoapValue SoapValue::boolean(bool v) { return SoapValue(ValueKind::Boolean, v); }
SoapValue SoapValue::real(double v) { return SoapValue(ValueKind::Double, v); }
SoapValue SoapValue::decimal(XSDecimal v) { return SoapValue(ValueKind::Decimal, std::move(v)); }
SoapValue SoapValue::dateTime(XSDateTime v) { return SoapValue(ValueKind::DateTime, std::move(v)); }
SoapValue SoapValue::enumeration(QString name) { return SoapValue(ValueKind::Enum, std::move(name)); }
SoapValue SoapValue::variant(QVariant v) { return SoapValue(ValueKind::Variant, std::move(v)); }

// A null pointer yields a null value rather than an Xml value with no fragment, so isNull stays
// the one test for absence; record and array do the same.
SoapValue SoapValue::xml(std::shared_ptr<const XmlFragment> v) {
    if (!v) return SoapValue();
    return SoapValue(ValueKind::Xml, std::move(v));
}

SoapValue SoapValue::record(std::unique_ptr<Remotable> v) {
    if (!v) return SoapValue();
    return SoapValue(ValueKind::Record, std::move(v));
}

SoapValue SoapValue::array(std::unique_ptr<SoapArray> v) {
    if (!v) return SoapValue();
    return SoapValue(ValueKind::Array, std::move(v));
}

// Builds the message from the stored kind and the requested one, e.g. an Int value read with
// toBool gives "A int value was read as Boolean".
void SoapValue::wrongKind(const char* wanted) const {
    throw SoapError(QStringLiteral("A %1 value was read as %2").arg(kindName(kind_), QLatin1String(wanted)));
}

const QString& SoapValue::toText() const {
    // Enumerations are stored as their value name in the QString alternative, so toText serves
    // both kinds.
    if (kind_ != ValueKind::Text && kind_ != ValueKind::Enum) wrongKind("text");
    return std::get<QString>(data_);
}

std::uint8_t SoapValue::toByte() const {
    if (kind_ != ValueKind::Byte) wrongKind("byte");
    // The cast truncates the stored int64; values built in this file stay within 0..255, because
    // the factory takes a uint8_t and coerce checks the range.
    return std::uint8_t(std::get<std::int64_t>(data_));
}

std::int16_t SoapValue::toShort() const {
    if (kind_ != ValueKind::Short) wrongKind("short");
    return std::int16_t(std::get<std::int64_t>(data_));
}

std::int32_t SoapValue::toInt() const {
    if (kind_ != ValueKind::Int) wrongKind("int");
    return std::int32_t(std::get<std::int64_t>(data_));
}

std::int64_t SoapValue::toLong() const {
    // Tests the variant alternative rather than the kind, so Byte, Short, Int and Long values are
    // all accepted.
    if (!std::holds_alternative<std::int64_t>(data_)) wrongKind("integer");
    return std::get<std::int64_t>(data_);
}

bool SoapValue::toBool() const {
    if (kind_ != ValueKind::Boolean) wrongKind("Boolean");
    return std::get<bool>(data_);
}

double SoapValue::toDouble() const {
    if (kind_ == ValueKind::Double) return std::get<double>(data_);
    // Integer kinds convert to double; a Long beyond 2^53 can lose low digits in this conversion.
    if (std::holds_alternative<std::int64_t>(data_)) return double(std::get<std::int64_t>(data_));
    // wrongKind is [[noreturn]], so control never falls off the end of the function.
    wrongKind("double");
}

const XSDecimal& SoapValue::toDecimal() const {
    if (kind_ != ValueKind::Decimal) wrongKind("decimal");
    return std::get<XSDecimal>(data_);
}

const XSDateTime& SoapValue::toDateTime() const {
    if (kind_ != ValueKind::DateTime) wrongKind("dateTime");
    return std::get<XSDateTime>(data_);
}

const QVariant& SoapValue::toVariant() const {
    if (kind_ != ValueKind::Variant) wrongKind("Variant");
    return std::get<QVariant>(data_);
}

const std::shared_ptr<const XmlFragment>& SoapValue::toXml() const {
    if (kind_ != ValueKind::Xml) wrongKind("XML");
    return std::get<std::shared_ptr<const XmlFragment>>(data_);
}

Remotable* SoapValue::toRecord() const {
    // A null value reads as nullptr instead of throwing, so callers can test for a missing record
    // directly; any other non-record kind still throws.
    if (kind_ == ValueKind::None) return nullptr;
    if (kind_ != ValueKind::Record) wrongKind("record");
    return std::get<std::unique_ptr<Remotable>>(data_).get();
}

SoapArray* SoapValue::toArray() const {
    if (kind_ == ValueKind::None) return nullptr;
    if (kind_ != ValueKind::Array) wrongKind("array");
    return std::get<std::unique_ptr<SoapArray>>(data_).get();
}

namespace {

// Replaces each class by its typeClass when one is set before comparing, so a class and the class
// it names as typeClass count as the same.
bool sameClass(const RecordDef* a, const RecordDef* b) {
    auto base = [](const RecordDef* r) { return r->typeClass ? r->typeClass : r; };
    return base(a) == base(b);
}

// Integer kinds become qlonglong, decimals and date-times become their XML text, and enumerations
// become their name; records, arrays and XML fragments are refused.
QVariant toQVariant(const SoapValue& v) {
    switch (v.kind()) {
    case ValueKind::None: return QVariant();
    case ValueKind::Text:
    case ValueKind::Enum: return v.toText();
    case ValueKind::Byte:
    case ValueKind::Short:
    case ValueKind::Int:
    case ValueKind::Long: return QVariant::fromValue(qlonglong(v.toLong()));
    case ValueKind::Boolean: return v.toBool();
    case ValueKind::Double: return v.toDouble();
    case ValueKind::Decimal: return v.toDecimal().toString();
    case ValueKind::DateTime: return v.toDateTime().toXml();
    case ValueKind::Variant: return v.toVariant();
    default: throw SoapError(QStringLiteral("A %1 value cannot be held in a Variant").arg(kindName(v.kind())));
    }
}

}  // namespace

// The input is moved in, so a value that already fits is handed back by move without touching the
// record or array it owns.
SoapValue SoapValue::coerce(SoapValue v, const TypeRef& type, const QString& where) {
    // A null value fits every type, including None; nil rules are left to the reader and writer.
    if (v.isNull()) return v;
    // Every refusal is prefixed with `where`, e.g. "amount: 300 is out of range for byte".
    auto refuse = [&](const QString& why) -> SoapError {
        return SoapError(QStringLiteral("%1: %2").arg(where, why));
    };
    // Accepts any value held as int64 and re-tags it with kind k after the range check, so
    // widening Int to Long and narrowing Long to Short both go through here; doubles are never
    // narrowed to integers.
    auto integer = [&](std::int64_t lo, std::int64_t hi, ValueKind k) {
        if (!std::holds_alternative<std::int64_t>(v.data_))
            throw refuse(QStringLiteral("a %1 value does not fit %2").arg(kindName(v.kind_), kindName(k)));
        const std::int64_t x = std::get<std::int64_t>(v.data_);
        if (x < lo || x > hi) throw refuse(QStringLiteral("%1 is out of range for %2").arg(x).arg(kindName(k)));
        return SoapValue(k, x);
    };
    switch (type.kind) {
    case ValueKind::None: throw refuse(QStringLiteral("takes no value"));
    case ValueKind::Text:
        if (v.kind_ != ValueKind::Text) throw refuse(QStringLiteral("a %1 value does not fit text").arg(kindName(v.kind_)));
        return v;
    // Byte is unsigned here: 255 fits, while -1 and 256 are refused.
    case ValueKind::Byte: return integer(0, 255, ValueKind::Byte);
    case ValueKind::Short: return integer(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), ValueKind::Short);
    case ValueKind::Int: return integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), ValueKind::Int);
    case ValueKind::Long: return integer(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), ValueKind::Long);
    case ValueKind::Boolean:
        if (v.kind_ != ValueKind::Boolean) throw refuse(QStringLiteral("a %1 value does not fit Boolean").arg(kindName(v.kind_)));
        return v;
    case ValueKind::Double:
        if (v.kind_ == ValueKind::Double) return v;
        // Integer kinds widen to double; decimal, text and the other kinds are refused.
        if (std::holds_alternative<std::int64_t>(v.data_)) return real(double(std::get<std::int64_t>(v.data_)));
        throw refuse(QStringLiteral("a %1 value does not fit double").arg(kindName(v.kind_)));
    case ValueKind::Decimal:
        if (v.kind_ == ValueKind::Decimal) return v;
        // Integers become decimals through XSDecimal::fromInt and doubles through
        // XSDecimal::fromDouble.
        if (std::holds_alternative<std::int64_t>(v.data_)) return decimal(XSDecimal::fromInt(std::get<std::int64_t>(v.data_)));
        if (v.kind_ == ValueKind::Double) return decimal(XSDecimal::fromDouble(std::get<double>(v.data_)));
        throw refuse(QStringLiteral("a %1 value does not fit decimal").arg(kindName(v.kind_)));
    case ValueKind::DateTime:
        if (v.kind_ != ValueKind::DateTime) throw refuse(QStringLiteral("a %1 value does not fit dateTime").arg(kindName(v.kind_)));
        return v;
    case ValueKind::Variant:
        if (v.kind_ == ValueKind::Variant) return v;
        // Any scalar kind is wrapped into a Variant through toQVariant, which throws for records,
        // arrays and XML.
        return variant(toQVariant(v));
    case ValueKind::Xml:
        if (v.kind_ != ValueKind::Xml) throw refuse(QStringLiteral("a %1 value does not fit XML").arg(kindName(v.kind_)));
        return v;
    case ValueKind::Enum: {
        // Plain text is accepted for an enumeration and is re-tagged as Enum once the name is
        // checked.
        if (v.kind_ != ValueKind::Enum && v.kind_ != ValueKind::Text)
            throw refuse(QStringLiteral("a %1 value does not fit an enumeration").arg(kindName(v.kind_)));
        const QString& name = std::get<QString>(v.data_);
        const EnumDef& e = *type.enumeration;
        // With listed values, the name must equal one of them exactly (case-sensitive); an
        // enumeration that lists no values accepts any non-empty name.
        if (e.valueCount > 0) {
            bool known = false;
            for (int i = 0; i < e.valueCount && !known; ++i) known = name == QLatin1String(e.values[i]);
            if (!known) throw refuse(QStringLiteral("\"%1\" is not a value of %2").arg(name, QLatin1String(e.name)));
        } else if (name.isEmpty()) {
            throw refuse(QStringLiteral("an empty value name for %1").arg(QLatin1String(e.name)));
        }
        return SoapValue(ValueKind::Enum, name);
    }
    case ValueKind::Record: {
        if (v.kind_ != ValueKind::Record) throw refuse(QStringLiteral("a %1 value does not fit a record").arg(kindName(v.kind_)));
        // toRecord cannot return nullptr here, because a Record kind is only built from a non-null
        // pointer.
        const Remotable* r = v.toRecord();
        if (!sameClass(&r->recordClass(), type.record))
            throw refuse(QStringLiteral("a %1 record does not fit %2")
                             .arg(QLatin1String(r->recordClass().className), QLatin1String(type.record->className)));
        return v;
    }
    case ValueKind::Array: {
        if (v.kind_ != ValueKind::Array) throw refuse(QStringLiteral("a %1 value does not fit an array").arg(kindName(v.kind_)));
        const ArrayDef& have = v.toArray()->type();
        const ArrayDef& want = *type.array;
        // Two array definitions fit when they are the same object, or when their item TypeRefs
        // agree on kind and on the pointed-to record, enumeration and array definitions; the array
        // names are not compared.
        const bool sameItems = have.item.kind == want.item.kind && have.item.record == want.item.record &&
                               have.item.enumeration == want.item.enumeration && have.item.array == want.item.array;
        if (&have != &want && !sameItems)
            throw refuse(QStringLiteral("a %1 array does not fit %2").arg(QLatin1String(have.name), QLatin1String(want.name)));
        return v;
    }
    }
    // Reached only for a type.kind outside the listed enumerators; the value is then returned
    // unchanged.
    return v;
}

}  // namespace korva::soap
