/*
 * Holds the values of one operation call in vectors indexed like the operation's parameters, plus
 * a result slot. Every value passes SoapValue::coerce against the declared type before it is
 * stored, and a per-parameter flag records whether it was assigned.
 */
#include "platform/soap/OperationCall.h"

#include "platform/soap/SoapError.h"

namespace korva::soap {

OperationCall::OperationCall(const OperationDef& op) : op_(&op), values_(op.paramCount), set_(op.paramCount, false) {}

// Case-sensitive linear match; -1 when absent, which require turns into SoapError.
int OperationCall::indexOf(QStringView param) const {
    for (int i = 0; i < op_->paramCount; ++i)
        if (param == QLatin1String(op_->params[i].name)) return i;
    return -1;
}

int OperationCall::require(QStringView param) const {
    const int i = indexOf(param);
    if (i < 0) throw SoapError(QStringLiteral("%1 has no parameter \"%2\"").arg(QLatin1String(op_->name), param.toString()));
    return i;
}

void OperationCall::set(QStringView param, SoapValue value) { setAt(require(param), std::move(value)); }

void OperationCall::setAt(int index, SoapValue value) {
    if (index < 0 || index >= op_->paramCount) throw SoapError(QStringLiteral("Parameter index out of range"));
    const ParamDef& p = op_->params[index];
    const QString where = QStringLiteral("%1.%2").arg(QLatin1String(op_->name), QLatin1String(p.name));
    // A parameter without its own registration is nillable only when it is a Variant, whatever its
    // flags hold.
    const bool nillable = p.type.kind == ValueKind::Variant || (p.registered && (p.flags & Flag::Nillable));
    if (value.isNull() && !nillable) throw SoapError(QStringLiteral("%1 cannot be nil").arg(where));
    // Coercion runs before the flag is set, so if it throws, the previous value and flag stay
    // unchanged.
    values_[std::size_t(index)] = SoapValue::coerce(std::move(value), p.type, where);
    set_[std::size_t(index)] = true;
}

bool OperationCall::isSet(QStringView param) const { return set_[std::size_t(require(param))]; }

const SoapValue& OperationCall::value(QStringView param) const { return values_[std::size_t(require(param))]; }

void OperationCall::setResult(SoapValue value) {
    // An operation without a result refuses every value, null included.
    if (op_->result.kind == ValueKind::None)
        throw SoapError(QStringLiteral("%1 returns nothing").arg(QLatin1String(op_->name)));
    result_ = SoapValue::coerce(std::move(value), op_->result, QStringLiteral("%1 result").arg(QLatin1String(op_->name)));
    resultSet_ = true;
}

}  // namespace korva::soap
