/*
 * Keeps each kind of definition in its own vector of definition and unit-name entries, in
 * registration order, plus the distinct unit names. The public register* calls and every look-up
 * first call settle(), which drains the pending queue, so queued units land before anything given
 * later; the add* members append without settling, and the queue's sink uses them. Look-ups are
 * linear scans in which the first match wins and an empty unit matches every entry. Only pointers
 * are stored, so the definitions and unit strings must outlive the registry.
 */
#include "platform/soap/RemotableRegistry.h"

#include <cstring>

#include "platform/soap/NamespaceSettings.h"
#include "platform/soap/PendingUnits.h"

namespace korva::soap {
namespace {

// An empty filter matches every entry; otherwise the entry's unit name must be exactly equal.
bool unitMatches(QStringView wanted, const char* unit) { return wanted.isEmpty() || wanted == QLatin1String(unit); }

// Serves the look-ups that match def->name; the return type is the entry's definition pointer, so
// one template covers arrays, enums and aliases.
template <typename Entries>
auto findByName(const Entries& entries, QStringView name, QStringView unit) -> decltype(entries.front().def) {
    for (const auto& e : entries)
        if (unitMatches(unit, e.unit) && name == QLatin1String(e.def->name)) return e.def;
    return nullptr;
}

}  // namespace

RemotableRegistry::RemotableRegistry(const NamespaceSettings& settings, const PendingUnits* pending)
    : settings_(settings), pending_(pending) {}

// pending_ is null when the registry was built without a queue, and then there is nothing to
// drain.
void RemotableRegistry::settle() const {
    if (pending_) pending_->expand();
}

// Records each distinct unit name once, in order of first appearance, comparing text rather than
// pointers. Checking the last name first skips the scan for a run of one unit; for units A, A, B,
// A the list ends as A, B.
void RemotableRegistry::noteUnit(const char* unit) {
    if (units_.empty() || std::strcmp(units_.back(), unit) != 0) {
        for (const char* u : units_)
            if (std::strcmp(u, unit) == 0) return;
        units_.push_back(unit);
    }
}

// The public registrations first register whatever is queued, so the order of
// units stays the order in which they were given.
void RemotableRegistry::registerXSClass(const RecordDef& cls, const char* unit) {
    settle();
    addClass(cls, unit);
}

void RemotableRegistry::registerXSInfo(const ArrayDef& array, const char* unit) {
    settle();
    addArray(array, unit);
}

void RemotableRegistry::registerXSInfo(const EnumDef& enumeration, const char* unit) {
    settle();
    addEnum(enumeration, unit);
}

void RemotableRegistry::registerXSInfo(const AliasDef& alias, const char* unit) {
    settle();
    addAlias(alias, unit);
}

void RemotableRegistry::registerExternalPropName(const RecordDef& cls, const MemberDef& member, const char* unit) {
    settle();
    addPropName(cls, member, unit);
}

void RemotableRegistry::addClass(const RecordDef& cls, const char* unit) {
    noteUnit(unit);
    classes_.push_back({&cls, unit});
}

void RemotableRegistry::addArray(const ArrayDef& array, const char* unit) {
    noteUnit(unit);
    arrays_.push_back({&array, unit});
}

void RemotableRegistry::addEnum(const EnumDef& enumeration, const char* unit) {
    noteUnit(unit);
    enums_.push_back({&enumeration, unit});
}

void RemotableRegistry::addAlias(const AliasDef& alias, const char* unit) {
    noteUnit(unit);
    aliases_.push_back({&alias, unit});
}

void RemotableRegistry::addPropName(const RecordDef& cls, const MemberDef& member, const char* unit) {
    noteUnit(unit);
    propNames_.push_back({&cls, &member, unit});
}

// Matches className rather than name, which is why findByName is not used here.
const RecordDef* RemotableRegistry::classByName(QStringView className, QStringView unit) const {
    settle();
    for (const auto& e : classes_)
        if (unitMatches(unit, e.unit) && className == QLatin1String(e.def->className)) return e.def;
    return nullptr;
}

// Returns every match in registration order, where classByXmlName stops at the first. Each entry's
// namespace is resolved through the settings on every call, so changing the settings after
// registration changes the result.
std::vector<const RecordDef*> RemotableRegistry::classesByXmlName(QStringView nsUri, QStringView xmlName,
                                                                  QStringView unit) const {
    settle();
    std::vector<const RecordDef*> out;
    for (const auto& e : classes_)
        if (unitMatches(unit, e.unit) && xmlName == QLatin1String(e.def->xmlName) && nsUri == settings_.resolve(e.def->ns))
            out.push_back(e.def);
    return out;
}

const RecordDef* RemotableRegistry::classByXmlName(QStringView nsUri, QStringView xmlName, QStringView unit) const {
    settle();
    for (const auto& e : classes_)
        if (unitMatches(unit, e.unit) && xmlName == QLatin1String(e.def->xmlName) && nsUri == settings_.resolve(e.def->ns))
            return e.def;
    return nullptr;
}

const ArrayDef* RemotableRegistry::arrayByName(QStringView name, QStringView unit) const {
    settle();
    return findByName(arrays_, name, unit);
}

const ArrayDef* RemotableRegistry::arrayByXmlName(QStringView nsUri, QStringView xmlName, QStringView unit) const {
    settle();
    for (const auto& e : arrays_)
        if (unitMatches(unit, e.unit) && xmlName == QLatin1String(e.def->xmlName) && nsUri == settings_.resolve(e.def->ns))
            return e.def;
    return nullptr;
}

const EnumDef* RemotableRegistry::enumByName(QStringView name, QStringView unit) const {
    settle();
    return findByName(enums_, name, unit);
}

const EnumDef* RemotableRegistry::enumByXmlName(QStringView nsUri, QStringView xmlName, QStringView unit) const {
    settle();
    for (const auto& e : enums_)
        if (unitMatches(unit, e.unit) && xmlName == QLatin1String(e.def->xmlName) && nsUri == settings_.resolve(e.def->ns))
            return e.def;
    return nullptr;
}

const AliasDef* RemotableRegistry::aliasByName(QStringView name, QStringView unit) const {
    settle();
    return findByName(aliases_, name, unit);
}

// Finds the class by address, not by name; an unregistered class gives an empty string.
QString RemotableRegistry::unitOf(const RecordDef& cls) const {
    settle();
    for (const auto& e : classes_)
        if (e.def == &cls) return QLatin1String(e.unit);
    return QString();
}

// These resolve the definition's own namespace and do not read the lists, so they need no
// settle().
QString RemotableRegistry::namespaceOf(const RecordDef& cls) const { return settings_.resolve(cls.ns); }
QString RemotableRegistry::namespaceOf(const ArrayDef& array) const { return settings_.resolve(array.ns); }
QString RemotableRegistry::namespaceOf(const EnumDef& enumeration) const { return settings_.resolve(enumeration.ns); }

QString RemotableRegistry::externalPropName(const RecordDef& cls, const MemberDef& member) const {
    settle();
    // Item names are registered against type classes, so an element class is mapped to its type
    // class first. The member is matched by address, and its own itemName is returned.
    const RecordDef* type = cls.typeClass ? cls.typeClass : &cls;
    for (const auto& p : propNames_)
        if (p.cls == type && p.member == &member) return QLatin1String(member.itemName);
    return QString();
}

RemotableRegistry::UnitCounts RemotableRegistry::countsOf(QStringView unit) const {
    settle();
    UnitCounts c;
    // Each matching entry adds one through the bool-to-int conversion; an empty unit counts every
    // entry.
    for (const auto& e : classes_) c.records += unitMatches(unit, e.unit);
    for (const auto& e : arrays_) c.arrays += unitMatches(unit, e.unit);
    for (const auto& e : enums_) c.enums += unitMatches(unit, e.unit);
    for (const auto& e : aliases_) c.aliases += unitMatches(unit, e.unit);
    for (const auto& p : propNames_) c.itemNames += unitMatches(unit, p.unit);
    return c;
}

int RemotableRegistry::classCount() const {
    settle();
    return int(classes_.size());
}

QStringList RemotableRegistry::units() const {
    settle();
    QStringList out;
    for (const char* u : units_) out << QLatin1String(u);
    return out;
}

}  // namespace korva::soap
