// The contracts as registered at load: the edge cases of the service contracts,
// and envelopes that a caller would build from them.
#include <gtest/gtest.h>

#include "platform/soap/RegistryContext.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapEnvelope.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/SoapXmlWriter.h"
#include "platform/soap/XmlElement.h"
#include "src/services/ServiceCatalog.h"

using namespace korva;
using namespace korva::soap;
using services::ServiceCatalog;

namespace {

// Base of the data-contract namespaces. Tests append a dotted domain name to it to build the full
// URI they compare against.
const QString dc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
// Namespace expected on the tempuri-based wrappers and result elements checked below.
const QString tempuri = QStringLiteral("http://tempuri.org/");

// Fixture that gives each test a catalog loaded just for it, plus short lookups into its registry
// by interface, operation and class name.
class ContractsTest : public ::testing::Test {
protected:
    // load and unload are paired around every test, so no test starts from a registry another test
    // has used.
    void SetUp() override { ServiceCatalog::load(); }
    void TearDown() override { ServiceCatalog::unload(); }
    RegistryContext& ctx() { return ServiceCatalog::registry(); }
    const RemotableRegistry& rem() { return ctx().remotables(); }
    const InterfaceDef& iface(const char* name) { return *ctx().invokables().interfaceByName(QString::fromLatin1(name)); }
    const OperationDef& op(const char* i, const char* o) { return *InvokableRegistry::operation(iface(i), QString::fromLatin1(o)); }
    // A missing class throws a SoapError naming it, so a wrong unit or class name fails the test
    // with that message.
    const RecordDef& cls(const char* unit, const char* name) {
        const RecordDef* r = rem().classByName(QString::fromLatin1(name), QString::fromLatin1(unit));
        if (!r) throw SoapError(QStringLiteral("no class %1").arg(QLatin1String(name)));
        return *r;
    }
    static QStringList memberNames(const RecordDef& r) {
        // An element record points through typeClass to the record holding its members, so names
        // are read from the type when there is one.
        const RecordDef& t = r.typeClass ? *r.typeClass : r;
        QStringList n;
        for (int i = 0; i < t.memberCount; ++i) n << QLatin1String(t.members[i].name);
        return n;
    }
    // Parameter names in declared order. The checks below compare them as whole lists, so order
    // matters as well as names.
    static QStringList paramNames(const OperationDef& o) {
        QStringList n;
        for (int i = 0; i < o.paramCount; ++i) n << QLatin1String(o.params[i].name);
        return n;
    }
};

}  // namespace

