#pragma once

#include <QString>
#include <vector>

#include "platform/soap/ContractDefs.h"

namespace korva::soap {

class NamespaceSettings;
class PendingUnits;

// The invokable registry: service interfaces by name and GUID, with target
// namespace, WSDL encoding, default SOAPAction pattern, style and operations.
// Units still queued in `pending` are registered before any look-up.
class InvokableRegistry {
public:
    explicit InvokableRegistry(const NamespaceSettings& settings, const PendingUnits* pending = nullptr);

    void registerInterface(const InterfaceDef& iface, const char* unit);

    // GUID with or without braces, any letter case.
    const InterfaceDef* interfaceByGuid(QStringView guid) const;
    const InterfaceDef* interfaceByName(QStringView name) const;
    std::vector<const InterfaceDef*> interfaces() const;  // in registration order
    QString unitOf(const InterfaceDef& iface) const;

    QString targetNamespace(const InterfaceDef& iface) const;
    QString encoding(const InterfaceDef& iface) const;            // empty: none
    QString soapActionPattern(const InterfaceDef& iface) const;   // empty: no SOAPAction
    QString soapAction(const InterfaceDef& iface, const OperationDef& op) const;
    static const OperationDef* operation(const InterfaceDef& iface, QStringView name);
    static const ParamDef* parameter(const OperationDef& op, QStringView name);

private:
    friend class RegistryContext;  // registers expanded units without settling the queue again
    struct Entry {
        const InterfaceDef* def;
        const char* unit;
    };
    void add(const InterfaceDef& iface, const char* unit);
    void settle() const;

    const NamespaceSettings& settings_;
    const PendingUnits* pending_;
    std::vector<Entry> interfaces_;
};

}  // namespace korva::soap
