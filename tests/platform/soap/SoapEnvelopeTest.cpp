/*
 * Tests SoapEnvelope, which writes request and response bytes for an operation of an interface
 * from an OperationCall and reads them back into one. It covers document style with
 * schema-ordered, qualified parameters and nil defaults, response element names, faults and
 * foreign replies, byte arrays sent as base64, and rpc style. Rpc style adds direction rules, an
 * encoding declaration with character references, xsi:type attributes and SOAP-encoded arrays.
 * Most cases check a round trip through XmlElement::parse and the matching read method.
 */
#include <gtest/gtest.h>

#include "SampleContract.h"
#include "platform/soap/RegistryContext.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapEnvelope.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/SoapXmlWriter.h"
#include "platform/soap/XmlElement.h"

using namespace korva::soap;

namespace {

// Members are built in declaration order and destroyed in reverse, so ctx exists before env and
// outlives it. SetUp registers the unit before each test body runs.
class SoapEnvelopeTest : public ::testing::Test {
protected:
    void SetUp() override { ctx.registerUnit(sample::kSample); }
    const InterfaceDef& doc = sample::kInterfaces[0];
    const InterfaceDef& rpc = sample::kInterfaces[1];
    RegistryContext ctx;
    SoapEnvelope env{ctx};
};

// The operation wrapper is the first child of Body. This assumes the envelope has a Body with at
// least one child.
const XmlElement& wrapperOf(const XmlElement& envelope) { return *envelope.child("Body")->children.front(); }

}  // namespace

TEST_F(SoapEnvelopeTest, DocumentRequestCarriesTheSetValuesInSchemaOrder) {
    OperationCall call(doc.operations[0]);
    auto p = std::make_unique<Remotable>(sample::R[2]);
    p->setInt(u"Numero", 5);
    // Non-ASCII letters and the XML special characters & and < must survive writing and reading
    // unchanged.
    p->setText(u"Observacao", QStringLiteral("ação & <teste>"));
    call.set(u"pedido", SoapValue::record(std::move(p)));
    const QByteArray bytes = env.request(doc, call);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    auto root = XmlElement::parse(bytes);
    EXPECT_EQ(root->namespaceUri, QLatin1String(kSoapEnvNs));
    const XmlElement& w = wrapperOf(*root);
    EXPECT_EQ(w.name, QLatin1String("Enviar"));
    // A document-style wrapper is qualified by the resolved "service" namespace.
    EXPECT_EQ(w.namespaceUri, QLatin1String("http://tempuri.org/"));
    // Parameters: the record, then nil for the unset nillable ones, the int default.
    ASSERT_EQ(w.children.size(), 4u);
    // children[1] is tags: it was never set but is nillable, so it is written as xsi:nil.
    // children[2] is limite, which is not nillable, so its default 0 is written.
    EXPECT_EQ(w.children[1]->attribute(QLatin1String(kXsiNs), "nil"), QLatin1String("true"));
    EXPECT_EQ(w.children[2]->text, QLatin1String("0"));
    const XmlElement* pedido = w.child("pedido");
    // Parameters in document style share the wrapper's namespace.
    EXPECT_EQ(pedido->namespaceUri, QLatin1String("http://tempuri.org/"));
    EXPECT_EQ(pedido->child("Observacao")->text, QStringLiteral("ação & <teste>"));
    EXPECT_EQ(env.soapAction(doc, doc.operations[0]), QLatin1String("http://tempuri.org/IPedidos/Enviar"));

    // The peer reads back exactly what was sent.
    OperationCall back = env.readRequest(doc, doc.operations[0], bytes);
    EXPECT_EQ(back.value(u"pedido").toRecord()->value(u"Numero").toInt(), 5);
    // An optional member never set is still unassigned after the round trip, not a zero default.
    EXPECT_FALSE(back.value(u"pedido").toRecord()->isAssigned(u"Valor"));
    // tags was sent as nil, so reading it marks it as set with a null value.
    EXPECT_TRUE(back.isSet(u"tags") && back.value(u"tags").isNull());
}

TEST_F(SoapEnvelopeTest, ResponseRoundTripAndResultElementName) {
    OperationCall answer(doc.operations[0]);
    auto item = std::make_unique<Remotable>(sample::R[0]);
    item->setText(u"Codigo", QStringLiteral("ok"));
    answer.setResult(SoapValue::record(std::move(item)));
    const QByteArray bytes = env.response(doc, answer);
    auto root = XmlElement::parse(bytes);
    // The response wrapper is the operation name plus "Response", and the result uses the
    // operation's declared element name.
    EXPECT_EQ(wrapperOf(*root).name, QLatin1String("EnviarResponse"));
    EXPECT_NE(wrapperOf(*root).child("EnviarResult"), nullptr);
    OperationCall read = env.readResponse(doc, doc.operations[0], bytes);
    EXPECT_EQ(read.result().toRecord()->text(u"Codigo"), QLatin1String("ok"));
}

TEST_F(SoapEnvelopeTest, FaultsAndForeignAnswersAreErrors) {
    const QByteArray fault =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Server</faultcode><faultstring>Carga inexistente</faultstring></s:Fault></s:Body></s:Envelope>";
    // A try block is used instead of EXPECT_THROW so the fault's fields can be checked.
    try {
        env.readResponse(doc, doc.operations[0], fault);
        FAIL() << "a fault was read as an answer";
    } catch (const SoapFault& f) {
        EXPECT_EQ(f.faultString(), QLatin1String("Carga inexistente"));
        EXPECT_EQ(f.faultCode(), QLatin1String("s:Server"));
    }
    const QByteArray other =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><OutraResponse/></s:Body></s:Envelope>";
    // A body whose wrapper is not EnviarResponse is refused. So is an Envelope outside the SOAP
    // namespace, and so is a truncated document.
    EXPECT_THROW(env.readResponse(doc, doc.operations[0], other), SoapError);
    EXPECT_THROW(env.readResponse(doc, doc.operations[0], "<Envelope/>"), SoapError);
    EXPECT_THROW(env.readResponse(doc, doc.operations[0], "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"),
                 SoapError);
}

