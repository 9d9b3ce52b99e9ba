#pragma once

#include <cstdint>

#include "platform/soap/ContractDefs.h"

// Contract tables in position-independent form, as the contract generator emits
// them. Names are offsets into the unit's one text pool and references are
// indices into the unit's own tables, so the tables hold no address: they stay
// in read-only data and the loader has nothing to relocate in them. Only the
// PackedUnit header points at its tables. A registry context expands a packed
// unit into the ContractDefs form the first time it is looked up.

namespace korva::soap {

// Offset of a NUL-terminated text in PackedUnit::text. Offset 0 is reserved:
// it stands for "no text" (a null pointer in ContractDefs); an empty text has
// an offset of its own.
using TextOffset = std::uint32_t;
inline constexpr TextOffset kNoText = 0;

// Index into one of the unit's tables; kNoIndex where the reference is absent.
inline constexpr std::uint16_t kNoIndex = 0xFFFF;

struct PackedNamespace {
    NsKind kind = NsKind::None;
    TextOffset text = kNoText;
};

// `target` indexes the records, arrays or enumerations, as `kind` says (unused
// for scalars); `alias` indexes the named scalar types.
struct PackedType {
    ValueKind kind = ValueKind::None;
    std::uint16_t target = kNoIndex;
    std::uint16_t alias = kNoIndex;
};

struct PackedMember {
    TextOffset name;
    TextOffset itemName;
    PackedType type;
    std::uint8_t flags;
};

struct PackedRecord {
    TextOffset className;
    TextOffset xmlName;
    PackedNamespace ns;
    std::uint32_t firstMember;  // into PackedUnit::members
    std::uint16_t memberCount;
    std::uint16_t typeClass;    // kNoIndex on a type class
};

struct PackedArray {
    TextOffset name;
    TextOffset xmlName;
    PackedNamespace ns;
    PackedType item;
};

struct PackedEnum {
    TextOffset name;
    TextOffset xmlName;
    PackedNamespace ns;
    std::uint32_t firstValue;  // into PackedUnit::enumValues
    std::uint16_t valueCount;
    std::uint16_t declaredCount;
};

struct PackedAlias {
    TextOffset name;
    TextOffset xmlName;
    PackedNamespace ns;
    ValueKind base;
};

struct PackedParam {
    TextOffset name;
    TextOffset itemName;
    PackedType type;
    PackedNamespace ns;
    ParamDirection direction;
    bool registered;
    std::uint8_t flags;
};

struct PackedOperation {
    TextOffset name;
    TextOffset returnName;
    TextOffset resultItemName;
    std::uint32_t firstParam;  // into PackedUnit::params
    std::uint16_t paramCount;
    PackedType result;
    bool hasMethodInfo;
    PackedNamespace returnNs;
    std::uint8_t returnFlags;
};

struct PackedInterface {
    TextOffset name;
    TextOffset guid;
    TextOffset encoding;
    TextOffset soapAction;
    PackedNamespace ns;
    Style style;
    std::uint32_t firstOperation;  // into PackedUnit::operations
    std::uint16_t operationCount;
};

// The header of one unit; its tables are in the order UnitDef gives them.
// Records list each type class followed by its element class, if any.
struct PackedUnit {
    const char* text;  // the text pool; starts with the NUL of kNoText
    std::uint32_t textSize;
    TextOffset name;
    const PackedInterface* interfaces;
    std::uint16_t interfaceCount;
    const PackedOperation* operations;
    std::uint32_t operationCount;
    const PackedParam* params;
    std::uint32_t paramCount;
    const PackedRecord* records;
    std::uint16_t recordCount;
    const PackedMember* members;
    std::uint32_t memberCount;
    const PackedArray* arrays;
    std::uint16_t arrayCount;
    const PackedEnum* enums;
    std::uint16_t enumCount;
    const TextOffset* enumValues;
    std::uint32_t enumValueCount;
    const PackedAlias* aliases;
    std::uint16_t aliasCount;

    const char* nameText() const { return text + name; }
};

}  // namespace korva::soap
