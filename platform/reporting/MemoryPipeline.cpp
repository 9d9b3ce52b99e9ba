/*
 * Holds records in memory as rows of variants. A row cursor steps from the first row to one past
 * the last, where eof holds and values read as null.
 */
#include "platform/reporting/MemoryPipeline.h"

#include "platform/app/Exception.h"

namespace korva::reporting {

MemoryPipeline::MemoryPipeline(std::vector<Field> fields) : fields_(std::move(fields)) {}

void MemoryPipeline::addRow(QVariantList values) {
    // A row of the wrong length throws, so every stored row has a value at each field index.
    if (values.size() != qsizetype(fields_.size()))
        throw app::Exception(QStringLiteral("A row needs %1 values, not %2").arg(fields_.size()).arg(values.size()));
    rows_.push_back(std::move(values));
}

void MemoryPipeline::clear() {
    rows_.clear();
    row_ = 0;
}

void MemoryPipeline::next() {
    if (row_ < rows_.size()) ++row_;
}

int MemoryPipeline::indexOf(const QString& field) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(field, Qt::CaseInsensitive) == 0) return int(i);
    throw app::Exception(QStringLiteral("Field '%1' not found").arg(field));
}

QVariant MemoryPipeline::value(const QString& field) const {
    const int i = indexOf(field);
    // The field is looked up before eof is tested, so an unknown name throws even past the last
    // row.
    return eof() ? QVariant() : rows_[row_][i];
}

FieldType MemoryPipeline::fieldType(const QString& field) const { return fields_[size_t(indexOf(field))].type; }

}  // namespace korva::reporting
