#pragma once

#include <vector>

#include "platform/soap/ContractDefs.h"
#include "platform/soap/PackedContract.h"

namespace korva::soap {

// The ContractDefs form of a packed unit: the same tables with pointers, built
// on the heap. Names still point into the packed unit's text pool, so the
// packed unit must outlive this. The tables keep their addresses for the life
// of the object. A reference that leaves its table throws SoapError before
// anything is built.
class ExpandedUnit {
public:
    explicit ExpandedUnit(const PackedUnit& packed);
    ExpandedUnit(const ExpandedUnit&) = delete;
    ExpandedUnit& operator=(const ExpandedUnit&) = delete;

    const UnitDef& unit() const { return unit_; }

private:
    static const PackedUnit& checked(const PackedUnit& p);
    const char* text(TextOffset offset) const;
    NamespaceRef ns(const PackedNamespace& n) const;
    TypeRef type(const PackedType& t) const;

    const PackedUnit& packed_;
    std::vector<InterfaceDef> interfaces_;
    std::vector<OperationDef> operations_;
    std::vector<ParamDef> params_;
    std::vector<RecordDef> records_;
    std::vector<MemberDef> members_;
    std::vector<ArrayDef> arrays_;
    std::vector<EnumDef> enums_;
    std::vector<const char*> enumValues_;
    std::vector<AliasDef> aliases_;
    UnitDef unit_{};
};

}  // namespace korva::soap
