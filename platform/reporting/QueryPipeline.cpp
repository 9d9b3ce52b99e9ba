#include "platform/reporting/QueryPipeline.h"

#include "platform/data/Query.h"

namespace korva::reporting {

QueryPipeline::QueryPipeline(data::Query* query) : query_(query) {}

void QueryPipeline::first() {
    if (query_ && query_->active()) query_->first();
}

void QueryPipeline::next() {
    if (query_ && query_->active()) query_->next();
}

bool QueryPipeline::eof() const { return !query_ || !query_->active() || query_->eof(); }

QVariant QueryPipeline::value(const QString& field) const {
    if (!query_) return QVariant();
    return query_->fieldByName(field).value();
}

FieldType QueryPipeline::fieldType(const QString& field) const {
    if (!query_) return FieldType::Text;
    switch (query_->fieldByName(field).kind()) {
    case data::Field::Integer: return FieldType::Integer;
    case data::Field::Float: return FieldType::Float;
    case data::Field::Date: return FieldType::Date;
    case data::Field::Blob: return FieldType::Blob;
    case data::Field::Text: break;
    }
    return FieldType::Text;
}

}  // namespace korva::reporting