TEST_F(ContractsTest, RetornoOfbooleanPairSharesOneXmlNameAndItsMembers) {
    const QString sgt = dc + QStringLiteral("SGT.WebService");
    // The type RetornoOfboolean2 and the element RetornoOfboolean share one XML name. The lookup
    // by XML name in the SGT.WebService namespace must reach the type's five members.
    const RecordDef& type = cls("WSCargas", "RetornoOfboolean2");
    const RecordDef& element = cls("WSCargas", "RetornoOfboolean");
    EXPECT_STREQ(type.xmlName, "RetornoOfboolean");
    EXPECT_STREQ(element.xmlName, "RetornoOfboolean");
    EXPECT_EQ(element.typeClass, &type);
    const RecordDef* found = rem().classByXmlName(sgt, u"RetornoOfboolean", u"WSCargas");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(memberNames(*found), (QStringList{"CodigoMensagem", "DataRetorno", "Mensagem", "Objeto", "Status"}));
    // Every record registered under that XML name must list the same members, so it does not
    // matter which one a reader picks.
    for (const RecordDef* r : rem().classesByXmlName(sgt, u"RetornoOfboolean", u"WSCargas"))
        EXPECT_EQ(memberNames(*r), memberNames(type));
    // Objeto of a Boolean is optional only; of a text, a record or an array also nillable.
    EXPECT_EQ(type.members[3].flags, Flag::Optional);
    // Index 3 is Objeto in each of these records, as in the member list above.
    EXPECT_EQ(cls("WSCargas", "RetornoOfstring2").members[3].flags, Flag::Optional | Flag::Nillable);
    const MemberDef& arrayObjeto = cls("WSCargas", "RetornoOfArrayOfCargaVQbIXuKl2").members[3];
    EXPECT_EQ(arrayObjeto.flags, Flag::Optional | Flag::Nillable);
    // An array-typed Objeto also carries the element name its items are written under.
    EXPECT_STREQ(arrayObjeto.itemName, "Carga");
    EXPECT_EQ(cls("WSCargas", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2").members[3].flags, Flag::Optional);
}

// The items of both array parameters of the earlier-CT-e operations are sent in the namespace of the sent documents.
TEST_F(ContractsTest, EarlierCTeParametersCarryTheirItemsNamespace) {
    // Both array parameters and their item classes must resolve to this one namespace.
    const QString embarcador = dc + QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe");
    const struct { const char* op; const char* param; const char* item; const char* itemClass; } rows[] = {
        {"IntegrarDadosCTesAnteriores", "Ctes", "CTe", "CTe3"},
        {"IntegrarCTesAnteriores", "TokensXMLCtes", "TokenCte", "TokenCte2"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.param);
        // settings().resolve turns the parameter's stored namespace into the full URI compared
        // below.
        const ParamDef* p = InvokableRegistry::parameter(op("ICTe", r.op), QString::fromLatin1(r.param));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->registered);
        EXPECT_EQ(ctx().settings().resolve(p->ns), embarcador);
        EXPECT_STREQ(p->itemName, r.item);
        EXPECT_EQ(rem().namespaceOf(cls("WSCTe", r.itemClass)), embarcador);
    }
}

TEST_F(ContractsTest, TwoCTeRecordsOfOneXmlNameArePickedByNamespace) {
    // Both records have XML name CTe in unit WSCTe. Only the namespace passed differs between the
    // two lookups, and it picks the returned CTe4 or the sent CTe3.
    const RecordDef* returned = rem().classByXmlName(dc + "Dominio.ObjetosDeValor.WebService.CTe", u"CTe", u"WSCTe");
    const RecordDef* sent = rem().classByXmlName(dc + "Dominio.ObjetosDeValor.Embarcador.CTe", u"CTe", u"WSCTe");
    ASSERT_TRUE(returned && sent);
    EXPECT_STREQ(returned->className, "CTe4");
    EXPECT_EQ(returned->memberCount, 127);
    EXPECT_STREQ(sent->className, "CTe3");
    EXPECT_EQ(sent->memberCount, 67);
    // The element records map by suffix the other way round: CTe leads to CTe3 and CTe2 leads to
    // CTe4.
    EXPECT_STREQ(cls("WSCTe", "CTe").typeClass->className, "CTe3");
    EXPECT_STREQ(cls("WSCTe", "CTe2").typeClass->className, "CTe4");
    EXPECT_EQ(paramNames(op("ICTe", "AnularCTe")),
              (QStringList{"protocoloCTe", "dataEventoDesacordo", "valorCTeSustituicao", "cnpjTomador",
                           "observacaoCTeAnulacao", "observacaoCTeSustituicao"}));
}

TEST_F(ContractsTest, TheTwoProtocolosOfWSCargasLiveInTwoNamespaces) {
    // Each Protocolos type has its own namespace and member count, and its element record carries
    // a different class name.
    const struct { const char* cls; const char* element; const char* ns; int members; } rows[] = {
        {"Protocolos3", "Protocolos", "Dominio.ObjetosDeValor.Embarcador.Documentos", 1},
        {"Protocolos4", "Protocolos2", "Dominio.ObjetosDeValor.WebService.Carga", 6},
    };
    for (const auto& r : rows) {
        const RecordDef& type = cls("WSCargas", r.cls);
        EXPECT_EQ(rem().namespaceOf(type), dc + QLatin1String(r.ns));
        EXPECT_EQ(cls("WSCargas", r.element).typeClass, &type);
        EXPECT_EQ(type.memberCount, r.members);
    }
    // params[0] of each operation must point to the matching record itself, not merely to one with
    // the same XML name.
    EXPECT_EQ(op("ICargas", "BuscarDocumentacao").params[0].type.record, &cls("WSCargas", "Protocolos3"));
    EXPECT_EQ(op("ICargas", "ConfirmarFrete").params[0].type.record, &cls("WSCargas", "Protocolos4"));
    // Each unit has its own copy.
    EXPECT_NE(&cls("WSNFe", "Protocolos4"), &cls("WSCargas", "Protocolos4"));
    // The WSCTe element Protocolos2 reaches, through typeClass, the same member names as the
    // WSCargas type Protocolos4.
    EXPECT_EQ(memberNames(cls("WSCTe", "Protocolos2")), memberNames(cls("WSCargas", "Protocolos4")));
}

TEST_F(ContractsTest, CargoParametersAreRegisteredByKind) {
    // One row per parameter. The registered state, flags and item name must match exactly. An
    // empty ns skips the namespace check.
    const struct { const char* op; const char* param; bool registered; const char* ns; std::uint8_t flags; const char* item; } rows[] = {
        {"AdicionarCarga", "cargaIntegracao", true, "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga", Flag::Nillable, nullptr},
        {"AtualizarPLPeObejtoPostalCorreios", "postagensCorreios", true, "", Flag::Nillable, "PostagemCorreios"},
        {"AgruparCargas", "ProtocoloCargas", true, "http://schemas.microsoft.com/2003/10/Serialization/Arrays", Flag::Nillable, "int"},
        {"VincularCargas", "protocolos", true, "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga", Flag::Nillable, "Protocolos"},
        {"DisponibilizarCargaPedidosDestinadoParaSeparacao", "pedidos", true, "", Flag::Nillable, "Pedido"},
        {"AverbarCarga", "forma", true, "http://schemas.datacontract.org/2004/07/Dominio.Enumeradores", 0, nullptr},
        {"AverbarCarga", "numeroOrgemServico", true, "", Flag::Nillable, nullptr},
        {"AverbarCarga", "novoValorMercadoria", false, "", 0, nullptr},
        {"CriarFaixaTemperatura", "faixaInicial", false, "", 0, nullptr},
        {"AtualizarFaixaTemperatura", "faixaInicial", true, "", Flag::Nillable, nullptr},
        {"BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", true, "", Flag::Nillable, nullptr},
        {"InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada", false, "", 0, nullptr},
        {"EncerrarCarga", "protocoloIntegracaoCarga", false, "", 0, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.op) + "." + r.param);
        const ParamDef* p = InvokableRegistry::parameter(op("ICargas", r.op), QString::fromLatin1(r.param));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->registered, r.registered);
        if (*r.ns) {
            EXPECT_EQ(ctx().settings().resolve(p->ns), QLatin1String(r.ns));
        }
        EXPECT_EQ(p->flags, r.flags);
        // A null itemName on either side compares as empty, so a row with no item matches a
        // parameter that has none.
        EXPECT_EQ(QLatin1String(p->itemName ? p->itemName : ""), QLatin1String(r.item ? r.item : ""));
    }
    // The return element's name, flags and namespace are described on the operation itself.
    const OperationDef& gerar = op("ICargas", "GerarEncaixeRetira");
    EXPECT_STREQ(gerar.returnName, "GerarEncaixeRetiraResult");
    EXPECT_EQ(gerar.returnFlags, Flag::Optional | Flag::Nillable);
    EXPECT_EQ(ctx().settings().resolve(gerar.returnNs), dc + QStringLiteral("SGT.WebService"));
    // These operations take no parameters at all.
    for (const char* none : {"BuscarCargasPorTransportador", "BuscarCargasAgrupadasAguardandoIntegracao",
                             "BuscarCargasCanceladasPorTransportador", "BuscarCargaPedidoDestinado"})
        EXPECT_EQ(op("ICargas", none).paramCount, 0) << none;
    // AtualizarCarga and AdicionarPedido take the same two names in opposite order, which the
    // whole-list compare catches.
    EXPECT_EQ(paramNames(op("ICargas", "AtualizarCarga")), (QStringList{"cargaIntegracao", "protocolo"}));
    EXPECT_EQ(paramNames(op("ICargas", "AdicionarPedido")), (QStringList{"protocolo", "cargaIntegracao"}));
}

