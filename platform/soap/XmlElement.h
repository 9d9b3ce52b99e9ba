#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>
#include <memory>
#include <vector>

class QXmlStreamWriter;

namespace korva::soap {

// A parsed XML element with its attributes, text and children: the reader's view
// of a message, and the form in which XML fragments (a referenced schema and the
// data that follows it) are kept and written back unchanged.
class XmlElement {
public:
    QString namespaceUri;
    QString name;  // local name
    QXmlStreamAttributes attributes;
    QString text;  // character data directly inside the element
    std::vector<std::unique_ptr<XmlElement>> children;
    // The prefixes in scope where the element was read (its own declarations and
    // its ancestors'): attribute values such as type="xs:int" name them, so an
    // element written back on its own declares them again.
    QXmlStreamNamespaceDeclarations namespaces;

    // Parses a whole document; throws SoapError with the parser's position on malformed XML.
    static std::unique_ptr<XmlElement> parse(const QByteArray& document);

    QString attribute(const QString& nsUri, const QString& localName) const;
    bool hasAttribute(const QString& nsUri, const QString& localName) const;
    const XmlElement* child(const QString& localName) const;  // first child of that local name
    std::vector<const XmlElement*> elements() const;

    std::unique_ptr<XmlElement> clone() const;
    void write(QXmlStreamWriter& w) const;

private:
    // Declares only the prefixes `inScope` (the parent's) lacks.
    void write(QXmlStreamWriter& w, const QXmlStreamNamespaceDeclarations* inScope) const;
};

// A run of sibling elements kept by reference from a record (shared, never copied).
using XmlFragment = std::vector<std::unique_ptr<XmlElement>>;

}  // namespace korva::soap
