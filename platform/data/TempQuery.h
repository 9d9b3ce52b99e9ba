#pragma once

#include "platform/data/Query.h"

#include <memory>

namespace korva::data {

// A query that lives for one routine and is freed whatever happens:
//   TempQuery q;  q->setSqlText(...);  q->open();
class TempQuery {
public:
    explicit TempQuery(const QString& databaseName = QStringLiteral("Data_Base")) : query_(std::make_unique<Query>()) {
        query_->setDatabaseName(databaseName);
    }
    TempQuery(const TempQuery&) = delete;
    TempQuery& operator=(const TempQuery&) = delete;

    Query* operator->() const { return query_.get(); }
    Query& operator*() const { return *query_; }
    Query& query() const { return *query_; }

private:
    std::unique_ptr<Query> query_;
};

}  // namespace korva::data
