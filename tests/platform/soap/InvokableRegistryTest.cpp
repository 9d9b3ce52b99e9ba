/*
 * Tests how a RegistryContext's invokable registry finds the Sample contract's interfaces and
 * builds their SOAPAction values. Each test registers the plain Sample unit first, because the
 * look-ups only see registered units. The first test covers look-up by GUID, by name and by unit.
 * The second covers how an action pattern is filled in, how the "service" setting affects it, and
 * the static look-ups of operations and parameters.
 */
#include <gtest/gtest.h>

#include "SampleContract.h"
#include "platform/soap/RegistryContext.h"

using namespace korva::soap;

TEST(InvokableRegistry, FindsInterfacesByGuidInAnyForm) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kSample);
    const InvokableRegistry& inv = ctx.invokables();
    // The test expects a GUID to be found with or without braces and in lowercase, although IRpc's
    // GUID is written in uppercase in SampleContract.cpp.
    for (const char* g : {"{11111111-2222-3333-4444-555555555555}", "11111111-2222-3333-4444-555555555555",
                          "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"})
        EXPECT_NE(inv.interfaceByGuid(QString::fromLatin1(g)), nullptr) << g;
    // A GUID that no registered interface carries gives nullptr, not an error.
    EXPECT_EQ(inv.interfaceByGuid(u"{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(inv.interfaceByName(u"IRpc"), &sample::kInterfaces[1]);
    EXPECT_EQ(inv.unitOf(sample::kInterfaces[1]), QLatin1String("Sample"));
    // Exactly the two interfaces of kInterfaces are registered, so no other unit leaks into this
    // context.
    ASSERT_EQ(inv.interfaces().size(), 2u);
}

TEST(InvokableRegistry, SoapActionCompletesTargetNamespaceAndOperation) {
    RegistryContext ctx;
    ctx.registerUnit(sample::kSample);
    const InterfaceDef& doc = sample::kInterfaces[0];
    const InterfaceDef& rpc = sample::kInterfaces[1];
    EXPECT_EQ(ctx.invokables().soapActionPattern(doc), QLatin1String("http://tempuri.org/IPedidos/%operationName%"));
    EXPECT_EQ(ctx.invokables().soapAction(doc, doc.operations[0]), QLatin1String("http://tempuri.org/IPedidos/Enviar"));
    // IRpc's pattern has no {ns}, so only %operationName% is replaced: "urn:Rpc#" plus "Execute".
    EXPECT_EQ(ctx.invokables().soapAction(rpc, rpc.operations[0]), QLatin1String("urn:Rpc#Execute"));
    // The test expects the setting to be read when the action is built, so changing it after
    // registration changes later actions.
    ctx.settings().setValue(QStringLiteral("service"), QStringLiteral("http://example.com/ws/"));
    EXPECT_EQ(ctx.invokables().soapAction(doc, doc.operations[1]), QLatin1String("http://example.com/ws/IPedidos/EnviarArquivo"));
    EXPECT_EQ(InvokableRegistry::operation(rpc, u"Listar"), &rpc.operations[1]);
    // "Total" is Execute's third parameter and the only one declared Out.
    EXPECT_EQ(InvokableRegistry::parameter(rpc.operations[0], u"Total")->direction, ParamDirection::Out);
}
