/*
 * Turns an operation call into a SOAP 1.1 message and back. write() opens Envelope and Body, adds
 * a wrapper named after the operation (with Response appended for answers) in the target
 * namespace, writes the result and the parameters that travel that way through SoapXmlWriter, and
 * encodes the text. read() parses the bytes, checks the envelope, turns a Fault into SoapFault,
 * checks the wrapper name and fills an OperationCall by matching child elements to parameters by
 * name, then reads the result. RPC interfaces use SOAP encoding; other styles are literal.
 */
#include "platform/soap/SoapEnvelope.h"

#include <QXmlStreamWriter>

#include "platform/soap/RegistryContext.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/SoapXmlReader.h"
#include "platform/soap/SoapXmlWriter.h"
#include "platform/soap/XmlElement.h"

namespace korva::soap {
namespace {

const QString envNs = QLatin1String(kSoapEnvNs);

// Compares case-insensitively against only these two spellings; any other name takes the UTF-8
// path.
bool isLatin1(const QString& encoding) {
    const QString e = encoding.toUpper();
    return e == QLatin1String("ISO-8859-1") || e == QLatin1String("LATIN1");
}

// The message in the interface's encoding; characters outside Latin-1 become
// character references so nothing is lost.
QByteArray encode(const QString& xml, const QString& encoding) {
    // Characters up to U+00FF are copied. Others become lowercase hex references, with a valid
    // surrogate pair joined first, so U+1F600 (two UTF-16 units) becomes &#x1f600;.
    if (isLatin1(encoding)) {
        QString out;
        out.reserve(xml.size());
        for (qsizetype i = 0; i < xml.size(); ++i) {
            const QChar c = xml.at(i);
            if (c.unicode() <= 0xFF) {
                out += c;
                continue;
            }
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < xml.size() && xml.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, xml.at(++i));
            out += QStringLiteral("&#x%1;").arg(quint32(code), 0, 16);
        }
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"") + encoding.toLatin1() + QByteArrayLiteral("\"?>") +
               out.toLatin1();
    }
    // Any other encoding is written as UTF-8 bytes, and an empty one is declared as UTF-8.
    const QByteArray name = encoding.isEmpty() ? QByteArrayLiteral("UTF-8") : encoding.toLatin1();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"") + name + QByteArrayLiteral("\"?>") + xml.toUtf8();
}

// A request carries every parameter except Out ones; an answer carries every parameter except In
// ones.
bool travelsIn(const ParamDef& p, bool isResponse) {
    if (isResponse) return p.direction != ParamDirection::In;
    return p.direction != ParamDirection::Out;
}

}  // namespace

SoapEnvelope::SoapEnvelope(const RegistryContext& context) : context_(context) {}

// Picks the result's element name: the operation's returnName if set, else the XML name of the
// result's alias type, else "return".
QString SoapEnvelope::returnName(const OperationDef& op) {
    if (op.returnName) return QLatin1String(op.returnName);
    if (op.result.alias) return QLatin1String(op.result.alias->xmlName);
    return QStringLiteral("return");
}

QString SoapEnvelope::soapAction(const InterfaceDef& iface, const OperationDef& op) const {
    return context_.invokables().soapAction(iface, op);
}

QByteArray SoapEnvelope::request(const InterfaceDef& iface, const OperationCall& call) const {
    return write(iface, call, false);
}

QByteArray SoapEnvelope::response(const InterfaceDef& iface, const OperationCall& call) const {
    return write(iface, call, true);
}

QByteArray SoapEnvelope::write(const InterfaceDef& iface, const OperationCall& call, bool isResponse) const {
    const OperationDef& op = call.operation();
    const bool rpc = iface.style == Style::Rpc;
    const QString tns = context_.invokables().targetNamespace(iface);
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeNamespace(envNs, rpc ? QStringLiteral("SOAP-ENV") : QStringLiteral("soap"));
    w.writeNamespace(QLatin1String(kXsdNs), QStringLiteral("xsd"));
    w.writeNamespace(QLatin1String(kXsiNs), QStringLiteral("xsi"));
    if (rpc) w.writeNamespace(QLatin1String(kSoapEncNs), QStringLiteral("SOAP-ENC"));
    w.writeStartElement(envNs, QStringLiteral("Envelope"));
    w.writeStartElement(envNs, QStringLiteral("Body"));

    const QString wrapper = QLatin1String(op.name) + (isResponse ? QStringLiteral("Response") : QString());
    // NS1 is declared only for RPC with a target namespace; otherwise the writer declares the
    // wrapper's namespace with a prefix of its own.
    if (rpc && !tns.isEmpty()) w.writeNamespace(tns, QStringLiteral("NS1"));
    w.writeStartElement(tns, wrapper);
    if (rpc) w.writeAttribute(envNs, QStringLiteral("encodingStyle"), QLatin1String(kSoapEncNs));

    SoapXmlWriter out(w, context_.settings(), rpc ? SoapXmlWriter::Mode::Encoded : SoapXmlWriter::Mode::Literal);
    // In an answer the result comes before any parameter. Its flags come from method info when
    // present; records and arrays are always nillable, and Optional is never passed on. Elements
    // are unqualified in RPC style or when flagged Unqualified, and in the target namespace
    // otherwise.
    if (isResponse && op.result.kind != ValueKind::None) {
        std::uint8_t flags = op.hasMethodInfo ? op.returnFlags : 0;
        if (op.result.kind == ValueKind::Record || op.result.kind == ValueKind::Array) flags |= Flag::Nillable;
        const QString ns = rpc || (flags & Flag::Unqualified) ? QString() : tns;
        out.writeElement(ns, returnName(op), op.result, call.result(), flags & ~Flag::Optional,
                         op.resultItemName ? QString(QLatin1String(op.resultItemName)) : QString());
    }
    for (int i = 0; i < op.paramCount; ++i) {
        const ParamDef& p = op.params[i];
        if (!travelsIn(p, isResponse)) continue;
        // Unregistered parameters get no flags, and Variant parameters are always nillable.
        // valueAt(i) uses the operation's index, so skipped parameters keep their slots.
        std::uint8_t flags = p.registered ? p.flags : 0;
        if (p.type.kind == ValueKind::Variant) flags |= Flag::Nillable;
        const QString ns = rpc || (flags & Flag::Unqualified) ? QString() : tns;
        out.writeElement(ns, QLatin1String(p.name), p.type, call.valueAt(i), flags,
                         p.itemName ? QString(QLatin1String(p.itemName)) : QString());
    }
    w.writeEndElement();  // wrapper
    w.writeEndElement();  // Body
    w.writeEndElement();  // Envelope
    return encode(xml, context_.invokables().encoding(iface));
}

