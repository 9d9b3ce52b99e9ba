/*
 * Links the queue of packed units to the two registries: the queue's sink is registerNow, which
 * registry look-ups reach through settle(), and plain units go through registerNow once the queue
 * is drained.
 */
#include "platform/soap/RegistryContext.h"

namespace korva::soap {

// Members are built in declaration order, so settings_ and pending_ exist before the registries
// keep references to them.
RegistryContext::RegistryContext(NamespaceSettings settings)
    : settings_(std::move(settings)),
      pending_([this](const UnitDef& unit) { registerNow(unit); }),
      invokables_(settings_, &pending_),
      remotables_(settings_, &pending_) {}

void RegistryContext::registerUnit(const UnitDef& unit) {
    pending_.expand();  // units queued before this one come first
    registerNow(unit);
}

void RegistryContext::registerUnit(const PackedUnit& unit) { pending_.add(unit); }

// Uses the add* members, not the public register* ones, because this runs inside the queue's
// locked expansion and register* would settle and lock again.
void RegistryContext::registerNow(const UnitDef& unit) {
    for (int i = 0; i < unit.interfaceCount; ++i) invokables_.add(unit.interfaces[i], unit.name);
    for (int i = 0; i < unit.arrayCount; ++i) remotables_.addArray(unit.arrays[i], unit.name);
    for (int i = 0; i < unit.enumCount; ++i) remotables_.addEnum(unit.enums[i], unit.name);
    for (int i = 0; i < unit.aliasCount; ++i) remotables_.addAlias(unit.aliases[i], unit.name);
    for (int i = 0; i < unit.recordCount; ++i) remotables_.addClass(unit.records[i], unit.name);
    // Item names belong to the type classes; element classes inherit them.
    for (int i = 0; i < unit.recordCount; ++i) {
        const RecordDef& r = unit.records[i];
        // Element classes are skipped because externalPropName looks an element class's members up
        // under its type class.
        if (r.typeClass) continue;
        for (int m = 0; m < r.memberCount; ++m)
            if (r.members[m].itemName) remotables_.addPropName(r, r.members[m], unit.name);
    }
}

}  // namespace korva::soap