// Each lookup uses the exact spelling held in the registry, including the enum values at fixed
// positions, so a spelling changed there fails here.
TEST_F(ContractsTest, NamesGoOnTheWireAsTheServicesSpellThem) {
    EXPECT_NE(InvokableRegistry::operation(iface("ICargas"), u"AtualizarPLPeObejtoPostalCorreios"), nullptr);
    EXPECT_NE(InvokableRegistry::operation(iface("ICargas"), u"BuscaTiposDeOperacao"), nullptr);
    EXPECT_NE(InvokableRegistry::operation(iface("ICargas"), u"InformarSinitroAvariaCarga"), nullptr);
    EXPECT_NE(InvokableRegistry::parameter(op("ICargas", "AverbarCarga"), u"numeroOrgemServico"), nullptr);
    const EnumDef* situacao = rem().enumByName(u"SituacaoCarga", u"WSCargas");
    // ASSERT first, so values[5] is read only once the enum is known to have its 17 values.
    ASSERT_EQ(situacao->valueCount, 17);
    EXPECT_STREQ(situacao->values[5], "PendeciaDocumentos");
    EXPECT_STREQ(rem().enumByName(u"TipoCalculoCargaFracionada", u"WSCargas")->values[2], "MetroCubito");
    EXPECT_NE(InvokableRegistry::parameter(op("ATMWebSvrPortType", "averbaATM"), u"ValorContainner"), nullptr);
}

