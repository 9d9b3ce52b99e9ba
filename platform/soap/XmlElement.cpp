#include "platform/soap/XmlElement.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/soap/SoapError.h"

namespace korva::soap {

std::unique_ptr<XmlElement> XmlElement::parse(const QByteArray& document) {
    QXmlStreamReader r(document);
    std::unique_ptr<XmlElement> root;
    std::vector<XmlElement*> stack;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            auto e = std::make_unique<XmlElement>();
            e->namespaceUri = r.namespaceUri().toString();
            e->name = r.name().toString();
            e->attributes = r.attributes();
            // Shared with the parent unless this element declares prefixes of its own.
            if (!stack.empty()) e->namespaces = stack.back()->namespaces;
            for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations()) {
                if (d.prefix().isEmpty()) continue;  // the default namespace is the element's own, written with it
                e->namespaces.removeIf([&d](const QXmlStreamNamespaceDeclaration& o) { return o.prefix() == d.prefix(); });
                e->namespaces.append(d);
            }
            XmlElement* raw = e.get();
            if (stack.empty()) {
                if (root) throw SoapError(QStringLiteral("The XML document has more than one root element"));
                root = std::move(e);
            } else {
                stack.back()->children.push_back(std::move(e));
            }
            stack.push_back(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty()) {
            if (!r.isWhitespace() || r.isCDATA()) stack.back()->text += r.text();
            else if (!stack.back()->text.isEmpty()) stack.back()->text += r.text();
        }
    }
    if (r.hasError())
        throw SoapError(QStringLiteral("Malformed XML at line %1, column %2: %3")
                            .arg(r.lineNumber())
                            .arg(r.columnNumber())
                            .arg(r.errorString()));
    if (!root) throw SoapError(QStringLiteral("The XML document has no element"));
    return root;
}

QString XmlElement::attribute(const QString& nsUri, const QString& localName) const {
    return attributes.value(nsUri, localName).toString();
}

bool XmlElement::hasAttribute(const QString& nsUri, const QString& localName) const {
    return attributes.hasAttribute(nsUri, localName);
}

const XmlElement* XmlElement::child(const QString& localName) const {
    for (const auto& c : children)
        if (c->name == localName) return c.get();
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::elements() const {
    std::vector<const XmlElement*> out;
    out.reserve(children.size());
    for (const auto& c : children) out.push_back(c.get());
    return out;
}

std::unique_ptr<XmlElement> XmlElement::clone() const {
    auto e = std::make_unique<XmlElement>();
    e->namespaceUri = namespaceUri;
    e->name = name;
    e->attributes = attributes;
    e->text = text;
    e->namespaces = namespaces;
    for (const auto& c : children) e->children.push_back(c->clone());
    return e;
}

void XmlElement::write(QXmlStreamWriter& w) const { write(w, nullptr); }

void XmlElement::write(QXmlStreamWriter& w, const QXmlStreamNamespaceDeclarations* inScope) const {
    // Declared before the element starts, so that the element itself takes its prefix where it has one.
    for (const QXmlStreamNamespaceDeclaration& d : namespaces)
        if (!inScope || !inScope->contains(d)) w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
    w.writeStartElement(namespaceUri, name);
    for (const auto& a : attributes) {
        if (a.qualifiedName().startsWith(QLatin1String("xmlns"))) continue;
        if (a.namespaceUri().isEmpty()) w.writeAttribute(a.name().toString(), a.value().toString());
        else w.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
    }
    if (!text.isEmpty()) w.writeCharacters(text);
    for (const auto& c : children) c->write(w, &namespaces);
    w.writeEndElement();
}

}  // namespace korva::soap
