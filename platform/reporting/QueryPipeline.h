#pragma once

#include "platform/reporting/Pipeline.h"

#include <QPointer>

namespace korva::data {
class Query;
}

namespace korva::reporting {

// Records of a query. The pipeline reads the query as the caller opened it and
// opens nothing itself: a closed query has no records.
class QueryPipeline : public Pipeline {
public:
    explicit QueryPipeline(data::Query* query = nullptr);

    data::Query* query() const { return query_; }
    void setQuery(data::Query* query) { query_ = query; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    FieldType fieldType(const QString& field) const override;

private:
    QPointer<data::Query> query_;
};

}  // namespace korva::reporting
