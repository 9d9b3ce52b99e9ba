#pragma once

#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVariant>
#include <vector>

namespace korva::data {

class Query;

// Read-only table model over an open Query for grids: rows are copied in
// chunks as the view asks for them, and the model follows the query's opens and
// closes. Headers are the fields' display names. The view never sorts: screens
// sort by editing the statement.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    void setQuery(Query* query);
    Query* query() const { return query_; }
    void setChunkSize(int rows) { chunk_ = qMax(1, rows); }
    void reload();  // reads the query again from its first row

    QVariant rowValue(int row, int column) const;  // as Field::value()
    QString rowText(int row, int column) const;    // as Field::asString()
    int columnOf(const QString& fieldName) const;  // -1 when missing

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void clear();

    QPointer<Query> query_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<Field::Kind> kinds_;
    int columns_ = 0;
    bool atEnd_ = true;
    int chunk_ = 256;
};

}  // namespace korva::data
