/*
 * Holds coerced items in a vector, or, when the item kind is Byte, all content in one byte block.
 */
#include "platform/soap/SoapArray.h"

#include "platform/soap/SoapError.h"

namespace korva::soap {

SoapArray::SoapArray(const ArrayDef& type) : type_(&type) {}

void SoapArray::append(SoapValue item) {
    if (isByteStream()) {
        // The item is coerced, then narrowed to one char; the error label carries only the type
        // name.
        bytes_.append(char(SoapValue::coerce(std::move(item), type_->item, QLatin1String(type_->name)).toByte()));
        return;
    }
    // Items are numbered from 1 in the label, so an append to a two-item array reports item 3.
    items_.push_back(SoapValue::coerce(std::move(item), type_->item,
                                       QStringLiteral("%1 item %2").arg(QLatin1String(type_->name)).arg(items_.size() + 1)));
}

const SoapValue& SoapArray::at(std::size_t i) const {
    // A byte stream keeps items_ empty, so at() throws for it at any index; its content is read
    // through bytes().
    if (i >= items_.size()) throw SoapError(QStringLiteral("%1 has no item %2").arg(QLatin1String(type_->name)).arg(i));
    return items_[i];
}

SoapValue& SoapArray::at(std::size_t i) {
    if (i >= items_.size()) throw SoapError(QStringLiteral("%1 has no item %2").arg(QLatin1String(type_->name)).arg(i));
    return items_[i];
}

void SoapArray::setBytes(QByteArray bytes) {
    if (!isByteStream()) throw SoapError(QStringLiteral("%1 is not a byte stream").arg(QLatin1String(type_->name)));
    bytes_ = std::move(bytes);
}

}  // namespace korva::soap