TEST_F(ContractsTest, EnumerationsOfOneNameCarryTheSameValuesInEveryCargoUnit) {
    // The four cargo units are compared pairwise for each enumeration named below.
    const QStringList units{"WSCargas", "WSCTe", "WSNFe", "WSMDFe"};
    int compared = 0;
    for (const char* name : {"StatusMDFe", "TipoDocumentoRetorno", "TipoServicoCarga", "ClassificacaoNFe", "TipoTomador",
                             "SituacaoCTeSefaz", "FormaAverbacaoCTE", "TipoEmbarcacao", "TipoPagamento", "IndicadorIE"})
        for (const QString& a : units)
            for (const QString& b : units) {
                const EnumDef* e = rem().enumByName(QString::fromLatin1(name), a);
                const EnumDef* other = rem().enumByName(QString::fromLatin1(name), b);
                // a >= b keeps each unordered pair once and skips comparing a unit with itself. A
                // unit without the enum is skipped.
                if (a >= b || !e || !other) continue;
                ++compared;
                EXPECT_EQ(e->declaredCount, other->declaredCount) << name;
                // A null namespace text compares as an empty string, so two enums without a
                // namespace agree.
                EXPECT_EQ(e->ns.text ? QLatin1String(e->ns.text) : QLatin1String(), other->ns.text ? QLatin1String(other->ns.text) : QLatin1String()) << name;
                // ASSERT, so the loop below never reads past the shorter value list.
                ASSERT_EQ(e->valueCount, other->valueCount) << name;
                for (int v = 0; v < e->valueCount; ++v) EXPECT_STREQ(e->values[v], other->values[v]) << name;
            }
    // Guards against a loop that passes only because every lookup came back null. Ten names with
    // six pairs each allow at most 60 comparisons.
    EXPECT_GT(compared, 10);
    // Values the contracts list are all there; the others are known by their number only.
    EXPECT_EQ(rem().enumByName(u"TipoIntegracao", u"WSCargas")->valueCount, 0);
    EXPECT_EQ(rem().enumByName(u"TipoIntegracao", u"WSCargas")->declaredCount, 117);
    // The class name carries the suffix 2 while the XML name stays UnidadeMedida.
    EXPECT_STREQ(rem().enumByName(u"UnidadeMedida2", u"WSCargas")->xmlName, "UnidadeMedida");
}

TEST_F(ContractsTest, InvoiceCareAnswersInTextTypesOfItsOwn) {
    const InterfaceDef& ws = iface("InvoiceCareServicesSoap");
    for (const char* name : {"ObterDadosNFe", "ObterListagemNFe"}) {
        SCOPED_TRACE(name);
        const OperationDef& o = op("InvoiceCareServicesSoap", name);
        // The result type name is the operation name plus Result, e.g. ObterDadosNFeResult, and it
        // is also the result element's name.
        const QString type = QLatin1String(name) + QStringLiteral("Result");
        EXPECT_EQ(o.result.kind, ValueKind::Text);
        // The text result is bound to the alias of that name in unit InvoiceCareServices1, so both
        // the kind and the alias are checked.
        EXPECT_EQ(o.result.alias, rem().aliasByName(type, u"InvoiceCareServices1"));
        OperationCall answer(o);
        answer.setResult(SoapValue::text(QStringLiteral("<nfe/>")));
        SoapEnvelope env(ctx());
        // Round trip: a response built from the answer is read back through the same interface and
        // operation.
        OperationCall back = env.readResponse(ws, o, env.response(ws, answer));
        auto root = XmlElement::parse(env.response(ws, answer));
        // Body's first child is the response wrapper, and the result element sits under it.
        const XmlElement* result = root->child("Body")->children.front()->child(type);
        ASSERT_NE(result, nullptr);  // the result element takes the type's XML name
        EXPECT_EQ(result->namespaceUri, tempuri);
        EXPECT_EQ(back.result().toText(), QLatin1String("<nfe/>"));
    }
}

TEST_F(ContractsTest, AverbaATMTakesFortyNineTextParametersInOrder) {
    const OperationDef& o = op("ATMWebSvrPortType", "averbaATM");
    const QStringList expected{
        "usuario", "senha", "codatm", "Serie", "Numero", "UFOrigem", "UFDestino", "Urbano", "TipoMercadoria",
        "ValorMercadoria", "Placa", "CodigoLiberacao", "CPFMotorista", "CNPJEmissor", "OCD", "IC", "RI", "TranspProprio",
        "DataEmissao", "TipoDocto", "TipoTransporte", "TipoMovimento", "TaxaRCFDC", "PercursoComplementar",
        "PercursoComplementarTransporte", "PercursoComplementarUFOrigem", "PercursoComplementarUFDestino", "RGMotorista",
        "Ramo", "Filial", "Rastreado", "Escolta", "Observacoes", "ValorContainner", "ValorAcessorios", "MeiosProprios",
        "DataEmbarque", "ValorFrete", "ValorDespesas", "ValorImpostos", "ValorLucrosEsperados", "ValorAvarias",
        "CodigoDaMercadoria", "HoraEmbarque", "CEPOrigem", "CEPDestino", "CNPJDDR", "MercadoriaNova", "TipoDeViagem"};
    // ASSERT on the count first, so a short list stops here instead of failing later with a long
    // list diff.
    ASSERT_EQ(o.paramCount, 49);
    EXPECT_EQ(paramNames(o), expected);
    // All 49 are typed as text, including the values, dates and flags.
    for (int i = 0; i < o.paramCount; ++i) EXPECT_EQ(o.params[i].type.kind, ValueKind::Text);
}