OperationCall SoapEnvelope::readRequest(const InterfaceDef& iface, const OperationDef& op, const QByteArray& message) const {
    return read(iface, op, message, false);
}

OperationCall SoapEnvelope::readResponse(const InterfaceDef& iface, const OperationDef& op, const QByteArray& message) const {
    return read(iface, op, message, true);
}

OperationCall SoapEnvelope::read(const InterfaceDef& iface, const OperationDef& op, const QByteArray& message,
                                 bool isResponse) const {
    auto root = XmlElement::parse(message);
    if (root->namespaceUri != envNs || root->name != QLatin1String("Envelope"))
        throw SoapError(QStringLiteral("The message is not a SOAP 1.1 envelope"));
    const XmlElement* body = nullptr;
    // If the envelope has several Body elements, the last one is used.
    for (const auto& c : root->children)
        if (c->namespaceUri == envNs && c->name == QLatin1String("Body")) body = c.get();
    if (!body || body->children.empty()) throw SoapError(QStringLiteral("The SOAP envelope has no body"));
    // Only the first body child is considered; a Fault there becomes SoapFault with trimmed
    // faultcode and faultstring, each empty when absent.
    const XmlElement& first = *body->children.front();
    if (first.namespaceUri == envNs && first.name == QLatin1String("Fault")) {
        const XmlElement* code = first.child(QStringLiteral("faultcode"));
        const XmlElement* text = first.child(QStringLiteral("faultstring"));
        throw SoapFault(code ? code->text.trimmed() : QString(), text ? text->text.trimmed() : QString());
    }
    const QString expected = QLatin1String(op.name) + (isResponse ? QStringLiteral("Response") : QString());
    // Only the local name is compared, not the namespace.
    if (first.name != expected)
        throw SoapError(QStringLiteral("Expected %1 in the SOAP body, found %2").arg(expected, first.name));

    SoapXmlReader reader(body);
    OperationCall call(op);
    std::vector<bool> used(first.children.size(), false);
    // Returns the first unused child with the given name and marks it used, so message order does
    // not matter and each element serves one parameter; two parameters of the same name get
    // successive elements.
    auto take = [&](const QString& name) -> const XmlElement* {
        for (std::size_t i = 0; i < first.children.size(); ++i)
            if (!used[i] && first.children[i]->name == name) {
                used[i] = true;
                return first.children[i].get();
            }
        return nullptr;
    };
    for (int i = 0; i < op.paramCount; ++i) {
        const ParamDef& p = op.params[i];
        if (!travelsIn(p, isResponse)) continue;
        if (const XmlElement* e = take(QLatin1String(p.name))) {
            SoapValue v = reader.readValue(*e, p.type, QStringLiteral("%1.%2").arg(QLatin1String(op.name), QLatin1String(p.name)));
            const bool nillable = p.type.kind == ValueKind::Variant || (p.registered && (p.flags & Flag::Nillable));
            // A null value for a parameter that is neither Variant nor registered nillable is
            // dropped. The call's slot then stays as OperationCall made it, as it does for a
            // parameter with no element.
            if (!v.isNull() || nillable) call.setAt(i, std::move(v));
        }
    }
    // The result is read after the parameters so they claim their elements first. For example, in
    // <opResponse><out1/><Result/></opResponse> with returnName "return", out1 goes to its
    // parameter and Result becomes the result.
    if (isResponse && op.result.kind != ValueKind::None) {
        const XmlElement* e = take(returnName(op));
        if (!e) {
            // Peers name the result element differently; the first remaining element is the result.
            for (std::size_t i = 0; i < first.children.size() && !e; ++i)
                if (!used[i]) e = first.children[i].get();
        }
        if (!e) throw SoapError(QStringLiteral("The answer of %1 carries no result").arg(QLatin1String(op.name)));
        call.setResult(reader.readValue(*e, op.result, QStringLiteral("%1 result").arg(QLatin1String(op.name))));
    }
    return call;
}

}  // namespace korva::soap
