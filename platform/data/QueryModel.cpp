#include "platform/data/QueryModel.h"

#include "platform/app/Exception.h"
#include "platform/data/OracleFormat.h"
#include "platform/data/Query.h"

namespace korva::data {

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueryModel::setQuery(Query* query) {
    if (query_) disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query_) {
        connect(query_, &Query::opened, this, &QueryModel::reload);
        connect(query_, &Query::closed, this, [this] {
            beginResetModel();
            clear();
            endResetModel();
        });
        connect(query_, &QObject::destroyed, this, [this] {
            beginResetModel();
            clear();
            endResetModel();
        });
    }
    reload();
}

void QueryModel::clear() {
    rows_.clear();
    kinds_.clear();
    columns_ = 0;
    atEnd_ = true;
}

void QueryModel::reload() {
    beginResetModel();
    clear();
    if (query_ && query_->active()) {
        columns_ = query_->fieldCount();
        for (int c = 0; c < columns_; ++c) kinds_.push_back(query_->field(c).kind());
        atEnd_ = false;
        if (query_->recNo() != 0) query_->first();
    }
    endResetModel();
    if (!atEnd_) fetchMore(QModelIndex());
}

void QueryModel::fetchAll() {
    while (canFetchMore(QModelIndex())) fetchMore(QModelIndex());
}

namespace {

[[noreturn]] void notConvertible(const QVariant& value, const char* kind) {
    throw app::Exception(QStringLiteral("'%1' is not a valid %2 value").arg(value.toString(), QLatin1String(kind)));
}

// A value as the column's kind would have read it from the database.
QVariant convertedTo(const QVariant& value, Field::Kind kind) {
    if (value.isNull()) return QVariant();
    const bool text = value.typeId() == QMetaType::QString;
    switch (kind) {
    case Field::Integer: {
        if (text) {
            bool ok = false;
            const qint64 n = value.toString().trimmed().toLongLong(&ok);
            if (!ok) notConvertible(value, "integer");
            return QVariant(qlonglong(n));
        }
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok) notConvertible(value, "integer");
        return QVariant(qlonglong(n));
    }
    case Field::Float:
    case Field::Date: {
        if (text) {
            const std::optional<double> d = OracleFormat::parseNumber(value.toString());
            if (!d) notConvertible(value, "floating point");
            return QVariant(*d);
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok) notConvertible(value, "floating point");
        return QVariant(d);
    }
    case Field::Blob: return QVariant(value.toByteArray());
    case Field::Text: return QVariant(value.toString());
    }
    return value;
}

}  // namespace

void QueryModel::setRowValue(int row, int column, const QVariant& value) {
    if (!cachedUpdates_) throw app::Exception(QStringLiteral("Cannot modify a read-only dataset"));
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_)
        throw app::Exception(QStringLiteral("List index out of bounds (%1)").arg(row < 0 || row >= int(rows_.size()) ? row : column));
    rows_[size_t(row)][size_t(column)] = convertedTo(value, kinds_[size_t(column)]);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_ && query_ && query_->active(); }

void QueryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Someone else may have moved the cursor: go back to the first row not copied yet.
    const int have = int(rows_.size());
    if (query_->recNo() != have) {
        query_->first();
        while (!query_->eof() && query_->recNo() < have) query_->next();
    }
    std::vector<std::vector<QVariant>> chunk;
    while (!query_->eof() && int(chunk.size()) < chunk_) {
        std::vector<QVariant> row(static_cast<size_t>(columns_));
        for (int c = 0; c < columns_; ++c) row[size_t(c)] = query_->field(c).value();
        chunk.push_back(std::move(row));
        query_->next();
    }
    if (query_->eof()) atEnd_ = true;
    if (chunk.empty()) return;
    beginInsertRows(QModelIndex(), have, have + int(chunk.size()) - 1);
    for (auto& row : chunk) rows_.push_back(std::move(row));
    endInsertRows();
}

QVariant QueryModel::rowValue(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_) return QVariant();
    return rows_[size_t(row)][size_t(column)];
}

QString QueryModel::rowText(int row, int column) const {
    if (column < 0 || column >= columns_) return QString();
    return Field::formatValue(rowValue(row, column), kinds_[size_t(column)]);
}

int QueryModel::columnOf(const QString& fieldName) const {
    if (!query_) return -1;
    for (int c = 0; c < columns_ && c < query_->fieldCount(); ++c)
        if (query_->field(c).fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    switch (role) {
    case Qt::DisplayRole: return rowText(index.row(), index.column());
    case Qt::EditRole: return rowValue(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const Field::Kind k = kinds_[size_t(index.column())];
        const bool number = k == Field::Integer || k == Field::Float;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default: return QVariant();
    }
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (cachedUpdates_ && index.isValid()) f |= Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !cachedUpdates_ || !index.isValid()) return false;
    try {
        setRowValue(index.row(), index.column(), value);
    } catch (const app::Exception&) {
        return false;  // views ask through here and expect no exception: the value is refused
    }
    return true;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    if (!query_ || section < 0 || section >= columns_ || section >= query_->fieldCount()) return QVariant();
    return query_->field(section).displayName();
}

}  // namespace korva::data
