/*
 * Keeps registered service interfaces in registration order and answers look-ups by GUID, name or
 * address with linear scans. Each of those look-ups first calls settle, so units still in the
 * pending queue are expanded and registered before the scan. Namespace and SOAPAction texts are
 * computed on every call, resolving namespaces through NamespaceSettings at that moment.
 */
#include "platform/soap/InvokableRegistry.h"

#include "platform/soap/NamespaceSettings.h"
#include "platform/soap/PendingUnits.h"

namespace korva::soap {
namespace {

// Braces are stripped only when both are present, then the text is upper-cased, so " {ab12-cd} "
// and "AB12-CD" compare equal.
QString bareGuid(const QString& g) {
    QString s = g.trimmed();
    if (s.startsWith(QLatin1Char('{')) && s.endsWith(QLatin1Char('}'))) s = s.mid(1, s.size() - 2);
    return s.toUpper();
}

}  // namespace

InvokableRegistry::InvokableRegistry(const NamespaceSettings& settings, const PendingUnits* pending)
    : settings_(settings), pending_(pending) {}

void InvokableRegistry::settle() const {
    if (pending_) pending_->expand();
}

// Settling first puts interfaces of units queued earlier ahead of this one; add skips settle so
// RegistryContext can register expanded units without entering the queue again.
void InvokableRegistry::registerInterface(const InterfaceDef& iface, const char* unit) {
    settle();  // keeps the registration order
    add(iface, unit);
}

void InvokableRegistry::add(const InterfaceDef& iface, const char* unit) { interfaces_.push_back({&iface, unit}); }

const InterfaceDef* InvokableRegistry::interfaceByGuid(QStringView guid) const {
    settle();
    const QString wanted = bareGuid(guid.toString());
    // With duplicate GUIDs the earliest registration is returned.
    for (const auto& e : interfaces_)
        if (bareGuid(QLatin1String(e.def->guid)) == wanted) return e.def;
    return nullptr;
}

const InterfaceDef* InvokableRegistry::interfaceByName(QStringView name) const {
    settle();
    for (const auto& e : interfaces_)
        if (name == QLatin1String(e.def->name)) return e.def;
    return nullptr;
}

std::vector<const InterfaceDef*> InvokableRegistry::interfaces() const {
    settle();
    std::vector<const InterfaceDef*> out;
    out.reserve(interfaces_.size());
    for (const auto& e : interfaces_) out.push_back(e.def);
    return out;
}

// Matches by address, not by name, so a definition never registered here gives an empty string.
QString InvokableRegistry::unitOf(const InterfaceDef& iface) const {
    settle();
    for (const auto& e : interfaces_)
        if (e.def == &iface) return QLatin1String(e.unit);
    return QString();
}

QString InvokableRegistry::targetNamespace(const InterfaceDef& iface) const { return settings_.resolve(iface.ns); }

QString InvokableRegistry::encoding(const InterfaceDef& iface) const {
    return iface.encoding ? QString::fromLatin1(iface.encoding) : QString();
}

QString InvokableRegistry::soapActionPattern(const InterfaceDef& iface) const {
    if (!iface.soapAction) return QString();
    QString p = QString::fromLatin1(iface.soapAction);
    p.replace(QLatin1String("{ns}"), targetNamespace(iface));
    return p;
}

// Pattern "{ns}%operationName%" with target namespace "urn:x" and operation "Get" gives
// "urn:xGet"; without a pattern the result is empty.
QString InvokableRegistry::soapAction(const InterfaceDef& iface, const OperationDef& op) const {
    QString p = soapActionPattern(iface);
    p.replace(QLatin1String("%operationName%"), QLatin1String(op.name));
    return p;
}

// Static and without settle, as it reads only the given definition; names compare case-sensitively
// and the first match wins.
const OperationDef* InvokableRegistry::operation(const InterfaceDef& iface, QStringView name) {
    for (int i = 0; i < iface.operationCount; ++i)
        if (name == QLatin1String(iface.operations[i].name)) return &iface.operations[i];
    return nullptr;
}

const ParamDef* InvokableRegistry::parameter(const OperationDef& op, QStringView name) {
    for (int i = 0; i < op.paramCount; ++i)
        if (name == QLatin1String(op.params[i].name)) return &op.params[i];
    return nullptr;
}

}  // namespace korva::soap
