/*
 * Turns parsed XML back into SoapValue and Remotable objects for a given contract type. The
 * constructor indexes every element of the body by its id attribute once. Each read then resolves
 * an href against that index and treats xsi:nil as null before dispatching on the type kind:
 * records member by member, arrays item by item or from base64, XML as cloned children, and
 * everything else through readScalar. Errors carry a path built from `where`, e.g.
 * "order.lines[2].price".
 */
#include "platform/soap/SoapXmlReader.h"

#include <limits>

#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/SoapValue.h"
#include "platform/soap/SoapXmlWriter.h"
#include "platform/soap/XmlElement.h"

namespace korva::soap {
namespace {

const QString xsiNs = QLatin1String(kXsiNs);

// Walks the whole subtree in document order; with duplicate ids, the later element replaces the
// earlier one in the hash.
void collectIds(const XmlElement& e, QHash<QString, const XmlElement*>& ids) {
    const QString id = e.attribute(QString(), QStringLiteral("id"));
    if (!id.isEmpty()) ids.insert(id, &e);
    for (const auto& c : e.children) collectIds(*c, ids);
}

// Only the literals "true" and "1" mean nil; a missing attribute or "false" leaves the element to
// be read normally.
bool isNil(const XmlElement& e) {
    const QString nil = e.attribute(xsiNs, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

// Drops the prefix without resolving it, e.g. "xsd:int" becomes "int"; an unprefixed name is
// returned as is, and a missing xsi:type gives an empty string.
QString localTypeName(const XmlElement& e) {
    const QString t = e.attribute(xsiNs, QStringLiteral("type"));
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    return colon < 0 ? t : t.mid(colon + 1);
}

}  // namespace

SoapXmlReader::SoapXmlReader(const XmlElement* body) {
    if (body) collectIds(*body, ids_);
}

// Follows a single href, accepting both "#id" and a bare id; the target's own href is not looked
// at, so references are not chained.
const XmlElement& SoapXmlReader::dereference(const XmlElement& element, const QString& where) const {
    const QString href = element.attribute(QString(), QStringLiteral("href"));
    if (href.isEmpty()) return element;
    const XmlElement* target = ids_.value(href.startsWith(QLatin1Char('#')) ? href.mid(1) : href);
    if (!target) throw SoapError(QStringLiteral("%1: reference %2 has no target").arg(where, href));
    return *target;
}

SoapValue SoapXmlReader::readValue(const XmlElement& given, const TypeRef& type, const QString& where) const {
    const XmlElement& e = dereference(given, where);
    // A nil element reads as null for every type, before any kind-specific parsing.
    if (isNil(e)) return SoapValue();
    switch (type.kind) {
    case ValueKind::Record: return SoapValue::record(readRecord(e, *type.record, where));
    case ValueKind::Array: {
        auto a = std::make_unique<SoapArray>(*type.array);
        if (a->isByteStream()) {
            // Byte arrays are decoded from the trimmed text as base64, and any decoding error
            // refuses the whole value.
            auto decoded = QByteArray::fromBase64Encoding(e.text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) throw SoapError(QStringLiteral("%1: the content is not base64").arg(where));
            a->setBytes(*decoded);
        } else {
            // Every child element is taken as an item whatever its name, and items are numbered
            // from 1 in the path, e.g. "list[1]".
            int n = 0;
            for (const auto& item : e.children)
                a->append(readValue(*item, type.array->item, QStringLiteral("%1[%2]").arg(where).arg(++n)));
        }
        return SoapValue::array(std::move(a));
    }
    case ValueKind::Xml: {
        // Only child elements are cloned into the fragment; the element's own text is not kept.
        auto fragment = std::make_shared<XmlFragment>();
        for (const auto& c : e.children) fragment->push_back(c->clone());
        return SoapValue::xml(std::move(fragment));
    }
    default: return readScalar(e, type, where);
    }
}

SoapValue SoapXmlReader::readScalar(const XmlElement& e, const TypeRef& type, const QString& where) const {
    // Text values keep the raw content with its surrounding whitespace; every other kind parses
    // the trimmed text, while error messages quote the raw text.
    const QString raw = e.text;
    const QString t = raw.trimmed();
    auto refuse = [&](const char* what) {
        return SoapError(QStringLiteral("%1: \"%2\" is not %3").arg(where, raw, QLatin1String(what)));
    };
    auto integer = [&](qint64 lo, qint64 hi, const char* what) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        // A non-number and an out-of-range number give the same message, e.g. "300" read as a
        // byte.
        if (!ok || v < lo || v > hi) throw refuse(what);
        return qint64(v);
    };
    switch (type.kind) {
    case ValueKind::Text: return SoapValue::text(raw);
    // coerce checks the enumeration name against the listed values, so an unknown name is refused
    // with the same path.
    case ValueKind::Enum: return SoapValue::coerce(SoapValue::enumeration(t), type, where);
    case ValueKind::Byte: return SoapValue::byteValue(std::uint8_t(integer(0, 255, "a byte")));
    case ValueKind::Short: return SoapValue::shortValue(std::int16_t(integer(-32768, 32767, "a short integer")));
    case ValueKind::Int:
        return SoapValue::intValue(std::int32_t(
            integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "an int")));
    case ValueKind::Long:
        return SoapValue::longValue(integer(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), "a long"));
    case ValueKind::Boolean:
        if (t == QLatin1String("true") || t == QLatin1String("1")) return SoapValue::boolean(true);
        if (t == QLatin1String("false") || t == QLatin1String("0")) return SoapValue::boolean(false);
        throw refuse("a Boolean");
    case ValueKind::Double: {
        // The XML Schema spellings INF, -INF and NaN are matched literally before the numeric
        // parse.
        if (t == QLatin1String("INF")) return SoapValue::real(std::numeric_limits<double>::infinity());
        if (t == QLatin1String("-INF")) return SoapValue::real(-std::numeric_limits<double>::infinity());
        if (t == QLatin1String("NaN")) return SoapValue::real(std::numeric_limits<double>::quiet_NaN());
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) throw refuse("a double");
        return SoapValue::real(d);
    }
    case ValueKind::Decimal:
        // Parse errors from XSDecimal and XSDateTime are replaced by a refusal that carries the
        // element path and the raw text.
        try {
            return SoapValue::decimal(XSDecimal::fromString(t));
        } catch (const SoapError&) {
            throw refuse("a decimal");
        }
    case ValueKind::DateTime:
        try {
            return SoapValue::dateTime(XSDateTime::fromXml(t));
        } catch (const SoapError&) {
            throw refuse("a date-time");
        }
    case ValueKind::Variant: {
        // The Variant's type comes from the xsi:type local name: integer types are read as
        // qlonglong, float and decimal types as double, and boolean as bool; any other or missing
        // type keeps the raw text.
        const QString xt = localTypeName(e);
        bool ok = true;
        QVariant v;
        if (xt == QLatin1String("int") || xt == QLatin1String("long") || xt == QLatin1String("short") ||
            xt == QLatin1String("byte") || xt == QLatin1String("unsignedByte"))
            v = QVariant::fromValue(t.toLongLong(&ok));
        else if (xt == QLatin1String("double") || xt == QLatin1String("float") || xt == QLatin1String("decimal"))
            v = t.toDouble(&ok);
        else if (xt == QLatin1String("boolean")) {
            ok = t == QLatin1String("true") || t == QLatin1String("false") || t == QLatin1String("1") || t == QLatin1String("0");
            v = t == QLatin1String("true") || t == QLatin1String("1");
        } else
            v = raw;
        if (!ok) throw refuse(qPrintable(QStringLiteral("of type %1").arg(xt)));
        return SoapValue::variant(v);
    }
    default: throw SoapError(QStringLiteral("%1: cannot read a %2 value").arg(where, kindName(type.kind)));
    }
}

