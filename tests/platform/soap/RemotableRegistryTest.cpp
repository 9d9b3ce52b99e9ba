/*
 * Tests the remotable registry of a context holding the plain Sample unit. It covers look-up by
 * name, by unit and by XML name, the order between a type class and its element twin, counts per
 * unit, namespaces that follow the settings, and the separation of contexts.
 */
#include <gtest/gtest.h>

#include "SampleContract.h"
#include "platform/soap/RegistryContext.h"

using namespace korva::soap;

namespace {

// The namespace of the Test.Dados records under the default "dataContractBase", as
// NamespaceSettingsTest expects.
const QString dados = QStringLiteral("http://schemas.datacontract.org/2004/07/Test.Dados");

}  // namespace

TEST(RemotableRegistry, KnowsClassesByNameAndByXmlName) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kSample);
    const RemotableRegistry& r = ctx.remotables();
    EXPECT_EQ(r.classByName(u"Pedido2"), &sample::R[2]);
    // Restricting the look-up to a unit that does not hold the class finds nothing.
    EXPECT_EQ(r.classByName(u"Pedido2", u"Other"), nullptr);
    // The type class is registered before its element twin: the XML name finds it first.
    EXPECT_EQ(r.classByXmlName(dados, u"Item"), &sample::R[0]);
    // Item2 and Item share the XML name Item in this namespace. The twin comes second and points
    // back at Item2.
    const auto both = r.classesByXmlName(dados, u"Item");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1]->typeClass, &sample::R[0]);
    EXPECT_EQ(r.classByXmlName(QStringLiteral("urn:other"), u"Item"), nullptr);
    // An array is found by its XML name "ArrayOfanyType", not by its name "ArrayOfVariant".
    EXPECT_EQ(r.arrayByXmlName(QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays"), u"ArrayOfanyType"),
              &sample::A[3]);
    EXPECT_EQ(r.enumByName(u"Cor")->valueCount, 2);
    EXPECT_EQ(r.unitOf(sample::R[4]), QLatin1String("Sample"));
}

TEST(RemotableRegistry, CountsPerUnitAndItemNamesOfTypeClasses) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kSample);
    const auto c = ctx.remotables().countsOf(u"Sample");
    EXPECT_EQ(c.records, 6);
    EXPECT_EQ(c.arrays, 4);
    EXPECT_EQ(c.enums, 1);
    EXPECT_EQ(c.itemNames, 3);  // Pedido2.Itens, Pedido2.Tags, Campos.campo; the twin inherits
    // Pedido shares Pedido2's member list, so member 5, Itens, has the item name "Item" on the
    // twin too.
    EXPECT_EQ(ctx.remotables().externalPropName(sample::R[3], sample::R[2].members[5]), QLatin1String("Item"));
    EXPECT_EQ(ctx.remotables().units(), QStringList{QStringLiteral("Sample")});
}

TEST(RemotableRegistry, NamespacesFollowTheSettings) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kSample);
    // The new base is used at look-up time, giving "urn:dc:" plus "Test.Dados".
    ctx.settings().setValue(QStringLiteral("dataContractBase"), QStringLiteral("urn:dc:"));
    EXPECT_EQ(ctx.remotables().namespaceOf(sample::R[2]), QLatin1String("urn:dc:Test.Dados"));
    // Under the new namespace the XML name Pedido finds the type class R[2] before its twin.
    EXPECT_EQ(ctx.remotables().classByXmlName(QStringLiteral("urn:dc:Test.Dados"), u"Pedido"), &sample::R[2]);
}

TEST(RemotableRegistry, EachContextHasItsOwnRegistrations) {
    auto first = std::make_unique<RegistryContext>();
    first->registerUnit(sample::kSample);
    // The first context is destroyed before the second is created, and the second must still start
    // empty.
    first.reset();
    RegistryContext second;
    EXPECT_EQ(second.remotables().classCount(), 0);
    second.registerUnit(sample::kSample);
    EXPECT_EQ(second.remotables().countsOf(u"Sample").records, 6);
}
