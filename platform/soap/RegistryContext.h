#pragma once

#include "platform/soap/ContractDefs.h"
#include "platform/soap/InvokableRegistry.h"
#include "platform/soap/NamespaceSettings.h"
#include "platform/soap/PackedContract.h"
#include "platform/soap/PendingUnits.h"
#include "platform/soap/RemotableRegistry.h"

namespace korva::soap {

// The SOAP runtime's state of one library instance: namespace settings and the
// two registries. The library creates one at load and destroys it at unload, so
// nothing of it outlives the library in the host process. Definitions that the
// registries hand out for packed units live as long as the context.
class RegistryContext {
public:
    explicit RegistryContext(NamespaceSettings settings = NamespaceSettings());
    RegistryContext(const RegistryContext&) = delete;
    RegistryContext& operator=(const RegistryContext&) = delete;

    // Registers one contract unit, in the runtime's order: its interfaces (with
    // SOAPAction, invocation style, method and parameter info), then its arrays,
    // enumerations and named scalar types, its record classes, and the item
    // element names of its array members.
    void registerUnit(const UnitDef& unit);
    // Registers a packed unit. Its tables are expanded when the registries are
    // first looked up; until then the registration is one queued pointer. Units
    // keep their order whichever form they come in.
    void registerUnit(const PackedUnit& unit);

    NamespaceSettings& settings() { return settings_; }
    const NamespaceSettings& settings() const { return settings_; }
    InvokableRegistry& invokables() { return invokables_; }
    const InvokableRegistry& invokables() const { return invokables_; }
    RemotableRegistry& remotables() { return remotables_; }
    const RemotableRegistry& remotables() const { return remotables_; }
    // Packed units registered and not yet expanded.
    const PendingUnits& pending() const { return pending_; }

private:
    void registerNow(const UnitDef& unit);

    NamespaceSettings settings_;
    PendingUnits pending_;
    InvokableRegistry invokables_;
    RemotableRegistry remotables_;
};

}  // namespace korva::soap