TEST_F(ContractsTest, DataModuleCallsPassVarAndOutParameters) {
    // Each row lists an operation's parameters in order, prefixed with var: or out: for those
    // directions. AS_Execute returns nothing.
    const struct { const char* op; const char* params; ValueKind result; } rows[] = {
        {"AS_ApplyUpdates", "ProviderName Delta MaxErrors var:OwnerData out:ErrorCount", ValueKind::Variant},
        {"AS_GetRecords", "ProviderName Count Options CommandText var:Params var:OwnerData out:RecsOut", ValueKind::Variant},
        {"AS_DataRequest", "ProviderName Data", ValueKind::Variant},
        {"AS_GetProviderNames", "", ValueKind::Variant},
        {"AS_GetParams", "ProviderName var:OwnerData", ValueKind::Variant},
        {"AS_RowRequest", "ProviderName Row RequestType var:OwnerData", ValueKind::Variant},
        {"AS_Execute", "ProviderName CommandText var:Params var:OwnerData", ValueKind::None},
    };
    // ISDM and ISDMCep are checked slot by slot: the first seven operations of each must be these
    // rows, in this order.
    for (const char* i : {"ISDM", "ISDMCep"})
        for (int slot = 0; slot < 7; ++slot) {
            const auto& r = rows[slot];
            const OperationDef& o = iface(i).operations[slot];
            SCOPED_TRACE(std::string(i) + "." + r.op);
            EXPECT_STREQ(o.name, r.op);
            QStringList got;
            for (int p = 0; p < o.paramCount; ++p) {
                const ParamDef& d = o.params[p];
                got << (d.direction == ParamDirection::Var ? "var:" : d.direction == ParamDirection::Out ? "out:" : "") +
                           QLatin1String(d.name);
            }
            EXPECT_EQ(got.join(QLatin1Char(' ')), QLatin1String(r.params));
            EXPECT_EQ(o.result.kind, r.result);
        }
    // The out parameter comes back in the answer only; var both ways.
    const InterfaceDef& isdm = iface("ISDM");
    // Operation 0 is AS_ApplyUpdates, per the rows above.
    const OperationDef& apply = isdm.operations[0];
    SoapEnvelope env(ctx());
    OperationCall call(apply);
    call.set(u"ProviderName", SoapValue::text(QStringLiteral("dsp")));
    call.set(u"OwnerData", SoapValue::variant(QStringLiteral("token")));
    // Only ProviderName and OwnerData are set. The request wrapper must hold the var parameter and
    // must not hold the out one.
    auto req = XmlElement::parse(env.request(isdm, call));
    const XmlElement& w = *req->child("Body")->children.front();
    EXPECT_NE(w.child("OwnerData"), nullptr);
    EXPECT_EQ(w.child("ErrorCount"), nullptr);
    OperationCall answer(apply);
    answer.setResult(SoapValue::variant(1));
    answer.set(u"OwnerData", SoapValue::variant(QStringLiteral("token2")));
    // ErrorCount is set to 0 so the read-back shows that a zero out value still arrives as set.
    answer.set(u"ErrorCount", SoapValue::intValue(0));
    OperationCall back = env.readResponse(isdm, apply, env.response(isdm, answer));
    EXPECT_EQ(back.value(u"OwnerData").toVariant().toString(), QLatin1String("token2"));
    EXPECT_TRUE(back.isSet(u"ErrorCount"));
}

