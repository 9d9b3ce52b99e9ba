#include "platform/reporting/RecordingPipeline.h"

namespace korva::reporting {

void RecordingPipeline::first() {
    source_->first();
    fields_.clear();
    columns_.clear();
    rows_.clear();
    row_ = 0;
}

void RecordingPipeline::next() {
    source_->next();
    ++row_;
}

int RecordingPipeline::column(const QString& field, FieldType type) const {
    if (auto it = columns_.constFind(field); it != columns_.cend()) return *it;
    fields_.push_back({field, type});
    return columns_[field] = int(fields_.size()) - 1;
}

QVariant RecordingPipeline::value(const QString& field) const {
    const QVariant v = source_->value(field);
    if (row_ < 0 || source_->eof()) return v;
    const int c = column(field, source_->fieldType(field));
    if (rows_.size() <= size_t(row_)) rows_.resize(size_t(row_) + 1);
    QVariantList& row = rows_[size_t(row_)];
    while (row.size() <= c) row.append(QVariant());
    row[c] = v;
    return v;
}

FieldType RecordingPipeline::fieldType(const QString& field) const {
    const FieldType type = source_->fieldType(field);
    if (row_ >= 0 && !source_->eof()) column(field, type);
    return type;
}

std::vector<QVariantList> RecordingPipeline::rows() const {
    std::vector<QVariantList> out = rows_;
    for (QVariantList& row : out)
        while (row.size() < qsizetype(fields_.size())) row.append(QVariant());
    return out;
}

}  // namespace korva::reporting
