/*
 * Writes SoapValue data through a QXmlStreamWriter in one of two modes. writeElement is the
 * recursive entry: it first handles Ref fragments and unwrapped repeated arrays, then substitutes
 * a default for a missing required value. It then writes the element, adding xsi:type in Encoded
 * mode and passing on to record members, array items or scalar text. Encoded mode writes elements
 * without a namespace and writes arrays with SOAP-ENC arrayType; literal mode qualifies elements
 * by the resolved namespace unless they are Unqualified. Namespaces other than XSD and SOAP-ENC
 * get generated prefixes that last for the writer's lifetime.
 */
#include "platform/soap/SoapXmlWriter.h"

#include <QXmlStreamWriter>
#include <cmath>

#include "platform/soap/NamespaceSettings.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/SoapValue.h"

namespace korva::soap {
namespace {

const QString xsiNs = QLatin1String(kXsiNs);
const QString encNs = QLatin1String(kSoapEncNs);

// Seventeen significant digits let any double be read back to the same value, e.g. 0.1 is written
// as 0.10000000000000001; NaN and the infinities use the spellings the reader accepts.
QString doubleText(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(d, 'g', 17);
}

// Byte maps to unsignedByte because the byte kind holds 0..255; kinds without a scalar XSD name
// fall back to anyType.
QString xsdTypeName(ValueKind k) {
    switch (k) {
    case ValueKind::Text: return QStringLiteral("string");
    case ValueKind::Byte: return QStringLiteral("unsignedByte");
    case ValueKind::Short: return QStringLiteral("short");
    case ValueKind::Int: return QStringLiteral("int");
    case ValueKind::Long: return QStringLiteral("long");
    case ValueKind::Boolean: return QStringLiteral("boolean");
    case ValueKind::Double: return QStringLiteral("double");
    case ValueKind::Decimal: return QStringLiteral("decimal");
    case ValueKind::DateTime: return QStringLiteral("dateTime");
    default: return QStringLiteral("anyType");
    }
}

// Default written for a required value that was never assigned.
SoapValue defaultOf(const TypeRef& t, const QString& where) {
    switch (t.kind) {
    case ValueKind::Text: return SoapValue::text(QString());
    case ValueKind::Byte: return SoapValue::byteValue(0);
    case ValueKind::Short: return SoapValue::shortValue(0);
    case ValueKind::Int: return SoapValue::intValue(0);
    case ValueKind::Long: return SoapValue::longValue(0);
    case ValueKind::Boolean: return SoapValue::boolean(false);
    case ValueKind::Double: return SoapValue::real(0);
    case ValueKind::Decimal: return SoapValue::decimal(XSDecimal());
    case ValueKind::DateTime: return SoapValue::dateTime(XSDateTime());
    case ValueKind::Enum:
        // An enumeration's default is its first listed value; an enumeration that lists no values
        // has no default, so a missing required value is refused.
        if (t.enumeration->valueCount > 0) return SoapValue::enumeration(QLatin1String(t.enumeration->values[0]));
        throw SoapError(QStringLiteral("%1 needs a value of %2").arg(where, QLatin1String(t.enumeration->name)));
    // Variant, record, array and XML kinds have no default and stay null; writeElement then writes
    // them empty or as nil.
    default: return SoapValue();
    }
}

}  // namespace

SoapXmlWriter::SoapXmlWriter(QXmlStreamWriter& writer, const NamespaceSettings& settings, Mode mode)
    : w_(writer), settings_(settings), mode_(mode) {}

// Each new namespace gets the next number, so the first is NS1, and a namespace keeps its prefix
// for all later elements.
QString SoapXmlWriter::prefixFor(const QString& ns) {
    auto it = prefixes_.constFind(ns);
    if (it != prefixes_.constEnd()) return *it;
    const QString p = QStringLiteral("NS%1").arg(prefixes_.size() + 1);
    prefixes_.insert(ns, p);
    return p;
}

void SoapXmlWriter::writeNil() { w_.writeAttribute(xsiNs, QStringLiteral("nil"), QStringLiteral("true")); }

void SoapXmlWriter::writeXsiType(const TypeRef& type, const SoapValue& value) {
    QString ns, name;
    switch (type.kind) {
    case ValueKind::Record:
        ns = settings_.resolve(type.record->ns);
        name = QLatin1String(type.record->xmlName);
        break;
    case ValueKind::Enum:
        ns = settings_.resolve(type.enumeration->ns);
        name = QLatin1String(type.enumeration->xmlName);
        break;
    case ValueKind::Array:
        if (type.array->item.kind == ValueKind::Byte) {
            ns = QLatin1String(kXsdNs);
            name = QStringLiteral("base64Binary");
        } else {
            ns = encNs;
            name = QStringLiteral("Array");
        }
        break;
    case ValueKind::Variant: {
        const QVariant& v = value.toVariant();
        ns = QLatin1String(kXsdNs);
        switch (v.typeId()) {
        case QMetaType::Bool: name = QStringLiteral("boolean"); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort: name = QStringLiteral("int"); break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong: name = QStringLiteral("long"); break;
        case QMetaType::Double:
        case QMetaType::Float: name = QStringLiteral("double"); break;
        default: name = QStringLiteral("string"); break;
        }
        break;
    }
    // XML content gets no xsi:type.
    case ValueKind::Xml: return;
    default:
        ns = QLatin1String(kXsdNs);
        name = xsdTypeName(type.kind);
        break;
    }
    // A type in no namespace is written as a bare name without a prefix.
    if (ns.isEmpty()) {
        w_.writeAttribute(xsiNs, QStringLiteral("type"), name);
        return;
    }
    // The standard namespaces get fixed prefixes and the others a generated one; the declaration
    // is written on the current element each time, because one made on an earlier, closed element
    // would not be in scope.
    const QString prefix = ns == QLatin1String(kXsdNs) ? QStringLiteral("xsd") : ns == encNs ? QStringLiteral("SOAP-ENC") : prefixFor(ns);
    w_.writeNamespace(ns, prefix);
    w_.writeAttribute(xsiNs, QStringLiteral("type"), prefix + QLatin1Char(':') + name);
}

void SoapXmlWriter::writeElement(const QString& ns, const QString& name, const TypeRef& type, const SoapValue& given,
                                 std::uint8_t flags, const QString& itemName) {
    const bool encoded = mode_ == Mode::Encoded;
    // A reference to a global element: the kept fragment is the element itself.
    if (type.kind == ValueKind::Xml && (flags & Flag::Ref)) {
        if (given.isNull()) return;
        // The kept elements are written as they are, in place of the member element; a null value
        // writes nothing.
        for (const auto& e : *given.toXml()) e->write(w_);
        return;
    }
    // In literal mode, an unbounded array is written as sibling elements without a wrapper, named
    // by itemName or else by the member name; encoded mode always writes a wrapper.
    if (type.kind == ValueKind::Array && (flags & Flag::Unbounded) && !encoded) {
        if (given.isNull()) return;
        const QString repeated = itemName.isEmpty() ? name : itemName;
        const SoapArray& a = *given.toArray();
        for (std::size_t i = 0; i < a.size(); ++i)
            writeElement(ns, repeated, type.array->item, a.at(i), Flag::Nillable);
        return;
    }
    // A null value for a non-nillable member is replaced by its kind's default, e.g. 0 for an int
    // or the first enumeration value.
    const SoapValue fallback = given.isNull() && !(flags & Flag::Nillable) ? defaultOf(type, name) : SoapValue();
    const SoapValue& value = given.isNull() ? fallback : given;

    w_.writeStartElement(encoded ? QString() : ns, name);
    if (value.isNull()) {
        // A null that remains is written as an empty element; xsi:nil is added when the member is
        // Nillable, or in Encoded mode for Variant, record, array and XML kinds.
        if (flags & Flag::Nillable || type.kind == ValueKind::Variant || type.kind == ValueKind::Record ||
            type.kind == ValueKind::Array || type.kind == ValueKind::Xml) {
            if (flags & Flag::Nillable || encoded) writeNil();
        }
        w_.writeEndElement();
        return;
    }
    if (encoded) writeXsiType(type, value);
    switch (type.kind) {
    case ValueKind::Record: {
        const Remotable& r = *value.toRecord();
        writeRecordContent(r);
        break;
    }
    case ValueKind::Array: {
        const ArrayDef& a = *type.array;
        const SoapArray& arr = *value.toArray();
        // Byte arrays are written as one base64 text node instead of item elements, matching the
        // reader's base64 path.
        if (arr.isByteStream()) {
            w_.writeCharacters(QString::fromLatin1(arr.bytes().toBase64()));
            break;
        }
        if (encoded) {
            const TypeRef& it = a.item;
            QString itemType;
            if (it.kind == ValueKind::Record || it.kind == ValueKind::Enum) {
                const QString ins = settings_.resolve(it.kind == ValueKind::Record ? it.record->ns : it.enumeration->ns);
                const QString iname = QLatin1String(it.kind == ValueKind::Record ? it.record->xmlName : it.enumeration->xmlName);
                if (ins.isEmpty()) {
                    itemType = iname;
                } else {
                    const QString p = prefixFor(ins);
                    w_.writeNamespace(ins, p);
                    itemType = p + QLatin1Char(':') + iname;
                }
            } else {
                itemType = QStringLiteral("xsd:") + (it.kind == ValueKind::Variant ? QStringLiteral("anyType") : xsdTypeName(it.kind));
            }
            // arrayType names the item type and the count, e.g. three ints give "xsd:int[3]"; the
            // items are then all named "item" with no namespace.
            w_.writeAttribute(encNs, QStringLiteral("arrayType"), QStringLiteral("%1[%2]").arg(itemType).arg(arr.size()));
            writeArrayItems(a, value, QString(), QStringLiteral("item"));
        } else {
            // Literal items without an itemName are named after the item type, e.g. "int" for int
            // items or the record's xmlName.
            QString iname = itemName;
            if (iname.isEmpty()) {
                const TypeRef& it = a.item;
                if (it.kind == ValueKind::Record) iname = QLatin1String(it.record->xmlName);
                else if (it.kind == ValueKind::Enum) iname = QLatin1String(it.enumeration->xmlName);
                else if (it.kind == ValueKind::Variant) iname = QStringLiteral("anyType");
                else iname = xsdTypeName(it.kind);
            }
            const QString itemNs = (flags & Flag::Unqualified) ? QString() : settings_.resolve(a.ns);
            writeArrayItems(a, value, itemNs, iname);
        }
        break;
    }
    case ValueKind::Xml:
        for (const auto& e : *value.toXml()) e->write(w_);
        break;
    default:
        writeScalarText(type, value);
        break;
    }
    w_.writeEndElement();
}

void SoapXmlWriter::writeArrayItems(const ArrayDef& array, const SoapValue& value, const QString& itemNs,
                                    const QString& itemName) {
    const SoapArray& a = *value.toArray();
    // Items are written as Nillable, so a null item comes out as xsi:nil rather than as a default.
    for (std::size_t i = 0; i < a.size(); ++i) writeElement(itemNs, itemName, array.item, a.at(i), Flag::Nillable);
}

void SoapXmlWriter::writeRecordContent(const Remotable& record) {
    // Member elements take the namespace of the record's typeClass().
    const RecordDef& type = record.typeClass();
    const QString ns = settings_.resolve(type.ns);
    for (int i = 0; i < record.memberCount(); ++i) {
        const MemberDef& m = record.member(i);
        // Optional members that were never assigned are left out; required ones go to
        // writeElement, which supplies a default when they are unassigned.
        if ((m.flags & Flag::Optional) && !record.isAssignedAt(i)) continue;
        const QString memberNs = (m.flags & Flag::Unqualified) ? QString() : ns;
        writeElement(memberNs, QLatin1String(m.name), m.type, record.valueAt(i), m.flags,
                     m.itemName ? QString(QLatin1String(m.itemName)) : QString());
    }
}

void SoapXmlWriter::writeScalarText(const TypeRef& type, const SoapValue& v) {
    QString text;
    switch (type.kind) {
    case ValueKind::Text:
    case ValueKind::Enum: text = v.toText(); break;
    case ValueKind::Byte:
    case ValueKind::Short:
    case ValueKind::Int:
    case ValueKind::Long: text = QString::number(v.toLong()); break;
    case ValueKind::Boolean: text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
    case ValueKind::Double: text = doubleText(v.toDouble()); break;
    case ValueKind::Decimal: text = v.toDecimal().toString(); break;
    case ValueKind::DateTime: text = v.toDateTime().toXml(); break;
    case ValueKind::Variant: {
        const QVariant& q = v.toVariant();
        // Variant booleans and doubles use the same spellings as the typed kinds; other QVariant
        // types are written through QVariant::toString.
        if (q.typeId() == QMetaType::Bool) text = q.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (q.typeId() == QMetaType::Double || q.typeId() == QMetaType::Float) text = doubleText(q.toDouble());
        else text = q.toString();
        break;
    }
    default: throw SoapError(QStringLiteral("Cannot write a %1 value as text").arg(kindName(type.kind)));
    }
    w_.writeCharacters(text);
}

}  // namespace korva::soap