TEST_F(ContractsTest, XmlArmazenadoAnswersASingleByte) {
    const InterfaceDef& isdm = iface("ISDM");
    const OperationDef& o = op("ISDM", "XmlArmazenado");
    EXPECT_EQ(o.result.kind, ValueKind::Byte);
    EXPECT_EQ(paramNames(o), (QStringList{"grupo", "chave"}));
    // A response as an RPC-encoded server sends it, with the result typed xsd:unsignedByte.
    const QByteArray answer =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<SOAP-ENV:Body><NS1:XmlArmazenadoResponse xmlns:NS1=\"urn:U_SDM-ISDM\">"
        "<return xsi:type=\"xsd:unsignedByte\">1</return></NS1:XmlArmazenadoResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    SoapEnvelope env(ctx());
    EXPECT_EQ(env.readResponse(isdm, o, answer).result().toByte(), 1);
    QByteArray tooBig = answer;
    // 256 is one past the largest unsigned byte, so reading it must throw instead of wrapping.
    tooBig.replace(">1<", ">256<");
    EXPECT_THROW(env.readResponse(isdm, o, tooBig), SoapError);
}

TEST_F(ContractsTest, FreightPaymentHasNoEncodingAndUnqualifiedElements) {
    const InterfaceDef& ws = iface("WSTransacional");
    // The interface has no encoding and no SOAPAction. The request below still declares UTF-8.
    EXPECT_EQ(ws.encoding, nullptr);
    EXPECT_EQ(ws.soapAction, nullptr);
    const OperationDef& exec = ws.operations[0];
    EXPECT_STREQ(exec.returnName, "return");
    EXPECT_EQ(exec.returnFlags, Flag::Optional | Flag::Unqualified);
    EXPECT_STREQ(exec.resultItemName, "fields");
    EXPECT_EQ(exec.params[0].flags, Flag::Unqualified);
    // The result array's XML name is responseTO, and its items are written as fields elements.
    EXPECT_STREQ(exec.result.array->xmlName, "responseTO");

    // A request: arg0 and every field unqualified, the fields repeated without wrapper.
    const RecordDef& request = cls("WS_PamCard", "requestTO");
    auto to = std::make_unique<Remotable>(request);
    to->setText(u"context", QStringLiteral("FreteContratar"));
    // The fields array is built from the operation's result array definition and filled with two
    // fieldTO records.
    auto fields = std::make_unique<SoapArray>(*exec.result.array);
    for (auto kv : {std::pair{"viagem.id", "10"}, std::pair{"viagem.valor", "1500.00"}}) {
        auto f = std::make_unique<Remotable>(cls("WS_PamCard", "fieldTO"));
        f->setText(u"key", QLatin1String(kv.first));
        f->setText(u"value", QLatin1String(kv.second));
        fields->append(SoapValue::record(std::move(f)));
    }
    to->setArray(u"fields", std::move(fields));
    OperationCall call(exec);
    call.set(u"arg0", SoapValue::record(std::move(to)));
    SoapEnvelope env(ctx());
    const QByteArray bytes = env.request(ws, call);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    auto root = XmlElement::parse(bytes);
    const XmlElement& w = *root->child("Body")->children.front();
    EXPECT_EQ(w.namespaceUri, QLatin1String("urn:WSTransacional"));
    const XmlElement* arg0 = w.child("arg0");
    ASSERT_NE(arg0, nullptr);
    EXPECT_EQ(arg0->namespaceUri, QString());
    // context plus two fields elements repeated directly under arg0 with no wrapper, so
    // children[2] is the second field.
    ASSERT_EQ(arg0->children.size(), 3u);
    EXPECT_EQ(arg0->children[2]->name, QLatin1String("fields"));
    EXPECT_EQ(arg0->children[2]->child("value")->text, QLatin1String("1500.00"));
    // Reading the request back gathers the repeated fields into one two-item array.
    OperationCall back = env.readRequest(ws, exec, bytes);
    EXPECT_EQ(back.value(u"arg0").toRecord()->array(u"fields")->size(), 2u);
}