TEST_F(SoapEnvelopeTest, StreamBodyTravelsAsBase64) {
    OperationCall call(doc.operations[1]);
    auto a = std::make_unique<SoapArray>(sample::A[2]);
    // The bytes include a NUL and 0xFF. The size 6 is passed explicitly so the NUL does not end
    // the array.
    a->setBytes(QByteArray("\x00\x01\xFFxml", 6));
    call.set(u"arquivo", SoapValue::array(std::move(a)));
    const QByteArray bytes = env.request(doc, call);
    OperationCall back = env.readRequest(doc, doc.operations[1], bytes);
    EXPECT_EQ(back.value(u"arquivo").toArray()->bytes(), QByteArray("\x00\x01\xFFxml", 6));
}

TEST_F(SoapEnvelopeTest, RpcCallPassesVarParametersBothWaysAndOutOnlyBack) {
    OperationCall call(rpc.operations[0]);
    call.set(u"Nome", SoapValue::text(QStringLiteral("Provedor€")));
    call.set(u"Dados", SoapValue::variant(42));
    call.set(u"Total", SoapValue::intValue(9));  // out: never sent
    const QByteArray request = env.request(rpc, call);
    // IRpc declares ISO-8859-1, and the XML declaration states it.
    EXPECT_TRUE(request.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The euro sign has no ISO-8859-1 code, so it is written as a character reference and parses
    // back to the same text.
    EXPECT_TRUE(request.contains("Provedor&#x20ac;"));  // outside Latin-1: kept as a reference
    auto root = XmlElement::parse(request);
    const XmlElement& w = wrapperOf(*root);
    EXPECT_EQ(w.namespaceUri, QLatin1String("urn:Rpc"));
    // Rpc-style parameters are unqualified and carry an xsi:type.
    EXPECT_EQ(w.child("Nome")->namespaceUri, QString());
    EXPECT_EQ(w.child("Nome")->attribute(QLatin1String(kXsiNs), "type"), QLatin1String("xsd:string"));
    EXPECT_EQ(w.child("Nome")->text, QStringLiteral("Provedor€"));
    // The Out parameter Total was set on the call but is not sent in the request.
    EXPECT_EQ(w.child("Total"), nullptr);

    OperationCall answer(rpc.operations[0]);
    answer.setResult(SoapValue::byteValue(7));
    answer.set(u"Dados", SoapValue::variant(QStringLiteral("novo")));
    answer.set(u"Total", SoapValue::intValue(3));
    // Nome is In only, so a value set on the answer is not written into the response.
    answer.set(u"Nome", SoapValue::text(QStringLiteral("in only")));
    const QByteArray response = env.response(rpc, answer);
    EXPECT_FALSE(response.contains("in only"));
    OperationCall read = env.readResponse(rpc, rpc.operations[0], response);
    EXPECT_EQ(read.result().toByte(), 7);
    // Var and Out parameters come back in the response along with the result.
    EXPECT_EQ(read.value(u"Dados").toVariant().toString(), QLatin1String("novo"));
    EXPECT_EQ(read.value(u"Total").toInt(), 3);
}

TEST_F(SoapEnvelopeTest, RpcArraysAreSoapEncoded) {
    OperationCall answer(rpc.operations[1]);
    auto a = std::make_unique<SoapArray>(sample::A[0]);
    for (const char* c : {"x", "y"}) {
        auto i = std::make_unique<Remotable>(sample::R[0]);
        i->setText(u"Codigo", QLatin1String(c));
        a->append(SoapValue::record(std::move(i)));
    }
    answer.setResult(SoapValue::array(std::move(a)));
    const QByteArray bytes = env.response(rpc, answer);
    auto root = XmlElement::parse(bytes);
    const XmlElement* ret = wrapperOf(*root).child("return");
    ASSERT_NE(ret, nullptr);
    // The arrayType names the item's XML name, Item (Item2's XML name), and the count 2.
    EXPECT_TRUE(ret->attribute(QLatin1String(kSoapEncNs), "arrayType").endsWith(QLatin1String(":Item[2]")));
    // Each encoded entry is an element named "item".
    EXPECT_EQ(ret->children[0]->name, QLatin1String("item"));
    OperationCall read = env.readResponse(rpc, rpc.operations[1], bytes);
    EXPECT_EQ(read.result().toArray()->at(1).toRecord()->text(u"Codigo"), QLatin1String("y"));
}

TEST_F(SoapEnvelopeTest, ParametersRefuseNilWhereNotNillable) {
    OperationCall call(doc.operations[0]);
    // limite is not nillable, desconto is, an unknown name is refused, and EnviarArquivo takes no
    // result.
    EXPECT_THROW(call.set(u"limite", SoapValue()), SoapError);
    EXPECT_NO_THROW(call.set(u"desconto", SoapValue()));
    EXPECT_THROW(call.set(u"inexistente", SoapValue::intValue(1)), SoapError);
    OperationCall nothing(doc.operations[1]);
    EXPECT_THROW(nothing.setResult(SoapValue::intValue(1)), SoapError);
}
