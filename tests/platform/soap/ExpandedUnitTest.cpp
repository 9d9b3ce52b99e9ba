/*
 * Tests that ExpandedUnit turns the packed sample unit, whose tables hold text offsets and
 * indexes, into the same pointer tables as the hand-written sample::kSample. It also tests that
 * the constructor throws a SoapError naming the bad entry when an offset or index leads outside
 * the unit. SameUnit walks two UnitDefs side by side. SpoiltSample gives each refusal case its own
 * writable copy of the packed tables, so one entry can be spoilt.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PackedSampleContract.h"
#include "SampleContract.h"
#include "platform/soap/ExpandedUnit.h"
#include "platform/soap/SoapError.h"

using namespace korva::soap;

namespace {

// Field-by-field comparison of two units; references compare by their index in
// their own unit's table.
class SameUnit {
public:
    // Holds only references, so both units must outlive the checker.
    SameUnit(const UnitDef& got, const UnitDef& want) : got_(got), want_(want) {}

    // Counts are asserted before the loops because the loops index got_'s tables with want_'s
    // counts. A failed ASSERT_* here returns from check at once.
    void check() {
        ASSERT_EQ(got_.interfaceCount, want_.interfaceCount);
        ASSERT_EQ(got_.recordCount, want_.recordCount);
        ASSERT_EQ(got_.arrayCount, want_.arrayCount);
        ASSERT_EQ(got_.enumCount, want_.enumCount);
        ASSERT_EQ(got_.aliasCount, want_.aliasCount);
        for (int i = 0; i < want_.recordCount; ++i) record(got_.records[i], want_.records[i]);
        for (int i = 0; i < want_.arrayCount; ++i) {
            const ArrayDef &g = got_.arrays[i], &w = want_.arrays[i];
            SCOPED_TRACE(w.name);
            text(g.name, w.name);
            text(g.xmlName, w.xmlName);
            ns(g.ns, w.ns);
            type(g.item, w.item);
        }
        for (int i = 0; i < want_.enumCount; ++i) {
            const EnumDef &g = got_.enums[i], &w = want_.enums[i];
            SCOPED_TRACE(w.name);
            text(g.name, w.name);
            text(g.xmlName, w.xmlName);
            ns(g.ns, w.ns);
            ASSERT_EQ(g.valueCount, w.valueCount);
            EXPECT_EQ(g.declaredCount, w.declaredCount);
            for (int v = 0; v < w.valueCount; ++v) text(g.values[v], w.values[v]);
        }
        for (int i = 0; i < want_.aliasCount; ++i) {
            const AliasDef &g = got_.aliases[i], &w = want_.aliases[i];
            text(g.name, w.name);
            text(g.xmlName, w.xmlName);
            ns(g.ns, w.ns);
            EXPECT_EQ(g.base, w.base);
        }
        for (int i = 0; i < want_.interfaceCount; ++i) interface(got_.interfaces[i], want_.interfaces[i]);
    }

private:
    // A null expected text requires a null result. Otherwise only the characters are compared, so
    // the two strings may sit in different pools.
    static void text(const char* got, const char* want) {
        if (!want) {
            EXPECT_EQ(got, nullptr);
            return;
        }
        ASSERT_NE(got, nullptr) << want;
        EXPECT_STREQ(got, want);
    }
    static void ns(const NamespaceRef& got, const NamespaceRef& want) {
        EXPECT_EQ(got.kind, want.kind);
        text(got.text, want.text);
    }
    // Turns a pointer into its position in the table, or -1 for null. For example, table + 2 gives
    // 2, and a missing reference matches only a missing one.
    template <typename T>
    static long indexIn(const T* table, const T* p) {
        return p ? long(p - table) : -1;
    }
    // Each of the four reference slots is compared by position, since the two units' tables live
    // at different addresses.
    void type(const TypeRef& g, const TypeRef& w) const {
        EXPECT_EQ(g.kind, w.kind);
        EXPECT_EQ(indexIn(got_.records, g.record), indexIn(want_.records, w.record));
        EXPECT_EQ(indexIn(got_.arrays, g.array), indexIn(want_.arrays, w.array));
        EXPECT_EQ(indexIn(got_.enums, g.enumeration), indexIn(want_.enums, w.enumeration));
        EXPECT_EQ(indexIn(got_.aliases, g.alias), indexIn(want_.aliases, w.alias));
    }
    // The record's typeClass is also a reference into the records table and is compared by
    // position. Members are checked only after their counts agree.
    void record(const RecordDef& g, const RecordDef& w) const {
        SCOPED_TRACE(w.className);
        text(g.className, w.className);
        text(g.xmlName, w.xmlName);
        ns(g.ns, w.ns);
        EXPECT_EQ(indexIn(got_.records, g.typeClass), indexIn(want_.records, w.typeClass));
        ASSERT_EQ(g.memberCount, w.memberCount);
        for (int m = 0; m < w.memberCount; ++m) {
            const MemberDef &gm = g.members[m], &wm = w.members[m];
            SCOPED_TRACE(wm.name);
            text(gm.name, wm.name);
            type(gm.type, wm.type);
            EXPECT_EQ(gm.flags, wm.flags);
            text(gm.itemName, wm.itemName);
        }
    }
    // Operations and their parameters are compared in nested loops. Each level asserts its count
    // first and adds a trace with the expected name, so a failure shows which interface, operation
    // and parameter differ.
    void interface(const InterfaceDef& g, const InterfaceDef& w) const {
        SCOPED_TRACE(w.name);
        text(g.name, w.name);
        text(g.guid, w.guid);
        ns(g.ns, w.ns);
        text(g.encoding, w.encoding);
        text(g.soapAction, w.soapAction);
        EXPECT_EQ(g.style, w.style);
        ASSERT_EQ(g.operationCount, w.operationCount);
        for (int o = 0; o < w.operationCount; ++o) {
            const OperationDef &go = g.operations[o], &wo = w.operations[o];
            SCOPED_TRACE(wo.name);
            text(go.name, wo.name);
            type(go.result, wo.result);
            EXPECT_EQ(go.hasMethodInfo, wo.hasMethodInfo);
            text(go.returnName, wo.returnName);
            ns(go.returnNs, wo.returnNs);
            EXPECT_EQ(go.returnFlags, wo.returnFlags);
            text(go.resultItemName, wo.resultItemName);
            ASSERT_EQ(go.paramCount, wo.paramCount);
            for (int p = 0; p < wo.paramCount; ++p) {
                const ParamDef &gp = go.params[p], &wp = wo.params[p];
                SCOPED_TRACE(wp.name);
                text(gp.name, wp.name);
                type(gp.type, wp.type);
                EXPECT_EQ(gp.direction, wp.direction);
                EXPECT_EQ(gp.registered, wp.registered);
                ns(gp.ns, wp.ns);
                EXPECT_EQ(gp.flags, wp.flags);
                text(gp.itemName, wp.itemName);
            }
        }
    }

    const UnitDef& got_;
    const UnitDef& want_;
};

// A writable copy of the packed sample's tables, to spoil one entry at a time.
struct SpoiltSample {
    // Each vector copies one table of kPackedSample. unit's pointers are redirected into these
    // vectors, so a spoilt entry is what the expansion reads.
    std::vector<char> text;
    std::vector<PackedInterface> interfaces;
    std::vector<PackedOperation> operations;
    std::vector<PackedParam> params;
    std::vector<PackedRecord> records;
    std::vector<PackedMember> members;
    std::vector<PackedArray> arrays;
    std::vector<PackedEnum> enums;
    std::vector<TextOffset> values;
    std::vector<PackedAlias> aliases;
    // Keeps the sample's counts and other fields. Only its table pointers change, and they point
    // at the vectors above.
    PackedUnit unit;

    // The vectors are filled before their data() pointers are taken. Reassigning a vector after
    // this could leave unit pointing at freed storage.
    SpoiltSample() {
        const PackedUnit& s = sample::kPackedSample;
        text.assign(s.text, s.text + s.textSize);
        interfaces.assign(s.interfaces, s.interfaces + s.interfaceCount);
        operations.assign(s.operations, s.operations + s.operationCount);
        params.assign(s.params, s.params + s.paramCount);
        records.assign(s.records, s.records + s.recordCount);
        members.assign(s.members, s.members + s.memberCount);
        arrays.assign(s.arrays, s.arrays + s.arrayCount);
        enums.assign(s.enums, s.enums + s.enumCount);
        values.assign(s.enumValues, s.enumValues + s.enumValueCount);
        aliases.assign(s.aliases, s.aliases + s.aliasCount);
        // The copy brings the original pointers along, and the lines below replace them. Without
        // that, spoiling a vector would not affect the unit being expanded.
        unit = s;
        unit.text = text.data();
        unit.interfaces = interfaces.data();
        unit.operations = operations.data();
        unit.params = params.data();
        unit.records = records.data();
        unit.members = members.data();
        unit.arrays = arrays.data();
        unit.enums = enums.data();
        unit.enumValues = values.data();
        unit.aliases = aliases.data();
    }
};

}  // namespace

// Besides matching the pointer form, the expansion must keep the packed text pool in place, which
// the className pointer check below confirms.
TEST(ExpandedUnit, ExpandsToTheSameTablesAsThePointerForm) {
    ExpandedUnit expanded(sample::kPackedSample);
    const UnitDef& unit = expanded.unit();
    EXPECT_STREQ(unit.name, "PackedSample");
    SameUnit(unit, sample::kSample).check();
    // Names stay in the packed pool: nothing is copied but the pointers.
    EXPECT_EQ(unit.records[0].className, sample::kPackedSample.text + sample::kPackedSample.records[0].className);
}

// Each case breaks one offset, index or count, or removes a table. Its message part must then
// appear in the error, for example "member 3" when member 3's name starts at the pool's size.
TEST(ExpandedUnit, RefusesReferencesOutsideTheUnit) {
    const struct {
        const char* what;
        void (*spoil)(SpoiltSample&);
        const char* message;
    } cases[] = {
        {"text past the pool", [](SpoiltSample& s) { s.members[3].name = TextOffset(s.text.size()); }, "member 3"},
        {"unended pool", [](SpoiltSample& s) { s.text.back() = 'x'; }, "no valid text pool"},
        {"record type past the records", [](SpoiltSample& s) { s.params[0].type.target = 6; }, "parameter 0"},
        {"array type past the arrays", [](SpoiltSample& s) { s.members[7].type.target = 4; }, "member 7"},
        {"alias past the aliases", [](SpoiltSample& s) { s.arrays[1].item.alias = 1; }, "array 1"},
        {"type class past the records", [](SpoiltSample& s) { s.records[1].typeClass = 9; }, "record 1"},
        {"members past the table", [](SpoiltSample& s) { s.records[5].memberCount = 2; }, "record 5"},
        {"values past the table", [](SpoiltSample& s) { s.enums[0].firstValue = 1; }, "enumeration 0"},
        {"parameters past the table", [](SpoiltSample& s) { s.operations[3].firstParam = 9; }, "operation 3"},
        {"operations past the table", [](SpoiltSample& s) { s.interfaces[1].operationCount = 3; }, "interface 1"},
        {"table missing", [](SpoiltSample& s) { s.unit.members = nullptr; }, "member"},
    };
    // A fresh SpoiltSample per case keeps earlier spoils from carrying over into later cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpoiltSample s;
        // The unspoilt copy must expand without error. This shows that the throw comes from the
        // spoil and not from the copying.
        ASSERT_NO_THROW(ExpandedUnit{s.unit});
        c.spoil(s);
        try {
            // Building a temporary is enough to run the checks. Reaching the next line means
            // nothing was thrown.
            ExpandedUnit{s.unit};
            ADD_FAILURE() << "expanded";
        } catch (const SoapError& e) {
            // The message must name the entry that was spoilt, not just report that something
            // failed.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
    }
}
