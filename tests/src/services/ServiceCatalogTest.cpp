/*
 * Runs the service catalog's static load and unload and inspects the SOAP registry it builds. The
 * fixture loads before each test and unloads after it, so each test sees a freshly filled
 * registry. Tests compare each interface, found by its GUID, against an expected row, and each
 * unit's registered type counts against a count table. They also check the unit load order and the
 * lifecycle: a repeated load is ignored, queued packed units are expanded on the first look-up,
 * and unload frees the mappings and data objects. The lifecycle tests skip the fixture because
 * they call load and unload themselves.
 */
#include <gtest/gtest.h>

#include "platform/soap/RegistryContext.h"
#include "platform/soap/SoapError.h"
#include "src/services/BoletoMappings.h"
#include "src/services/ServiceCatalog.h"

using namespace korva;
using services::ServiceCatalog;

namespace {

// Pairing load with unload keeps the catalog's static state from leaking between tests, and the
// lifecycle tests depend on starting unloaded.
class ServiceCatalogTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceCatalog::load(); }
    void TearDown() override { ServiceCatalog::unload(); }
    // registry() throws SoapError while nothing is loaded, so this is only usable between SetUp
    // and TearDown.
    soap::RegistryContext& ctx() { return ServiceCatalog::registry(); }
};

}  // namespace

TEST_F(ServiceCatalogTest, KnowsTheFourteenInterfacesAsTheServiceTableSays) {
    const struct {
        const char* unit; const char* name; const char* guid; int ops; soap::Style style;
        const char* encoding; const char* action; const char* ns;
    } table[] = {
        {"WSCargas", "ICargas", "{84AE44A1-D31A-3469-0250-07F89224BC94}", 101, soap::Style::Document, "utf-8",
         "http://tempuri.org/ICargas/%operationName%", "http://tempuri.org/"},
        {"WSCTe", "ICTe", "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", 42, soap::Style::Document, "utf-8",
         "http://tempuri.org/ICTe/%operationName%", "http://tempuri.org/"},
        {"WSNFe", "INFe", "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", 34, soap::Style::Document, "utf-8",
         "http://tempuri.org/INFe/%operationName%", "http://tempuri.org/"},
        {"WSMDFe", "IMDFe", "{5C66A51F-2581-396D-29FE-2EF0CA825275}", 11, soap::Style::Document, "utf-8",
         "http://tempuri.org/IMDFe/%operationName%", "http://tempuri.org/"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", "{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}", 27,
         soap::Style::Document, "utf-8", "urn:SiviraFullWebService/%operationName%", "urn:SiviraFullWebService"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpGet", "{B967EE7D-5068-8102-A688-E873E4CF59D9}", 11,
         soap::Style::Rpc, "utf-8", "", "urn:SiviraFullWebService"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceHttpPost", "{6C49A10C-1583-6431-6EDC-3E776CC236E0}", 11,
         soap::Style::Rpc, "utf-8", "", "urn:SiviraFullWebService"},
        {"WS_MDE", "ISDM", "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}", 9, soap::Style::Rpc, "utf-8",
         "urn:U_SDM-ISDM#%operationName%", "urn:U_SDM-ISDM"},
        {"WS_CEP", "ISDMCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", 9, soap::Style::Rpc, "utf-8",
         "urn:U_SDM-ISDMCep#%operationName%", "urn:U_SDM-ISDMCep"},
        {"WS_PamCard", "WSTransacional", "{A6A849BF-5D18-B19D-674A-39B261FB9539}", 1, soap::Style::Document, "", "",
         "urn:WSTransacional"},
        {"WSIntegracaoSafeTrace", "LeitorCarnesWS", "{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}", 1, soap::Style::Document,
         "UTF-8", "", "urn:LeitorCarnesWS"},
        {"U_RoterizacaoVisilogWS", "VisiLog_Rotas_PRO_WSSoap", "{9077118E-58D1-808B-0617-66BCB229FBDB}", 3,
         soap::Style::Document, "utf-8", "http://tempuri.org/%operationName%", "http://tempuri.org/"},
        {"InvoiceCareServices1", "InvoiceCareServicesSoap", "{FD8528D2-28B5-6B58-DB7B-2B480F856475}", 2,
         soap::Style::Document, "utf-8", "http://tempuri.org/%operationName%", "http://tempuri.org/"},
        {"U_AverbacaoSeguroATM", "ATMWebSvrPortType", "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}", 7, soap::Style::Rpc,
         "ISO-8859-1", "urn:ATMWebSvr#%operationName%", "urn:ATMWebSvr"},
    };
    // The size check comes first because the loop can only catch wrong or missing rows, not extra
    // interfaces; three rows share one unit, so interfaces and units are not one-to-one.
    const auto& inv = ctx().invokables();
    ASSERT_EQ(inv.interfaces().size(), 14u);
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // ASSERT_NE inside the loop returns from the whole test, so a missing GUID stops it before
        // the pointer is dereferenced.
        const soap::InterfaceDef* i = inv.interfaceByGuid(QString::fromLatin1(row.guid));
        ASSERT_NE(i, nullptr);
        EXPECT_STREQ(i->name, row.name);
        EXPECT_EQ(inv.unitOf(*i), QLatin1String(row.unit));
        EXPECT_EQ(i->operationCount, row.ops);
        EXPECT_EQ(i->style, row.style);
        // Empty strings in a row expect nothing to be registered, for example the action of the
        // two Rpc HTTP bindings.
        EXPECT_EQ(inv.encoding(*i), QLatin1String(row.encoding));
        EXPECT_EQ(inv.soapActionPattern(*i), QLatin1String(row.action));
        EXPECT_EQ(inv.targetNamespace(*i), QLatin1String(row.ns));
    }
}

