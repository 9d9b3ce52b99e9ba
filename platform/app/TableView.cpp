#include "platform/app/TableView.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

namespace korva::app {

// The declared columns over the source model, row for row.
class TableView::BoundColumns : public QAbstractTableModel {
public:
    explicit BoundColumns(TableView* view) : QAbstractTableModel(view), view_(view) {}

    void setSource(QAbstractItemModel* source) {
        beginResetModel();
        if (source_) disconnect(source_, nullptr, this, nullptr);
        source_ = source;
        if (source_) {
            connect(source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
            connect(source_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
            connect(source_, &QAbstractItemModel::rowsAboutToBeInserted, this,
                    [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
            connect(source_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
            connect(source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
            connect(source_, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
            connect(source_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
                if (columnCount() > 0) emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
            });
            connect(source_, &QAbstractItemModel::headerDataChanged, this,
                    [this] { emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1)); });
            connect(source_, &QObject::destroyed, this, [this] {
                beginResetModel();
                source_ = nullptr;
                endResetModel();
            });
        }
        endResetModel();
    }

    void bindingsChanged() {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !source_ ? 0 : source_->rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(view_->columns_.size()); }

    QModelIndex sourceIndex(const QModelIndex& index) const {
        if (!source_ || !index.isValid()) return {};
        const int column = view_->columns_[size_t(index.column())].source;
        return column >= 0 && column < source_->columnCount() ? source_->index(index.row(), column) : QModelIndex();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const QModelIndex at = sourceIndex(index);
        if (!at.isValid()) return {};
        const Column& c = view_->columns_[size_t(index.column())];
        if (c.checkBox) {
            const QVariant value = source_->data(at, Qt::EditRole);
            switch (role) {
            case Qt::CheckStateRole: return isChecked(c, value) ? Qt::Checked : Qt::Unchecked;
            case Qt::EditRole: return value;  // sorting goes by the value
            default: return {};
            }
        }
        return source_->data(at, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const QModelIndex at = sourceIndex(index);
        if (!at.isValid()) return false;
        const Column& c = view_->columns_[size_t(index.column())];
        if (role == Qt::CheckStateRole && c.checkBox)
            return source_->setData(at, value.value<Qt::CheckState>() == Qt::Checked ? c.checked : c.unchecked, Qt::EditRole);
        return role == Qt::EditRole && source_->setData(at, value, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        const QModelIndex at = sourceIndex(index);
        if (at.isValid() && view_->columns_[size_t(index.column())].checkBox && (source_->flags(at) & Qt::ItemIsEditable))
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
        const Column& c = view_->columns_[size_t(section)];
        if (role == Qt::DisplayRole && c.ownCaption) return c.caption;
        if (!source_ || c.source < 0 || c.source >= source_->columnCount()) return {};
        return source_->headerData(c.source, orientation, role);
    }

    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && source_ && source_->canFetchMore({}); }
    void fetchMore(const QModelIndex& parent) override {
        if (!parent.isValid() && source_) source_->fetchMore({});
    }

    static bool isChecked(const Column& c, const QVariant& value) {
        return !value.isNull() && value.toString() == c.checked.toString();
    }

private:
    TableView* view_;
    QAbstractItemModel* source_ = nullptr;
};

// Applies the custom-draw colours.
class TableView::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TableView* view) : QStyledItemDelegate(view), view_(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!view_->customDraw_) return;
        const bool selected = option->state & QStyle::State_Selected;
        const CellStyle style = view_->cellStyle(view_->sourceRowAt(index.row()), selected);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            if (style.text.isValid()) {
                option->palette.setColor(group, QPalette::Text, style.text);
                option->palette.setColor(group, QPalette::HighlightedText, style.text);
            }
            if (style.background.isValid() && selected) option->palette.setColor(group, QPalette::Highlight, style.background);
        }
        if (style.background.isValid() && !selected) option->backgroundBrush = style.background;
    }

private:
    TableView* view_;
};

TableView::TableView(QWidget* parent) : QTableView(parent) {
    bound_ = new BoundColumns(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(bound_);
    sorted_->setSortRole(Qt::EditRole);
    sorted_->setDynamicSortFilter(true);
    QTableView::setModel(sorted_);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(sorted_, &QAbstractItemModel::modelReset, this, [this] { applyVisibility(); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { emit rowDoubleClicked(sourceRowAt(index.row())); });
}

TableView::~TableView() = default;

int TableView::addColumn(const QString& name) {
    Column c;
    c.name = name;
    columns_.push_back(c);
    bound_->bindingsChanged();
    return int(columns_.size()) - 1;
}

QString TableView::columnName(int column) const {
    return column >= 0 && column < columnCount() ? columns_[size_t(column)].name : QString();
}

void TableView::setSourceModel(QAbstractItemModel* model) {
    source_ = model;
    bound_->setSource(model);
}

void TableView::bindColumn(int column, int sourceColumn) {
    if (column < 0 || column >= columnCount() || columns_[size_t(column)].source == sourceColumn) return;
    columns_[size_t(column)].source = sourceColumn;
    bound_->bindingsChanged();
}

int TableView::boundColumn(int column) const { return column >= 0 && column < columnCount() ? columns_[size_t(column)].source : -1; }

void TableView::setColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= columnCount()) return;
    columns_[size_t(column)].ownCaption = true;
    columns_[size_t(column)].caption = caption;
    emit bound_->headerDataChanged(Qt::Horizontal, column, column);
}

void TableView::clearColumnCaption(int column) {
    if (column < 0 || column >= columnCount()) return;
    columns_[size_t(column)].ownCaption = false;
    emit bound_->headerDataChanged(Qt::Horizontal, column, column);
}

void TableView::setCheckBoxColumn(int column, const QVariant& checked, const QVariant& unchecked) {
    if (column < 0 || column >= columnCount()) return;
    Column& c = columns_[size_t(column)];
    c.checkBox = true;
    c.checked = checked;
    c.unchecked = unchecked;
}

void TableView::setColumnVisible(int column, bool visible) {
    if (column < 0 || column >= columnCount()) return;
    columns_[size_t(column)].visible = visible;
    setColumnHidden(column, !visible);
}

bool TableView::columnVisible(int column) const { return column >= 0 && column < columnCount() && columns_[size_t(column)].visible; }

void TableView::applyVisibility() {
    for (int c = 0; c < columnCount(); ++c) setColumnHidden(c, !columns_[size_t(c)].visible);
}

void TableView::setColumnMinWidth(int column, int width) {
    if (column >= 0 && column < columnCount()) columns_[size_t(column)].minWidth = width;
}

void TableView::bestFitColumns() {
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        if (!columns_[size_t(c)].visible) continue;
        resizeColumnToContents(c);
        if (columnWidth(c) < columns_[size_t(c)].minWidth) setColumnWidth(c, columns_[size_t(c)].minWidth);
    }
}

void TableView::shareWidth(int fixedColumn) {
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c)
        header->setSectionResizeMode(c, c == fixedColumn ? QHeaderView::Fixed : QHeaderView::Stretch);
}

TableView::CellStyle TableView::cellStyle(int sourceRow, bool selected) const {
    CellStyle style;
    if (customDraw_ && sourceRow >= 0) customDraw_(sourceRow, selected, style);
    return style;
}

int TableView::rowCount() const { return sorted_->rowCount(); }

int TableView::sourceRowAt(int viewRow) const {
    const QModelIndex at = sorted_->mapToSource(sorted_->index(viewRow, 0));
    return at.isValid() ? at.row() : -1;
}

int TableView::currentSourceRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? sourceRowAt(current.row()) : -1;
}

void TableView::setCurrentSourceRow(int sourceRow) {
    const QModelIndex at = sorted_->mapFromSource(bound_->index(sourceRow, 0));
    if (!at.isValid()) return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < columnCount() - 1 && !columns_[size_t(column)].visible) ++column;
    setCurrentIndex(sorted_->index(at.row(), column));
}

void TableView::clearSorting() { horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); }

}  // namespace korva::app
