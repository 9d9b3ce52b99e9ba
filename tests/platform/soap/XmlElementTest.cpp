#include "platform/soap/XmlElement.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

using namespace korva::soap;

namespace {

const QString xsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// Writes the elements inside a wrapper of the writer's own, as a message carries a kept fragment.
QByteArray writeBack(const std::vector<const XmlElement*>& elements) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("urn:mensagem"), QStringLiteral("Resposta"));
    for (const XmlElement* e : elements) e->write(w);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Each value of attribute `name` in the document, with the namespace its prefix is bound to there.
QHash<QString, QString> prefixedValues(const QByteArray& document, const QString& name) {
    QHash<QString, QString> found;
    QXmlStreamReader r(document);
    std::vector<QXmlStreamNamespaceDeclarations> scopes;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::EndElement) scopes.pop_back();
        if (token != QXmlStreamReader::StartElement) continue;
        scopes.push_back(r.namespaceDeclarations());
        const QString value = r.attributes().value(name).toString();
        const qsizetype colon = value.indexOf(u':');
        if (colon < 0) continue;
        QString uri;
        for (const auto& scope : scopes)
            for (const auto& d : scope)
                if (d.prefix() == value.left(colon)) uri = d.namespaceUri().toString();
        found.insert(value, uri);
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return found;
}

// A schema kept from a message names types by prefix in its attribute values; the
// prefixes may be declared on the element itself or on an ancestor left behind.
TEST(XmlElement, WrittenBackElementsDeclareThePrefixesTheirValuesName) {
    const auto message = XmlElement::parse(R"(<r xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:msdata="urn:schemas-microsoft-com:xml-msdata">
        <xs:schema id="NewDataSet"><xs:element name="T" msdata:IsDataSet="true"><xs:complexType><xs:sequence>
          <xs:element name="A" type="xs:int" minOccurs="0"/></xs:sequence></xs:complexType></xs:element></xs:schema>
        <d xmlns:x="urn:outro" tipo="x:Tipo"/></r>)");
    const XmlElement* schema = message->children[0].get();
    const XmlElement* other = message->children[1].get();

    const QByteArray written = writeBack({schema, other});
    const auto values = prefixedValues(written, QStringLiteral("type"));
    ASSERT_TRUE(values.contains(QStringLiteral("xs:int"))) << written.toStdString();
    EXPECT_EQ(values.value(QStringLiteral("xs:int")), xsd) << written.toStdString();
    EXPECT_EQ(prefixedValues(written, QStringLiteral("tipo")).value(QStringLiteral("x:Tipo")), QStringLiteral("urn:outro"));

    // Read again, the copy means what the original meant.
    const auto again = XmlElement::parse(written);
    const XmlElement* copy = again->children[0].get();
    EXPECT_EQ(copy->namespaceUri, xsd);
    EXPECT_EQ(copy->name, QStringLiteral("schema"));
    const XmlElement* element = copy->child(QStringLiteral("element"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->attribute(QStringLiteral("urn:schemas-microsoft-com:xml-msdata"), QStringLiteral("IsDataSet")), QStringLiteral("true"));

    // A clone written on its own carries the same declarations.
    const auto clone = schema->clone();
    EXPECT_EQ(prefixedValues(writeBack({clone.get()}), QStringLiteral("type")).value(QStringLiteral("xs:int")), xsd);
}

}  // namespace
