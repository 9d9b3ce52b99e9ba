#pragma once

#include <QByteArray>
#include <vector>

#include "platform/soap/ContractDefs.h"
#include "platform/soap/SoapValue.h"

namespace korva::soap {

// A value of a registered array type. Owns its items (records are freed with
// the array). An array of bytes (a message stream) keeps its bytes in one block.
class SoapArray {
public:
    explicit SoapArray(const ArrayDef& type);

    const ArrayDef& type() const { return *type_; }
    bool isByteStream() const { return type_->item.kind == ValueKind::Byte; }

    std::size_t size() const { return isByteStream() ? std::size_t(bytes_.size()) : items_.size(); }
    // Appends one item, coerced to the item type; throws SoapError when it does not fit.
    void append(SoapValue item);
    const SoapValue& at(std::size_t i) const;
    SoapValue& at(std::size_t i);

    const QByteArray& bytes() const { return bytes_; }
    void setBytes(QByteArray bytes);

private:
    const ArrayDef* type_;
    std::vector<SoapValue> items_;
    QByteArray bytes_;
};

}  // namespace korva::soap
