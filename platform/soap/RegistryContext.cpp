#include "platform/soap/RegistryContext.h"

namespace korva::soap {

RegistryContext::RegistryContext(NamespaceSettings settings)
    : settings_(std::move(settings)), invokables_(settings_), remotables_(settings_) {}

void RegistryContext::registerUnit(const UnitDef& unit) {
    for (int i = 0; i < unit.interfaceCount; ++i) invokables_.registerInterface(unit.interfaces[i], unit.name);
    for (int i = 0; i < unit.arrayCount; ++i) remotables_.registerXSInfo(unit.arrays[i], unit.name);
    for (int i = 0; i < unit.enumCount; ++i) remotables_.registerXSInfo(unit.enums[i], unit.name);
    for (int i = 0; i < unit.aliasCount; ++i) remotables_.registerXSInfo(unit.aliases[i], unit.name);
    for (int i = 0; i < unit.recordCount; ++i) remotables_.registerXSClass(unit.records[i], unit.name);
    // Item names belong to the type classes; element classes inherit them.
    for (int i = 0; i < unit.recordCount; ++i) {
        const RecordDef& r = unit.records[i];
        if (r.typeClass) continue;
        for (int m = 0; m < r.memberCount; ++m)
            if (r.members[m].itemName) remotables_.registerExternalPropName(r, r.members[m], unit.name);
    }
}

}  // namespace korva::soap
