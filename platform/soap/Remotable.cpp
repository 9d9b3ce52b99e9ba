/*
 * Stores a record's member values and assigned flags in two vectors indexed like the type class's
 * members, and checks each store against the member's nil rule and type. Name-based accessors find
 * the index through require(), which throws SoapError for an unknown name. A process-wide atomic
 * counter tracks live records.
 */
#include "platform/soap/Remotable.h"

#include <atomic>

#include "platform/soap/SoapArray.h"
#include "platform/soap/SoapError.h"

namespace korva::soap {
namespace {

std::atomic<long> g_live{0};

}  // namespace

// class_ is declared before values_ and assigned_, so typeClass() is usable here; every member
// starts unassigned.
Remotable::Remotable(const RecordDef& recordClass)
    : class_(&recordClass), values_(typeClass().memberCount), assigned_(typeClass().memberCount, false) {
    ++g_live;
}

Remotable::~Remotable() { --g_live; }

long Remotable::liveCount() { return g_live.load(); }

const MemberDef& Remotable::member(int i) const {
    if (i < 0 || i >= memberCount())
        throw SoapError(QStringLiteral("%1 has no member %2").arg(QLatin1String(class_->className)).arg(i));
    return typeClass().members[i];
}

int Remotable::indexOf(QStringView memberName) const {
    const RecordDef& t = typeClass();
    for (int i = 0; i < t.memberCount; ++i)
        if (memberName == QLatin1String(t.members[i].name)) return i;
    return -1;
}

int Remotable::require(QStringView memberName) const {
    const int i = indexOf(memberName);
    if (i < 0)
        throw SoapError(QStringLiteral("%1 has no member \"%2\"").arg(QLatin1String(class_->className), memberName.toString()));
    return i;
}

void Remotable::set(QStringView memberName, SoapValue value) { setAt(require(memberName), std::move(value)); }

void Remotable::setAt(int index, SoapValue value) {
    const MemberDef& m = member(index);
    const QString where = QStringLiteral("%1.%2").arg(QLatin1String(class_->className), QLatin1String(m.name));
    // The nil check runs before coercion, so a null value for a member without Nillable throws and
    // nothing is coerced.
    if (value.isNull() && !(m.flags & Flag::Nillable))
        throw SoapError(QStringLiteral("%1 cannot be nil").arg(where));
    // Coerce first: a refused value leaves the member as it was.
    SoapValue stored = SoapValue::coerce(std::move(value), m.type, where);
    values_[std::size_t(index)] = std::move(stored);
    assigned_[std::size_t(index)] = true;
}

void Remotable::setNil(QStringView memberName) { set(memberName, SoapValue()); }

bool Remotable::isAssigned(QStringView memberName) const { return assigned_[std::size_t(require(memberName))]; }

bool Remotable::isNil(QStringView memberName) const {
    const int i = require(memberName);
    // An unassigned member never counts as nil, whatever its stored value.
    return assigned_[std::size_t(i)] && values_[std::size_t(i)].isNull();
}

// Returns the stored value whether or not the member was assigned.
const SoapValue& Remotable::value(QStringView memberName) const { return values_[std::size_t(require(memberName))]; }

}  // namespace korva::soap