TEST_F(ContractsTest, RouteTrackingBindings) {
    // The Soap, HttpGet and HttpPost bindings of the service are separate interfaces, each with
    // its own operations and types.
    const OperationDef& soapLog = op("SiviraFullWebServiceSoap", "GravarLog");
    EXPECT_EQ(soapLog.result.kind, ValueKind::None);
    // ConsultaIndicadores exists on the Soap binding only.
    EXPECT_EQ(InvokableRegistry::operation(iface("SiviraFullWebServiceHttpGet"), u"ConsultaIndicadores"), nullptr);
    EXPECT_NE(InvokableRegistry::operation(iface("SiviraFullWebServiceSoap"), u"ConsultaIndicadores"), nullptr);
    const struct { const char* param; ValueKind soapKind; } typed[] = {
        {"IdUnidade", ValueKind::Int}, {"dtInicial", ValueKind::DateTime}};
    // The same parameter is typed Int or DateTime on Soap but plain text on HttpPost.
    for (const auto& t : typed) {
        EXPECT_EQ(InvokableRegistry::parameter(op("SiviraFullWebServiceSoap", "sgrRetornaReservasCliente"), QString::fromLatin1(t.param))->type.kind, t.soapKind);
        EXPECT_EQ(InvokableRegistry::parameter(op("SiviraFullWebServiceHttpPost", "sgrRetornaReservasCliente"), QString::fromLatin1(t.param))->type.kind, ValueKind::Text);
    }
    // On Soap the array class is ArrayOfAnomalia2 with XML name ArrayOfAnomalia, while HttpGet has
    // its own class of that plain name.
    EXPECT_STREQ(op("SiviraFullWebServiceSoap", "RetornarAnomalias").result.array->name, "ArrayOfAnomalia2");
    EXPECT_STREQ(op("SiviraFullWebServiceSoap", "RetornarAnomalias").result.array->xmlName, "ArrayOfAnomalia");
    EXPECT_STREQ(op("SiviraFullWebServiceHttpGet", "RetornarAnomalias").result.array->name, "ArrayOfAnomalia");
    // The two programacao operations share one result record.
    EXPECT_EQ(op("SiviraFullWebServiceSoap", "sgrImportarProgramacao").result.record,
              op("SiviraFullWebServiceSoap", "sgrAdicionarProgramacao").result.record);

    // A GravarLog answer carries no result element.
    const InterfaceDef& ws = iface("SiviraFullWebServiceSoap");
    SoapEnvelope env(ctx());
    // A call with no result set still yields the response wrapper, left empty because GravarLog
    // returns nothing.
    auto root = XmlElement::parse(env.response(ws, OperationCall(soapLog)));
    EXPECT_TRUE(root->child("Body")->children.front()->children.empty());

    // Required date-times of a programacao are sent even when never set.
    auto prog = std::make_unique<Remotable>(cls("WSIntegracaoRavex", "programacao"));
    prog->setText(u"nrProgramacao", QStringLiteral("P1"));
    OperationCall call(op("SiviraFullWebServiceSoap", "sgrAdicionarProgramacao"));
    call.set(u"programacao", SoapValue::record(std::move(prog)));
    auto req = XmlElement::parse(env.request(ws, call));
    const XmlElement* p = req->child("Body")->children.front()->child("programacao");
    QStringList names;
    for (const auto& c : p->children) names << c->name;
    EXPECT_EQ(names, (QStringList{"nrProgramacao", "vlPeso", "dtPrevIniCarreg", "dtPrevFimCarreg", "dtConfirmacao"}));
    // vlPeso, never set, goes out as xsi:nil="true".
    EXPECT_EQ(p->child("vlPeso")->attribute(QLatin1String(kXsiNs), "nil"), QLatin1String("true"));
}

