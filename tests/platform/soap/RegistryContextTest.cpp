/*
 * Tests RegistryContext's handling of packed units. registerUnit only queues a packed unit, and
 * the unit is expanded on the first look-up through either registry. That expansion happens once,
 * even when several threads look up at the same time. Units keep their registration order whether
 * packed or plain. If one queued unit fails to expand, every look-up throws and the queue stays as
 * it was.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PackedSampleContract.h"
#include "SampleContract.h"
#include "platform/soap/RegistryContext.h"
#include "platform/soap/SoapError.h"

using namespace korva::soap;

TEST(RegistryContext, APackedUnitIsExpandedOnceOnItsFirstLookUp) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kPackedSample);
    // Registering queued the unit without expanding it.
    EXPECT_FALSE(ctx.pending().isEmpty());
    EXPECT_EQ(ctx.pending().expandedCount(), 0);

    // This first look-up triggers the expansion.
    const RecordDef* pedido = ctx.remotables().classByName(u"Pedido2");
    ASSERT_NE(pedido, nullptr);
    EXPECT_TRUE(ctx.pending().isEmpty());
    // Expanded records keep R's table order, so Pedido sits right after Pedido2 and its type-class
    // index has become a pointer back to it.
    EXPECT_EQ(ctx.remotables().classByName(u"Pedido"), pedido + 1);
    EXPECT_EQ(ctx.remotables().classByName(u"Pedido")->typeClass, pedido);
    // Listar's result index into A is now a pointer to the expanded ArrayOfItem.
    EXPECT_EQ(ctx.invokables().interfaceByName(u"IRpc")->operations[1].result.array,
              ctx.remotables().arrayByName(u"ArrayOfItem"));
    // Several later look-ups through both registries still leave a single expansion.
    EXPECT_EQ(ctx.pending().expandedCount(), 1);
    const auto c = ctx.remotables().countsOf(u"PackedSample");
    EXPECT_EQ(c.records, 6);
    EXPECT_EQ(c.arrays, 4);
    EXPECT_EQ(c.enums, 1);
    EXPECT_EQ(c.aliases, 1);
    // The three item names come from Itens, Tags and campo, the same count RemotableRegistryTest
    // expects for the plain unit.
    EXPECT_EQ(c.itemNames, 3);
    EXPECT_EQ(ctx.invokables().soapAction(*ctx.invokables().interfaceByGuid(u"{11111111-2222-3333-4444-555555555555}"),
                                          ctx.invokables().interfaceByName(u"IPedidos")->operations[0]),
              QLatin1String("http://tempuri.org/IPedidos/Enviar"));
}

TEST(RegistryContext, UnitsKeepTheirOrderWhateverTheirForm) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kPackedSample);
    // Registering the plain unit first settles the queued packed one, so PackedSample comes first
    // in units().
    ctx.registerUnit(sample::kSample);  // the queued unit is registered first
    EXPECT_EQ(ctx.remotables().units(), (QStringList{"PackedSample", "Sample"}));
    const auto interfaces = ctx.invokables().interfaces();
    ASSERT_EQ(interfaces.size(), 4u);
    EXPECT_EQ(ctx.invokables().unitOf(*interfaces[0]), QLatin1String("PackedSample"));
    // The plain unit's first interface follows PackedSample's two, at index 2.
    EXPECT_EQ(interfaces[2], &sample::kInterfaces[0]);
    // A look-up over every unit finds the first registered.
    EXPECT_NE(ctx.remotables().classByName(u"Pedido2"), &sample::R[2]);
    EXPECT_EQ(ctx.remotables().classByName(u"Pedido2", u"Sample"), &sample::R[2]);

    RegistryContext direct;
    direct.registerUnit(sample::kPackedSample);
    direct.remotables().registerXSClass(sample::R[4], "Loose");  // a single registration settles the queue too
    EXPECT_EQ(direct.remotables().units(), (QStringList{"PackedSample", "Loose"}));
}

TEST(RegistryContext, ConcurrentFirstLookUpsShareOneExpansion) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kPackedSample);
    std::vector<const RecordDef*> found(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = ctx.remotables().classByName(u"Campos"); });
    for (auto& t : threads) t.join();
    for (const RecordDef* r : found) EXPECT_EQ(r, found[0]);
    EXPECT_NE(found[0], nullptr);
    // Four racing first look-ups still count one expansion, and the records are not registered
    // twice.
    EXPECT_EQ(ctx.pending().expandedCount(), 1);
    EXPECT_EQ(ctx.remotables().countsOf(u"PackedSample").records, 6);
}

TEST(RegistryContext, ARefusedPackedUnitRegistersNothing) {
    PackedUnit broken = sample::kPackedSample;
    broken.arrayCount = 1;  // Pedido2.Tags now refers past the arrays
    RegistryContext ctx;
    ctx.registerUnit(sample::kPackedSample);
    // The valid packed unit is queued ahead of the broken one, but the queue is expanded as a
    // whole.
    ctx.registerUnit(broken);
    EXPECT_THROW(ctx.remotables().classByName(u"Item2"), SoapError);
    EXPECT_THROW(ctx.invokables().interfaces(), SoapError);  // every look-up tells, none sees half the units
    // After the failure the queue is still there with nothing counted as expanded, so the valid
    // unit was not registered either.
    EXPECT_FALSE(ctx.pending().isEmpty());
    EXPECT_EQ(ctx.pending().expandedCount(), 0);
}
