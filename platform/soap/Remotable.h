#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/soap/ContractDefs.h"
#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapValue.h"

namespace korva::soap {

// A record object bound to its registered class. Each member holds a typed
// value; an optional member counts as assigned only after its setter ran (even
// with an empty or zero value), and only then is it written. The record owns
// everything in its members: nested records, arrays and their items.
class Remotable {
public:
    explicit Remotable(const RecordDef& recordClass);
    ~Remotable();
    Remotable(const Remotable&) = delete;
    Remotable& operator=(const Remotable&) = delete;

    const RecordDef& recordClass() const { return *class_; }
    // The class whose members this record has: the type class of an element class.
    const RecordDef& typeClass() const { return class_->typeClass ? *class_->typeClass : *class_; }

    int memberCount() const { return int(values_.size()); }
    const MemberDef& member(int i) const;
    int indexOf(QStringView memberName) const;  // -1 when the class has no such member

    // Stores the value (coerced to the member's type) and marks the member assigned.
    // A null value makes the member nil, which only a nillable member accepts.
    void set(QStringView memberName, SoapValue value);
    void setAt(int index, SoapValue value);
    void setNil(QStringView memberName);

    bool isAssigned(QStringView memberName) const;
    bool isAssignedAt(int index) const { return assigned_.at(std::size_t(index)); }
    bool isNil(QStringView memberName) const;
    const SoapValue& value(QStringView memberName) const;
    const SoapValue& valueAt(int index) const { return values_.at(std::size_t(index)); }

    // Conveniences over set()/value().
    void setText(QStringView m, const QString& v) { set(m, SoapValue::text(v)); }
    void setInt(QStringView m, int v) { set(m, SoapValue::intValue(v)); }
    void setLong(QStringView m, qint64 v) { set(m, SoapValue::longValue(v)); }
    void setBool(QStringView m, bool v) { set(m, SoapValue::boolean(v)); }
    void setDecimal(QStringView m, const XSDecimal& v) { set(m, SoapValue::decimal(v)); }
    void setDateTime(QStringView m, const XSDateTime& v) { set(m, SoapValue::dateTime(v)); }
    void setEnum(QStringView m, const QString& v) { set(m, SoapValue::enumeration(v)); }
    void setRecord(QStringView m, std::unique_ptr<Remotable> v) { set(m, SoapValue::record(std::move(v))); }
    void setArray(QStringView m, std::unique_ptr<SoapArray> v) { set(m, SoapValue::array(std::move(v))); }
    QString text(QStringView m) const { return value(m).toText(); }
    Remotable* record(QStringView m) const { return value(m).toRecord(); }
    SoapArray* array(QStringView m) const { return value(m).toArray(); }

    // Records alive in the process, so tests can see that freeing a record freed its items.
    static long liveCount();

private:
    int require(QStringView memberName) const;

    const RecordDef* class_;
    std::vector<SoapValue> values_;
    std::vector<bool> assigned_;
};

}  // namespace korva::soap
