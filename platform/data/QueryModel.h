#pragma once

#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVariant>
#include <vector>

namespace korva::data {

class Query;

// Table model over an open Query for grids: rows are copied in chunks as the
// view asks for them, and the model follows the query's opens and closes.
// Headers are the fields' display names. The view never sorts: screens sort by
// editing the statement. Read-only unless cached updates are on: then values
// can be changed in the model's copy of the rows, where they stay; nothing is
// ever written back to the database, and the changes vanish when the query
// closes or opens again.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    void setQuery(Query* query);
    Query* query() const { return query_; }
    void setChunkSize(int rows) { chunk_ = qMax(1, rows); }
    void reload();  // reads the query again from its first row
    void fetchAll();

    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }
    // Changes the cached copy of one value, converted to the column's kind (a
    // null QVariant is NULL). Throws Exception when cached updates are off, the
    // cell does not exist or the value does not convert.
    void setRowValue(int row, int column, const QVariant& value);

    QVariant rowValue(int row, int column) const;  // as Field::value()
    QString rowText(int row, int column) const;    // as Field::asString()
    int columnOf(const QString& fieldName) const;  // -1 when missing

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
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
    bool cachedUpdates_ = false;
};

}  // namespace korva::data
