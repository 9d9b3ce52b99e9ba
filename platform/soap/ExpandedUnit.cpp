/*
 * Turns a packed, offset-based contract unit into the pointer-based ContractDefs tables the
 * registries use. The constructor first validates the whole packed unit through checked. It then
 * sizes one vector per table and fills each entry, using text for text offsets, ns for namespaces
 * and type for table indices, each turned into an address inside those vectors. Because every
 * vector is sized before any entry is written and never resized, an entry can point at one that is
 * filled later. The finished UnitDef ties the vectors together.
 */
#include "platform/soap/ExpandedUnit.h"

#include "platform/soap/SoapError.h"

namespace korva::soap {

// packed_ is declared first, so checked runs, and can throw, before any vector is allocated; the
// vectors get their final sizes here so the data() addresses taken below stay valid for the
// object's life.
ExpandedUnit::ExpandedUnit(const PackedUnit& p)
    : packed_(checked(p)),
      interfaces_(p.interfaceCount),
      operations_(p.operationCount),
      params_(p.paramCount),
      records_(p.recordCount),
      members_(p.memberCount),
      arrays_(p.arrayCount),
      enums_(p.enumCount),
      enumValues_(p.enumValueCount),
      aliases_(p.aliasCount) {
    for (std::size_t i = 0; i < enumValues_.size(); ++i) enumValues_[i] = text(p.enumValues[i]);
    for (std::size_t i = 0; i < aliases_.size(); ++i) {
        const PackedAlias& a = p.aliases[i];
        aliases_[i] = {text(a.name), text(a.xmlName), ns(a.ns), a.base};
    }
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const PackedMember& m = p.members[i];
        members_[i] = {text(m.name), type(m.type), m.flags, text(m.itemName)};
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const PackedRecord& r = p.records[i];
        // A record without members gets a null member pointer; typeClass kNoIndex marks a type
        // class, any other index points at the record it derives from, which may lie later in
        // records_.
        records_[i] = {text(r.className), text(r.xmlName), ns(r.ns), r.memberCount ? members_.data() + r.firstMember : nullptr,
                       r.memberCount, r.typeClass == kNoIndex ? nullptr : records_.data() + r.typeClass};
    }
    for (std::size_t i = 0; i < arrays_.size(); ++i) {
        const PackedArray& a = p.arrays[i];
        arrays_[i] = {text(a.name), text(a.xmlName), ns(a.ns), type(a.item)};
    }
    for (std::size_t i = 0; i < enums_.size(); ++i) {
        const PackedEnum& e = p.enums[i];
        // Values are a slice of enumValues_: firstValue 3 with valueCount 2 uses entries 3 and 4,
        // and valueCount 0 gives null.
        enums_[i] = {text(e.name), text(e.xmlName), ns(e.ns), e.valueCount ? enumValues_.data() + e.firstValue : nullptr,
                     e.valueCount, e.declaredCount};
    }
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const PackedParam& q = p.params[i];
        params_[i] = {text(q.name), type(q.type), q.direction, q.registered, ns(q.ns), q.flags, text(q.itemName)};
    }
    for (std::size_t i = 0; i < operations_.size(); ++i) {
        const PackedOperation& o = p.operations[i];
        operations_[i] = {text(o.name), o.paramCount ? params_.data() + o.firstParam : nullptr, o.paramCount, type(o.result),
                          o.hasMethodInfo, text(o.returnName), ns(o.returnNs), o.returnFlags, text(o.resultItemName)};
    }
    for (std::size_t i = 0; i < interfaces_.size(); ++i) {
        const PackedInterface& f = p.interfaces[i];
        interfaces_[i] = {text(f.name), text(f.guid), ns(f.ns), text(f.encoding), text(f.soapAction), f.style,
                          f.operationCount ? operations_.data() + f.firstOperation : nullptr, f.operationCount};
    }
    // Empty tables become null pointers, the same form a hand-written table uses for an absent
    // table.
    unit_ = {p.nameText(),
             interfaces_.empty() ? nullptr : interfaces_.data(), p.interfaceCount,
             records_.empty() ? nullptr : records_.data(), p.recordCount,
             arrays_.empty() ? nullptr : arrays_.data(), p.arrayCount,
             enums_.empty() ? nullptr : enums_.data(), p.enumCount,
             aliases_.empty() ? nullptr : aliases_.data(), p.aliasCount};
}

// Offset 0 stands for absent text and becomes null; any other offset is an address in the pool,
// e.g. offset 5 gives packed_.text + 5, read up to the next NUL.
const char* ExpandedUnit::text(TextOffset offset) const { return offset == kNoText ? nullptr : packed_.text + offset; }

NamespaceRef ExpandedUnit::ns(const PackedNamespace& n) const { return {n.kind, text(n.text)}; }

// Only Record, Array and Enum use target; for scalars it is ignored. An alias index is kept for
// any kind, so a named scalar keeps its registered XML name.
TypeRef ExpandedUnit::type(const PackedType& t) const {
    TypeRef r;
    r.kind = t.kind;
    switch (t.kind) {
    case ValueKind::Record: r.record = records_.data() + t.target; break;
    case ValueKind::Array: r.array = arrays_.data() + t.target; break;
    case ValueKind::Enum: r.enumeration = enums_.data() + t.target; break;
    default: break;
    }
    if (t.alias != kNoIndex) r.alias = aliases_.data() + t.alias;
    return r;
}

