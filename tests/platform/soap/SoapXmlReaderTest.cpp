#include <gtest/gtest.h>

#include "SampleContract.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/SoapXmlReader.h"
#include "platform/soap/XmlElement.h"

using namespace korva::soap;

namespace {

std::unique_ptr<Remotable> read(const char* xml, const RecordDef& cls) {
    auto e = XmlElement::parse(QByteArray(xml));
    return SoapXmlReader(e.get()).readRecord(*e, cls, QStringLiteral("root"));
}

}  // namespace

TEST(SoapXmlReader, ReadsMembersSkipsUnknownElementsAndKeepsNil) {
    auto p = read(R"(<p xmlns="urn:d" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
        <Numero>42</Numero><Novo>ignored</Novo><Observacao i:nil="true"/><Valor>10.50</Valor>
        <Cor>Verde</Cor><Itens><Item><Codigo>A</Codigo></Item><Item><Quantidade>2</Quantidade></Item></Itens>
        <Ativo>1</Ativo></p>)", sample::R[2]);
    EXPECT_EQ(p->value(u"Numero").toInt(), 42);
    EXPECT_TRUE(p->isNil(u"Observacao"));
    EXPECT_EQ(p->value(u"Valor").toDecimal().toString(), QLatin1String("10.5"));
    EXPECT_EQ(p->text(u"Cor"), QLatin1String("Verde"));
    ASSERT_EQ(p->array(u"Itens")->size(), 2u);
    EXPECT_EQ(p->array(u"Itens")->at(0).toRecord()->text(u"Codigo"), QLatin1String("A"));
    EXPECT_TRUE(p->value(u"Ativo").toBool());
    EXPECT_FALSE(p->isAssigned(u"Data"));
}

TEST(SoapXmlReader, RefusesTextThatDoesNotFitWithThePath) {
    const struct { const char* xml; const char* path; } cases[] = {
        {"<p><Numero>4x</Numero></p>", "root.Numero"},
        {"<p><Numero>99999999999</Numero></p>", "root.Numero"},
        {"<p><Valor>1e5</Valor></p>", "root.Valor"},
        {"<p><Data>ontem</Data></p>", "root.Data"},
        {"<p><Ativo>sim</Ativo></p>", "root.Ativo"},
        {"<p><Cor>Roxo</Cor></p>", "root.Cor"},
        {"<p><Itens><Item><Quantidade>x</Quantidade></Item></Itens></p>", "root.Itens[1].Quantidade"},
    };
    for (const auto& c : cases) {
        try {
            read(c.xml, sample::R[2]);
            ADD_FAILURE() << "accepted " << c.xml;
        } catch (const SoapError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.path))) << e.message().toStdString();
        }
    }
}

TEST(SoapXmlReader, MalformedXmlIsAClearError) {
    for (const char* bad : {"<p><a></p>", "", "<p>&nope;</p>", "<a/><b/>"})
        EXPECT_THROW(XmlElement::parse(QByteArray(bad)), SoapError) << bad;
}

TEST(SoapXmlReader, UnboundedItemsAndReferencedElementsWithWhatFollows) {
    auto c = read("<c><contexto>x</contexto><campo><Codigo>1</Codigo></campo><campo><Codigo>2</Codigo></campo></c>",
                  sample::R[4]);
    ASSERT_EQ(c->array(u"campo")->size(), 2u);
    EXPECT_EQ(c->array(u"campo")->at(1).toRecord()->text(u"Codigo"), QLatin1String("2"));

    auto d = read(R"(<d><xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet"/>
        <diffgr:diffgram xmlns:diffgr="urn:schemas-microsoft-com:xml-diffgram-v1"><T><A>1</A></T></diffgr:diffgram></d>)",
                  sample::R[5]);
    const auto& fragment = d->value(u"schema").toXml();
    ASSERT_EQ(fragment->size(), 2u);
    EXPECT_EQ((*fragment)[0]->name, QLatin1String("schema"));
    EXPECT_EQ((*fragment)[1]->name, QLatin1String("diffgram"));
    // The fragment is shared: the record only drops its reference.
    std::shared_ptr<const XmlFragment> kept = fragment;
    d.reset();
    EXPECT_EQ(kept.use_count(), 1);
    EXPECT_EQ((*kept)[1]->child("T")->child("A")->text, QLatin1String("1"));
}

TEST(SoapXmlReader, FollowsMultiReferenceValues) {
    auto body = XmlElement::parse(R"(<Body><r><filtro href="#1"/></r><Item id="1"><Codigo>ref</Codigo></Item></Body>)");
    SoapXmlReader reader(body.get());
    auto item = reader.readRecord(*body->children[0]->child("filtro"), sample::R[0], QStringLiteral("filtro"));
    EXPECT_EQ(item->text(u"Codigo"), QLatin1String("ref"));
    auto dangling = XmlElement::parse(R"(<Body><filtro href="#9"/></Body>)");
    EXPECT_THROW(SoapXmlReader(dangling.get()).readRecord(*dangling->children[0], sample::R[0], QStringLiteral("filtro")),
                 SoapError);
}
