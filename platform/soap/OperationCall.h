#pragma once

#include <QString>
#include <vector>

#include "platform/soap/ContractDefs.h"
#include "platform/soap/SoapValue.h"

namespace korva::soap {

// The values of one call of an operation: its parameters (in, var and out) and
// its result. A request carries the in and var parameters; a response the
// result and the var and out parameters.
class OperationCall {
public:
    explicit OperationCall(const OperationDef& op);
    OperationCall(OperationCall&&) noexcept = default;
    OperationCall& operator=(OperationCall&&) noexcept = default;

    const OperationDef& operation() const { return *op_; }

    // Stores a parameter value coerced to its type. Null only where the parameter
    // is registered nillable or is a Variant; throws SoapError otherwise.
    void set(QStringView param, SoapValue value);
    void setAt(int index, SoapValue value);
    bool isSet(QStringView param) const;
    bool isSetAt(int index) const { return set_.at(std::size_t(index)); }
    const SoapValue& value(QStringView param) const;
    const SoapValue& valueAt(int index) const { return values_.at(std::size_t(index)); }
    int indexOf(QStringView param) const;

    void setResult(SoapValue value);
    const SoapValue& result() const { return result_; }
    bool hasResult() const { return resultSet_; }

private:
    int require(QStringView param) const;

    const OperationDef* op_;
    std::vector<SoapValue> values_;
    std::vector<bool> set_;
    SoapValue result_;
    bool resultSet_ = false;
};

}  // namespace korva::soap
