#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/soap/ContractDefs.h"

namespace korva::soap {

class NamespaceSettings;
class PendingUnits;

// The remotable-type registry: record classes, arrays, enumerations and named
// scalar types with their XML names and namespaces, and the item element names
// of array members. Registration only records pointers to the contract tables;
// look-ups resolve namespaces through the settings when asked. Units still
// queued in `pending` are registered before any look-up.
class RemotableRegistry {
public:
    struct UnitCounts {
        int records = 0;
        int arrays = 0;
        int enums = 0;
        int aliases = 0;
        int itemNames = 0;
    };

    explicit RemotableRegistry(const NamespaceSettings& settings, const PendingUnits* pending = nullptr);

    void registerXSClass(const RecordDef& cls, const char* unit);
    void registerXSInfo(const ArrayDef& array, const char* unit);
    void registerXSInfo(const EnumDef& enumeration, const char* unit);
    void registerXSInfo(const AliasDef& alias, const char* unit);
    // Item element name of an array member ([ArrayItemName="..."]).
    void registerExternalPropName(const RecordDef& cls, const MemberDef& member, const char* unit);

    // Look-ups. An empty unit searches every unit in registration order.
    const RecordDef* classByName(QStringView className, QStringView unit = {}) const;
    const RecordDef* classByXmlName(QStringView nsUri, QStringView xmlName, QStringView unit = {}) const;
    std::vector<const RecordDef*> classesByXmlName(QStringView nsUri, QStringView xmlName, QStringView unit = {}) const;
    const ArrayDef* arrayByName(QStringView name, QStringView unit = {}) const;
    const ArrayDef* arrayByXmlName(QStringView nsUri, QStringView xmlName, QStringView unit = {}) const;
    const EnumDef* enumByName(QStringView name, QStringView unit = {}) const;
    const EnumDef* enumByXmlName(QStringView nsUri, QStringView xmlName, QStringView unit = {}) const;
    const AliasDef* aliasByName(QStringView name, QStringView unit = {}) const;
    QString unitOf(const RecordDef& cls) const;

    QString namespaceOf(const RecordDef& cls) const;
    QString namespaceOf(const ArrayDef& array) const;
    QString namespaceOf(const EnumDef& enumeration) const;
    // The registered item element name of an array member; empty when none.
    QString externalPropName(const RecordDef& cls, const MemberDef& member) const;

    UnitCounts countsOf(QStringView unit) const;
    QStringList units() const;  // in registration order
    int classCount() const;

private:
    friend class RegistryContext;  // registers expanded units without settling the queue again
    template <typename T>
    struct Entry {
        const T* def;
        const char* unit;
    };
    struct PropName {
        const RecordDef* cls;
        const MemberDef* member;
        const char* unit;
    };
    void noteUnit(const char* unit);
    void addClass(const RecordDef& cls, const char* unit);
    void addArray(const ArrayDef& array, const char* unit);
    void addEnum(const EnumDef& enumeration, const char* unit);
    void addAlias(const AliasDef& alias, const char* unit);
    void addPropName(const RecordDef& cls, const MemberDef& member, const char* unit);
    void settle() const;

    const NamespaceSettings& settings_;
    const PendingUnits* pending_;
    std::vector<Entry<RecordDef>> classes_;
    std::vector<Entry<ArrayDef>> arrays_;
    std::vector<Entry<EnumDef>> enums_;
    std::vector<Entry<AliasDef>> aliases_;
    std::vector<PropName> propNames_;
    std::vector<const char*> units_;
};

}  // namespace korva::soap