TEST_F(ServiceCatalogTest, RegistersTheTypeCountsOfEveryUnit) {
    // Item names: the units whose array members are all described match the count
    // table; the four cargo units register those of the records described here.
    const struct { const char* unit; int records, arrays, enums, itemNames; } table[] = {
        {"WSCargas", 468, 89, 91, 32}, {"WSCTe", 238, 49, 62, 26}, {"WSNFe", 174, 30, 50, 9},
        {"WSMDFe", 94, 17, 32, 9},     {"WSIntegracaoRavex", 35, 16, 0, 6}, {"WS_PamCard", 2, 1, 0, 1},
        {"WS_MDE", 1, 1, 0, 0},        {"WS_CEP", 1, 1, 0, 0},
    };
    const auto& rem = ctx().remotables();
    for (const auto& row : table) {
        SCOPED_TRACE(row.unit);
        // countsOf returns counts for one unit by name; units absent from this table are checked
        // below.
        const auto c = rem.countsOf(QString::fromLatin1(row.unit));
        EXPECT_EQ(c.records, row.records);
        EXPECT_EQ(c.arrays, row.arrays);
        EXPECT_EQ(c.enums, row.enums);
        EXPECT_EQ(c.itemNames, row.itemNames);
    }
    // This unit registers only two aliases and no records, arrays or enums.
    const auto invoiceCare = rem.countsOf(u"InvoiceCareServices1");
    EXPECT_EQ(invoiceCare.aliases, 2);
    EXPECT_EQ(invoiceCare.records + invoiceCare.arrays + invoiceCare.enums, 0);
    // These units declare interfaces but register no types, so all four counts add up to zero.
    for (const char* none : {"WSIntegracaoSafeTrace", "U_RoterizacaoVisilogWS", "U_AverbacaoSeguroATM"}) {
        const auto c = rem.countsOf(QString::fromLatin1(none));
        EXPECT_EQ(c.records + c.arrays + c.enums + c.aliases, 0) << none;
    }
}

TEST_F(ServiceCatalogTest, LoadsUnitsInTheLibraryOrderBoletoBeforeInsurance) {
    EXPECT_EQ(ServiceCatalog::loadOrder(),
              (QStringList{"WS_CEP", "WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WSCargas", "WSNFe", "WSCTe", "WSMDFe",
                           "InvoiceCareServices1", "WS_MDE", "U_RoterizacaoVisilogWS", "WS_PamCard", "UDeDadosParaJSON",
                           "U_AverbacaoSeguroATM"}));
    // Interfaces follow the load order: the first comes from the first unit loaded and the last
    // from the last. The unit at position twelve declares no interface in the fourteen-row table.
    const auto interfaces = ctx().invokables().interfaces();
    EXPECT_STREQ(interfaces.front()->name, "ISDMCep");
    EXPECT_STREQ(interfaces.back()->name, "ATMWebSvrPortType");
}

// A plain TEST with no fixture, so it starts unloaded, and registry() must throw until load runs.
TEST(ServiceCatalogLifecycle, RegistersOncePerLoadAndNothingOutlivesUnload) {
    ASSERT_FALSE(ServiceCatalog::isLoaded());
    EXPECT_THROW(ServiceCatalog::registry(), soap::SoapError);
    // Two cycles show that a load after unload registers from scratch instead of keeping state
    // from the first cycle.
    for (int cycle = 0; cycle < 2; ++cycle) {
        ServiceCatalog::load();
        ServiceCatalog::load();  // a second load call does not register again
        // Loading queues the twelve packed units; the first look-up expands them, once.
        EXPECT_EQ(ServiceCatalog::registry().pending().expandedCount(), 0);
        EXPECT_EQ(ServiceCatalog::loadOrder().size(), 13);
        // This first look-up triggers the expansion, which then reports 12 units, one fewer than
        // the 13 in the load order.
        EXPECT_EQ(ServiceCatalog::registry().remotables().countsOf(u"WSCargas").records, 468);
        EXPECT_EQ(ServiceCatalog::registry().pending().expandedCount(), 12);
        EXPECT_EQ(ServiceCatalog::registry().invokables().interfaces().size(), 14u);
        EXPECT_EQ(ServiceCatalog::boletoMappings().CamposTitulo()->count(), 58);
        ServiceCatalog::unload();
        EXPECT_FALSE(ServiceCatalog::isLoaded());
        // unload reports how many mappings it freed; the same 95 in both cycles shows that
        // mappings do not build up across reloads.
        EXPECT_EQ(ServiceCatalog::lastFreedMappings(), 95);
        // No data object may survive unload.
        EXPECT_EQ(services::TDeDadosParaJSON::liveCount(), 0);
    }
    ServiceCatalog::unload();  // unloading twice is harmless
}

// Settings passed to load replace the namespace used when a SOAP action is built: the action for
// the operation at index 5 is expected to be the configured value, a slash and "Autenticar".
TEST(ServiceCatalogLifecycle, NamespaceSettingsGivenAtLoadApply) {
    soap::NamespaceSettings settings;
    settings.setValue(QStringLiteral("routeTracking"), QStringLiteral("http://ravex.example/ws"));
    ServiceCatalog::load(settings);
    const auto& inv = ServiceCatalog::registry().invokables();
    const soap::InterfaceDef* soapBinding = inv.interfaceByName(u"SiviraFullWebServiceSoap");
    EXPECT_EQ(inv.soapAction(*soapBinding, soapBinding->operations[5]), QLatin1String("http://ravex.example/ws/Autenticar"));
    ServiceCatalog::unload();
}
