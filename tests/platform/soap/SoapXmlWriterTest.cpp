#include <gtest/gtest.h>

#include <QXmlStreamWriter>

#include "SampleContract.h"
#include "platform/soap/NamespaceSettings.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapXmlWriter.h"
#include "platform/soap/XmlElement.h"

using namespace korva::soap;

namespace {

const QString dados = QStringLiteral("http://schemas.datacontract.org/2004/07/Test.Dados");
const QString xsi = QLatin1String(kXsiNs);

// The record written as <root> in literal mode, parsed back.
std::unique_ptr<XmlElement> written(const Remotable& r) {
    QString xml;
    QXmlStreamWriter w(&xml);
    NamespaceSettings settings;
    SoapXmlWriter out(w, settings, SoapXmlWriter::Mode::Literal);
    w.writeStartElement(QStringLiteral("root"));
    out.writeRecordContent(r);
    w.writeEndElement();
    return XmlElement::parse(xml.toUtf8());
}

QStringList names(const XmlElement& e) {
    QStringList n;
    for (const auto& c : e.children) n << c->name;
    return n;
}

}  // namespace

TEST(SoapXmlWriter, WritesRequiredMembersAlwaysAndOptionalOnesOnlyWhenAssigned) {
    Remotable p(sample::R[2]);
    auto root = written(p);
    // Numero and Emitido get their defaults; Peso (nillable, never set) is nil.
    EXPECT_EQ(names(*root), (QStringList{"Numero", "Emitido", "Peso"}));
    EXPECT_EQ(root->child("Numero")->text, QLatin1String("0"));
    EXPECT_EQ(root->child("Emitido")->text, QLatin1String("1899-12-30T00:00:00"));
    EXPECT_EQ(root->child("Peso")->attribute(xsi, "nil"), QLatin1String("true"));

    p.setText(u"Observacao", QString());
    p.setBool(u"Ativo", false);
    p.setNil(u"Data");
    root = written(p);
    EXPECT_EQ(names(*root), (QStringList{"Numero", "Observacao", "Data", "Ativo", "Emitido", "Peso"}));
    EXPECT_EQ(root->child("Observacao")->text, QString());
    EXPECT_FALSE(root->child("Observacao")->hasAttribute(xsi, "nil"));
    EXPECT_EQ(root->child("Data")->attribute(xsi, "nil"), QLatin1String("true"));
    EXPECT_EQ(root->child("Ativo")->text, QLatin1String("false"));
    EXPECT_EQ(root->child("Numero")->namespaceUri, dados);
}

TEST(SoapXmlWriter, ArraysUseTheirItemNamesAndNamespaces) {
    Remotable p(sample::R[2]);
    auto tags = std::make_unique<SoapArray>(sample::A[1]);
    tags->append(SoapValue::text(QStringLiteral("a")));
    tags->append(SoapValue::text(QStringLiteral("b")));
    p.setArray(u"Tags", std::move(tags));
    auto itens = std::make_unique<SoapArray>(sample::A[0]);
    auto i = std::make_unique<Remotable>(sample::R[0]);
    i->setInt(u"Quantidade", 3);
    itens->append(SoapValue::record(std::move(i)));
    p.setArray(u"Itens", std::move(itens));
    auto root = written(p);
    const XmlElement* t = root->child("Tags");
    ASSERT_EQ(t->children.size(), 2u);
    EXPECT_EQ(t->children[0]->name, QLatin1String("string"));
    EXPECT_EQ(t->children[0]->namespaceUri, QLatin1String("http://schemas.microsoft.com/2003/10/Serialization/Arrays"));
    const XmlElement* item = root->child("Itens")->child("Item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(names(*item), QStringList{"Quantidade"});
    EXPECT_EQ(item->child("Quantidade")->namespaceUri, dados);
}

TEST(SoapXmlWriter, UnboundedUnqualifiedMembersRepeatWithoutWrapper) {
    Remotable c(sample::R[4]);
    c.setText(u"contexto", QStringLiteral("ctx"));
    auto a = std::make_unique<SoapArray>(sample::A[0]);
    for (int n = 0; n < 2; ++n) {
        auto i = std::make_unique<Remotable>(sample::R[0]);
        i->setText(u"Codigo", QString::number(n));
        a->append(SoapValue::record(std::move(i)));
    }
    c.setArray(u"campo", std::move(a));
    auto root = written(c);
    EXPECT_EQ(names(*root), (QStringList{"contexto", "campo", "campo"}));
    EXPECT_EQ(root->children[1]->namespaceUri, QString());
    EXPECT_EQ(root->children[2]->child("Codigo")->text, QLatin1String("1"));
}
