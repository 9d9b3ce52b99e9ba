#pragma once

#include "platform/reporting/Pipeline.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace korva::reporting {

// Records held in memory: field names and types fixed at construction, rows appended.
class MemoryPipeline : public Pipeline {
public:
    struct Field {
        QString name;
        FieldType type = FieldType::Text;
    };
    explicit MemoryPipeline(std::vector<Field> fields);

    // One value per field, in field order.
    void addRow(QVariantList values);
    void clear();
    int rowCount() const { return int(rows_.size()); }

    void first() override { row_ = 0; }
    void next() override;
    bool eof() const override { return row_ >= rows_.size(); }
    QVariant value(const QString& field) const override;
    FieldType fieldType(const QString& field) const override;

private:
    int indexOf(const QString& field) const;

    std::vector<Field> fields_;
    std::vector<QVariantList> rows_;
    size_t row_ = 0;
};

}  // namespace korva::reporting