// Every offset and index is checked up front, so a table that does not fit its
// unit is refused whole instead of being half expanded.
const PackedUnit& ExpandedUnit::checked(const PackedUnit& p) {
    // The pool must begin with a NUL, so offset 0 reads as empty, and end with one, so any offset
    // below textSize meets a terminator inside the pool; the name is checked here because every
    // later error message uses it.
    if (!p.text || p.textSize == 0 || p.text[0] != '\0' || p.text[p.textSize - 1] != '\0' || p.name >= p.textSize)
        throw SoapError(QStringLiteral("A packed contract unit has no valid text pool"));
    const QString unit = QString::fromLatin1(p.nameText());
    auto fail = [&](const char* what, std::size_t index) {
        throw SoapError(QStringLiteral("Contract unit %1: %2 %3 refers outside the unit's tables")
                            .arg(unit, QLatin1String(what))
                            .arg(index));
    };
    // A nonzero count needs a table pointer; a null table with count 0 is accepted because it is
    // never read. Index 0 is reported since no entry can be named.
    auto table = [&](const void* t, std::size_t count, const char* what) {
        if (count && !t) fail(what, 0);
    };
    table(p.interfaces, p.interfaceCount, "interface");
    table(p.operations, p.operationCount, "operation");
    table(p.params, p.paramCount, "parameter");
    table(p.records, p.recordCount, "record");
    table(p.members, p.memberCount, "member");
    table(p.arrays, p.arrayCount, "array");
    table(p.enums, p.enumCount, "enumeration");
    table(p.enumValues, p.enumValueCount, "enumeration value");
    table(p.aliases, p.aliasCount, "alias");

    // kNoText always passes, since textSize is at least 1 here.
    auto textOk = [&](TextOffset t) { return t < p.textSize; };
    auto nsOk = [&](const PackedNamespace& n) { return textOk(n.text); };
    // kNoIndex as alias means none; as target of a Record, Array or Enum it always fails, because
    // those counts are 16-bit and so never exceed 0xFFFF.
    auto typeOk = [&](const PackedType& t) {
        if (t.alias != kNoIndex && t.alias >= p.aliasCount) return false;
        switch (t.kind) {
        case ValueKind::Record: return t.target < p.recordCount;
        case ValueKind::Array: return t.target < p.arrayCount;
        case ValueKind::Enum: return t.target < p.enumCount;
        default: return true;
        }
    };
    // Summed in 64 bits so the span cannot wrap: first 0xFFFFFFFF with count 2 gives 4294967297
    // and fails, where 32-bit arithmetic would give 1 and pass.
    auto spanOk = [](std::uint32_t first, std::uint32_t count, std::uint32_t size) {
        return std::uint64_t(first) + count <= size;
    };
    // All tables are checked in full, so one bad entry anywhere refuses the unit before anything
    // is built.
    for (std::uint32_t i = 0; i < p.enumValueCount; ++i)
        if (!textOk(p.enumValues[i])) fail("enumeration value", i);
    for (std::uint32_t i = 0; i < p.aliasCount; ++i) {
        const PackedAlias& a = p.aliases[i];
        if (!textOk(a.name) || !textOk(a.xmlName) || !nsOk(a.ns)) fail("alias", i);
    }
    for (std::uint32_t i = 0; i < p.memberCount; ++i) {
        const PackedMember& m = p.members[i];
        if (!textOk(m.name) || !textOk(m.itemName) || !typeOk(m.type)) fail("member", i);
    }
    for (std::uint32_t i = 0; i < p.recordCount; ++i) {
        const PackedRecord& r = p.records[i];
        if (!textOk(r.className) || !textOk(r.xmlName) || !nsOk(r.ns) || !spanOk(r.firstMember, r.memberCount, p.memberCount) ||
            (r.typeClass != kNoIndex && r.typeClass >= p.recordCount))
            fail("record", i);
    }
    for (std::uint32_t i = 0; i < p.arrayCount; ++i) {
        const PackedArray& a = p.arrays[i];
        if (!textOk(a.name) || !textOk(a.xmlName) || !nsOk(a.ns) || !typeOk(a.item)) fail("array", i);
    }
    for (std::uint32_t i = 0; i < p.enumCount; ++i) {
        const PackedEnum& e = p.enums[i];
        if (!textOk(e.name) || !textOk(e.xmlName) || !nsOk(e.ns) || !spanOk(e.firstValue, e.valueCount, p.enumValueCount))
            fail("enumeration", i);
    }
    for (std::uint32_t i = 0; i < p.paramCount; ++i) {
        const PackedParam& q = p.params[i];
        if (!textOk(q.name) || !textOk(q.itemName) || !nsOk(q.ns) || !typeOk(q.type)) fail("parameter", i);
    }
    for (std::uint32_t i = 0; i < p.operationCount; ++i) {
        const PackedOperation& o = p.operations[i];
        if (!textOk(o.name) || !textOk(o.returnName) || !textOk(o.resultItemName) || !nsOk(o.returnNs) || !typeOk(o.result) ||
            !spanOk(o.firstParam, o.paramCount, p.paramCount))
            fail("operation", i);
    }
    for (std::uint32_t i = 0; i < p.interfaceCount; ++i) {
        const PackedInterface& f = p.interfaces[i];
        if (!textOk(f.name) || !textOk(f.guid) || !textOk(f.encoding) || !textOk(f.soapAction) || !nsOk(f.ns) ||
            !spanOk(f.firstOperation, f.operationCount, p.operationCount))
            fail("interface", i);
    }
    // Returning the same reference lets this check run inside the member initializer list.
    return p;
}

}  // namespace korva::soap
