/*
 * Tests Remotable, an instance of a record built over a RecordDef. It covers when optional members
 * count as assigned, nil, element twins sharing their type class's members, values refused without
 * a change, coercions, and ownership. A record owns the arrays and records it holds and frees them
 * when a member is replaced or the record goes away, which liveCount lets the tests check.
 */
#include <gtest/gtest.h>

#include "SampleContract.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapError.h"

using namespace korva::soap;

namespace {

// Returns a new Item2 with Codigo set, owned by the caller.
std::unique_ptr<Remotable> item(const QString& codigo) {
    auto i = std::make_unique<Remotable>(sample::R[0]);
    i->setText(u"Codigo", codigo);
    return i;
}

}  // namespace

TEST(Remotable, OptionalMemberIsAssignedOnlyBySetterEvenWithEmptyOrZero) {
    Remotable p(sample::R[2]);
    EXPECT_FALSE(p.isAssigned(u"Observacao"));
    EXPECT_FALSE(p.isAssigned(u"Valor"));
    // A null string and a default XSDecimal still mark their members as assigned, so assignment is
    // tracked apart from the value.
    p.setText(u"Observacao", QString());
    p.setDecimal(u"Valor", XSDecimal());
    EXPECT_TRUE(p.isAssigned(u"Observacao"));
    EXPECT_TRUE(p.isAssigned(u"Valor"));
    // Being assigned is not being nil: the member becomes nil only through setNil.
    EXPECT_FALSE(p.isNil(u"Observacao"));
    p.setNil(u"Observacao");
    EXPECT_TRUE(p.isNil(u"Observacao"));
}

TEST(Remotable, ElementClassHasTheMembersOfItsTypeClass) {
    Remotable element(sample::R[3]);  // Pedido, element twin of Pedido2
    // Pedido reports Pedido2's ten members, and typeClass gives Pedido2.
    EXPECT_EQ(element.memberCount(), 10);
    EXPECT_STREQ(element.typeClass().className, "Pedido2");
    // A record member accepts the element twin of its class.
    auto p = std::make_unique<Remotable>(sample::R[2]);
    auto arr = std::make_unique<SoapArray>(sample::A[0]);
    // An Item, the twin of Item2, goes into ArrayOfItem, whose item type is Item2.
    arr->append(SoapValue::record(std::make_unique<Remotable>(sample::R[1])));
    EXPECT_NO_THROW(p->setArray(u"Itens", std::move(arr)));
}

TEST(Remotable, RefusedValuesLeaveTheMemberAsItWas) {
    Remotable p(sample::R[2]);
    p.setInt(u"Numero", 7);
    const struct { const char16_t* member; std::function<SoapValue()> value; } cases[] = {
        {u"Numero", [] { return SoapValue::text(QStringLiteral("7")); }},             // wrong kind
        {u"Numero", [] { return SoapValue::longValue(1LL << 40); }},                  // out of int range
        {u"Numero", [] { return SoapValue(); }},                                      // nil on a non-nillable member
        {u"Cor", [] { return SoapValue::enumeration(QStringLiteral("Roxo")); }},      // not a value of Cor
        {u"Itens", [] { return SoapValue::record(item(QStringLiteral("x"))); }},      // record where an array goes
        {u"Nenhum", [] { return SoapValue::intValue(1); }},                          // no such member
    };
    // Each case must throw SoapError. The member name is printed so a failure points at its case.
    for (const auto& c : cases) EXPECT_THROW(p.set(QStringView(c.member), c.value()), SoapError) << QString::fromUtf16(c.member).toStdString();
    // The 7 set earlier survives every refused set, and the members whose set was refused stay
    // unassigned.
    EXPECT_EQ(p.value(u"Numero").toInt(), 7);
    EXPECT_FALSE(p.isAssigned(u"Cor"));
    EXPECT_FALSE(p.isAssigned(u"Itens"));
}

TEST(Remotable, CoercesCompatibleValues) {
    Remotable p(sample::R[2]);
    // An int is taken by a decimal member: 12 reads back as "12".
    p.set(u"Valor", SoapValue::intValue(12));
    EXPECT_EQ(p.value(u"Valor").toDecimal().toString(), QLatin1String("12"));
    // 0.1 + 0.2 as a double is not exactly 0.3, yet the test expects the decimal to read "0.3".
    p.set(u"Valor", SoapValue::real(0.1 + 0.2));
    EXPECT_EQ(p.value(u"Valor").toDecimal().toString(), QLatin1String("0.3"));
    // A text naming a value of Cor is stored as an Enum value.
    p.set(u"Cor", SoapValue::text(QStringLiteral("Verde")));
    EXPECT_EQ(p.value(u"Cor").kind(), ValueKind::Enum);
}

TEST(Remotable, FreeingAPageRecordFreesEveryItem) {
    // liveCount counts Remotable objects across the whole process, so the test compares against
    // this starting value rather than zero.
    const long before = Remotable::liveCount();
    {
        auto page = std::make_unique<Remotable>(sample::R[2]);
        auto items = std::make_unique<SoapArray>(sample::A[0]);
        for (int i = 0; i < 5; ++i) items->append(SoapValue::record(item(QString::number(i))));
        page->setArray(u"Itens", std::move(items));
        // The page plus five items make six live records.
        EXPECT_EQ(Remotable::liveCount(), before + 6);
        // Replacing a member frees what it held.
        page->setArray(u"Itens", std::make_unique<SoapArray>(sample::A[0]));
        // Replacing Itens with an empty array freed the five items, leaving only the page.
        EXPECT_EQ(Remotable::liveCount(), before + 1);
        auto again = std::make_unique<SoapArray>(sample::A[0]);
        again->append(SoapValue::record(item(QStringLiteral("z"))));
        page->setArray(u"Itens", std::move(again));
    }
    // Leaving the scope frees the page and the item "z" it holds.
    EXPECT_EQ(Remotable::liveCount(), before);
}
