#pragma once

#include "platform/reporting/MemoryPipeline.h"

#include <QHash>
#include <vector>

namespace korva::reporting {

// Passes another pipeline's records through and keeps what was read of each: the
// fields asked for, in the order first asked, with their types and values. A run
// printed through it can be printed again from the copy alone.
class RecordingPipeline : public Pipeline {
public:
    explicit RecordingPipeline(Pipeline* source) : source_(source) {}

    Pipeline* source() const { return source_; }

    void first() override;
    void next() override;
    bool eof() const override { return source_->eof(); }
    QVariant value(const QString& field) const override;
    FieldType fieldType(const QString& field) const override;

    // What was read since the last first().
    const std::vector<MemoryPipeline::Field>& fields() const { return fields_; }
    // One list per record, a value per field (null where a record was not asked for it).
    std::vector<QVariantList> rows() const;

private:
    int column(const QString& field, FieldType type) const;

    Pipeline* source_;
    mutable std::vector<MemoryPipeline::Field> fields_;
    mutable QHash<QString, int> columns_;
    mutable std::vector<QVariantList> rows_;
    int row_ = -1;
};

}  // namespace korva::reporting