TEST_F(ContractsTest, AdicionarCargaRequestCarriesExactlyTheElementsSet) {
    const InterfaceDef& cargas = iface("ICargas");
    const OperationDef& adicionar = op("ICargas", "AdicionarCarga");
    // Eight members are set: text, a zero int, a decimal, an enum, a nil, an empty record, a
    // one-item array and a long.
    auto carga = std::make_unique<Remotable>(cls("WSCargas", "CargaIntegracao2"));
    carga->setText(u"NumeroCarga", QStringLiteral("C-77"));
    carga->setInt(u"ProtocoloCarga", 0);
    carga->setDecimal(u"PesoBruto", XSDecimal::fromString(QStringLiteral("1250.375")));
    carga->setEnum(u"SituacaoCarga", QStringLiteral("PendeciaDocumentos"));
    carga->setNil(u"ExecaoCab");
    carga->setRecord(u"Remetente", std::make_unique<Remotable>(cls("WSCargas", "Pessoa2")));
    auto lacres = std::make_unique<SoapArray>(*rem().arrayByName(u"ArrayOfstring", u"WSCargas"));
    lacres->append(SoapValue::text(QStringLiteral("L1")));
    carga->setArray(u"Lacres", std::move(lacres));
    // 1 << 40 = 1099511627776, beyond 32 bits, so the read-back checks that a long survives
    // intact.
    carga->setLong(u"ProtocoloCotacao", 1LL << 40);
    OperationCall call(adicionar);
    call.set(u"cargaIntegracao", SoapValue::record(std::move(carga)));

    SoapEnvelope env(ctx());
    const QByteArray bytes = env.request(cargas, call);
    auto root = XmlElement::parse(bytes);  // well-formed
    const XmlElement& w = *root->child("Body")->children.front();
    EXPECT_EQ(w.name, QLatin1String("AdicionarCarga"));
    EXPECT_EQ(w.namespaceUri, tempuri);
    ASSERT_EQ(w.children.size(), 1u);
    const XmlElement& c = *w.children[0];
    EXPECT_EQ(c.name, QLatin1String("cargaIntegracao"));
    QStringList names;
    for (const auto& e : c.children) names << e->name;
    // The element order differs from the order of the set calls, and unset members are absent.
    EXPECT_EQ(names, (QStringList{"ExecaoCab", "Lacres", "NumeroCarga", "PesoBruto", "ProtocoloCarga", "ProtocoloCotacao",
                                  "Remetente", "SituacaoCarga"}));
    const QString cargaNs = dc + QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga");
    for (const auto& e : c.children) EXPECT_EQ(e->namespaceUri, cargaNs) << e->name.toStdString();
    // ExecaoCab, set to nil, is sent with xsi:nil="true" and still counts as assigned on
    // read-back.
    EXPECT_EQ(c.child("ExecaoCab")->attribute(QLatin1String(kXsiNs), "nil"), QLatin1String("true"));
    // The decimal keeps the three places it was given, and the zero ProtocoloCarga is sent rather
    // than left out.
    EXPECT_EQ(c.child("PesoBruto")->text, QLatin1String("1250.375"));
    EXPECT_EQ(c.child("ProtocoloCarga")->text, QLatin1String("0"));
    EXPECT_EQ(c.child("SituacaoCarga")->text, QLatin1String("PendeciaDocumentos"));
    // Remetente was set to an empty record, so it is sent with no children.
    EXPECT_TRUE(c.child("Remetente")->children.empty());
    // Array items take the serialization-arrays namespace, not the carga namespace of their
    // parent.
    EXPECT_EQ(c.child("Lacres")->child("string")->namespaceUri, QLatin1String("http://schemas.microsoft.com/2003/10/Serialization/Arrays"));
    // The SOAPAction joins the tempuri namespace, the interface and the operation with slashes.
    EXPECT_EQ(env.soapAction(cargas, adicionar), QLatin1String("http://tempuri.org/ICargas/AdicionarCarga"));

    OperationCall back = env.readRequest(cargas, adicionar, bytes);
    const Remotable& read = *back.value(u"cargaIntegracao").toRecord();
    int assigned = 0;
    for (int i = 0; i < read.memberCount(); ++i) assigned += read.isAssignedAt(i);
    // Exactly the eight set members are assigned after reading the request back.
    EXPECT_EQ(assigned, 8);
    EXPECT_EQ(read.value(u"ProtocoloCotacao").toLong(), 1LL << 40);
}

TEST_F(ContractsTest, AverbaNFeRequestIsEncodedRpcInLatin1) {
    const InterfaceDef& atm = iface("ATMWebSvrPortType");
    const OperationDef& averba = op("ATMWebSvrPortType", "averbaNFe");
    // Non-ASCII text inside markup, to check both the Latin-1 bytes and how XML sent as a string
    // is written.
    const QString xml = QStringLiteral("<nfeProc versao=\"4.00\"><xNome>Açougue São João</xNome></nfeProc>");
    OperationCall call(averba);
    call.set(u"usuario", SoapValue::text(QStringLiteral("usuário")));
    call.set(u"senha", SoapValue::text(QStringLiteral("s3nh@")));
    call.set(u"codatm", SoapValue::text(QStringLiteral("123")));
    call.set(u"xmlNFe", SoapValue::text(xml));
    SoapEnvelope env(ctx());
    const QByteArray bytes = env.request(atm, call);
    // The RPC request declares ISO-8859-1 and writes each accented character as its single Latin-1
    // byte.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(bytes.contains("A\xe7ougue S\xe3o Jo\xe3o"));  // one byte a character
    auto root = XmlElement::parse(bytes);
    const XmlElement& w = *root->child("Body")->children.front();
    EXPECT_EQ(w.name, QLatin1String("averbaNFe"));
    EXPECT_EQ(w.namespaceUri, QLatin1String("urn:ATMWebSvr"));
    QStringList names;
    for (const auto& e : w.children) names << e->name;
    EXPECT_EQ(names, (QStringList{"usuario", "senha", "codatm", "xmlNFe"}));
    // The parsed text equals the original markup, so the xmlNFe value was escaped rather than
    // nested as elements.
    EXPECT_EQ(w.child("xmlNFe")->text, xml);
    EXPECT_EQ(w.child("usuario")->text, QStringLiteral("usuário"));
    // Here the SOAPAction is the urn, a # and the operation name.
    EXPECT_EQ(env.soapAction(atm, averba), QLatin1String("urn:ATMWebSvr#averbaNFe"));
    // Reading the request back yields the same markup string.
    EXPECT_EQ(env.readRequest(atm, averba, bytes).value(u"xmlNFe").toText(), xml);
}