std::unique_ptr<Remotable> SoapXmlReader::readRecord(const XmlElement& given, const RecordDef& cls,
                                                     const QString& where) const {
    const XmlElement& e = dereference(given, where);
    auto record = std::make_unique<Remotable>(cls);
    std::shared_ptr<XmlFragment> openFragment;  // a referenced element keeps the unknown siblings after it
    int fragmentMember = -1;
    // Children the class does not know are dropped, unless a referenced-element member is open;
    // they are then kept in its fragment until the next known member closes it.
    for (const auto& child : e.children) {
        const int i = record->indexOf(child->name);
        const QString path = where + QLatin1Char('.') + child->name;
        if (i < 0) {
            if (openFragment) openFragment->push_back(child->clone());
            continue;
        }
        const MemberDef& m = record->member(i);
        if (m.type.kind == ValueKind::Xml && (m.flags & Flag::Ref)) {
            openFragment = std::make_shared<XmlFragment>();
            openFragment->push_back(child->clone());
            fragmentMember = i;
            continue;
        }
        if (openFragment) {
            // A known member ends the open fragment, which is stored in the Ref member before this
            // member is read.
            record->setAt(fragmentMember, SoapValue::xml(openFragment));
            openFragment.reset();
        }
        if (m.type.kind == ValueKind::Array && (m.flags & Flag::Unbounded)) {
            // Repeated elements without a wrapper: each one is an item.
            if (!record->isAssignedAt(i) || record->valueAt(i).isNull())
                record->setAt(i, SoapValue::array(std::make_unique<SoapArray>(*m.type.array)));
            record->valueAt(i).toArray()->append(readValue(*child, m.type.array->item, path));
            continue;
        }
        SoapValue v = readValue(*child, m.type, path);
        if (v.isNull() && !(m.flags & Flag::Nillable)) continue;  // nil where nil is not allowed: left unassigned
        record->setAt(i, std::move(v));
    }
    // A fragment still open after the last child is stored here.
    if (openFragment) record->setAt(fragmentMember, SoapValue::xml(openFragment));
    return record;
}

}  // namespace korva::soap
