#include "src/forms/DBLookupComboBox.h"

#include "platform/data/QueryModel.h"

namespace fin080 {

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {}

void DBLookupComboBox::setListSource(korva::data::QueryModel* source, const QString& keyField, const QString& listField) {
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    keyField_ = keyField;
    listField_ = listField;
    if (source_) connect(source_, &QAbstractItemModel::modelReset, this, &DBLookupComboBox::reload);
    reload();
}

void DBLookupComboBox::reload() {
    const QVariant selected = keyValue();
    clear();
    keys_.clear();
    if (!source_) return;
    while (source_->canFetchMore({})) source_->fetchMore({});
    const int key = source_->columnOf(keyField_), list = source_->columnOf(listField_);
    if (key < 0 || list < 0) return;
    for (int r = 0; r < source_->rowCount(); ++r) {
        keys_.push_back(source_->rowValue(r, key));
        addItem(source_->rowText(r, list));
    }
    setKeyValue(selected);
}

QVariant DBLookupComboBox::keyValue() const {
    const int i = currentIndex();
    return i >= 0 && i < int(keys_.size()) ? keys_[size_t(i)] : QVariant();
}

void DBLookupComboBox::setKeyValue(const QVariant& key) {
    int found = -1;
    for (int i = 0; !key.isNull() && i < int(keys_.size()); ++i) {
        if (!keys_[size_t(i)].isNull() && keys_[size_t(i)].toDouble() == key.toDouble()) {
            found = i;
            break;
        }
    }
    setCurrentIndex(found);
}

QVariant DBLookupComboBox::currentRowValue(const QString& field) const {
    const int row = currentIndex();
    if (!source_ || row < 0) return {};
    const int column = source_->columnOf(field);
    return column < 0 ? QVariant() : source_->rowValue(row, column);
}

}  // namespace fin080
