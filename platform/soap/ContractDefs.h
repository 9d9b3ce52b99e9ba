#pragma once

#include <cstdint>

// Description tables of SOAP contracts, as the registries hand them out. A
// table written by hand can be constant data of these plain structs; the
// library's generated contracts come in the relocation-free form of
// PackedContract.h and are expanded into these structs on their first look-up.
// The registries only keep pointers, and every name stays exactly as the
// contract spells it.

namespace korva::soap {

// Where a namespace URI comes from. Only literal URIs are fixed by a contract;
// the others are completed from the registry's NamespaceSettings when asked.
enum class NsKind : std::uint8_t {
    None,          // no namespace (unqualified, or not given by the contract)
    Uri,           // text is the whole URI
    DataContract,  // data-contract base URI + text
    Setting,       // text names a key of NamespaceSettings
};

struct NamespaceRef {
    NsKind kind = NsKind::None;
    const char* text = nullptr;
};

enum class ValueKind : std::uint8_t {
    None,      // no value (operation without result)
    Text,
    Byte,      // 8-bit unsigned
    Short,     // 16-bit signed
    Int,       // 32-bit signed
    Long,      // 64-bit signed
    Boolean,
    Double,
    Decimal,   // exact decimal (XSDecimal)
    DateTime,  // XSDateTime
    Variant,   // runtime variant of the data-module services
    Xml,       // shared XML fragment (reference to a global element)
    Record,
    Array,
    Enum,
};

struct RecordDef;
struct ArrayDef;
struct EnumDef;
struct AliasDef;

// A type as a member, parameter or result uses it. Scalars need only the kind;
// a named scalar type (alias) keeps its registered XML name for the result element.
struct TypeRef {
    ValueKind kind = ValueKind::None;
    const RecordDef* record = nullptr;
    const ArrayDef* array = nullptr;
    const EnumDef* enumeration = nullptr;
    const AliasDef* alias = nullptr;
};

// Element flags as in XML Schema.
namespace Flag {
enum : std::uint8_t {
    Optional = 1,     // minOccurs=0: written only when assigned
    Nillable = 2,     // may be sent as xsi:nil
    Unbounded = 4,    // array written as repeated elements, no wrapper
    Unqualified = 8,  // element name without namespace
    Ref = 16,         // reference to a global element
};
}

struct MemberDef {
    const char* name;
    TypeRef type;
    std::uint8_t flags;
    const char* itemName;  // element name of array items; null = the item type's XML name
};

struct RecordDef {
    const char* className;
    const char* xmlName;
    NamespaceRef ns;
    const MemberDef* members;
    std::uint16_t memberCount;
    const RecordDef* typeClass;  // set on an element class: the type class it derives from
};

struct ArrayDef {
    const char* name;
    const char* xmlName;
    NamespaceRef ns;
    TypeRef item;
};

struct EnumDef {
    const char* name;
    const char* xmlName;
    NamespaceRef ns;
    const char* const* values;  // in the service's order; empty when the contract does not list them
    std::uint16_t valueCount;
    std::uint16_t declaredCount;  // number of values the service defines
};

struct AliasDef {
    const char* name;
    const char* xmlName;
    NamespaceRef ns;
    ValueKind base;
};

enum class ParamDirection : std::uint8_t { In, Var, Out };

struct ParamDef {
    const char* name;
    TypeRef type;
    ParamDirection direction;
    bool registered;  // has parameter info (namespace/flags) of its own
    NamespaceRef ns;
    std::uint8_t flags;
    const char* itemName;
};

enum class Style : std::uint8_t { Rpc, Document };

struct OperationDef {
    const char* name;
    const ParamDef* params;
    std::uint16_t paramCount;
    TypeRef result;
    bool hasMethodInfo;        // return element registered explicitly
    const char* returnName;    // null = runtime default
    NamespaceRef returnNs;
    std::uint8_t returnFlags;
    const char* resultItemName;
};

struct InterfaceDef {
    const char* name;
    const char* guid;        // "{XXXXXXXX-...}"
    NamespaceRef ns;         // target namespace
    const char* encoding;    // WSDL encoding name; null = none
    const char* soapAction;  // default SOAPAction pattern, "{ns}" stands for the target namespace; null = none
    Style style;
    const OperationDef* operations;
    std::uint16_t operationCount;
};

struct UnitDef {
    const char* name;
    const InterfaceDef* interfaces;
    std::uint16_t interfaceCount;
    const RecordDef* records;  // type classes each followed by their element class
    std::uint16_t recordCount;
    const ArrayDef* arrays;
    std::uint16_t arrayCount;
    const EnumDef* enums;
    std::uint16_t enumCount;
    const AliasDef* aliases;
    std::uint16_t aliasCount;
};

}  // namespace korva::soap
