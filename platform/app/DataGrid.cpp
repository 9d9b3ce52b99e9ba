#include "platform/app/DataGrid.h"

#include <QHeaderView>

namespace korva::app {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

int DataGrid::columnCount() const { return model() ? model()->columnCount() : 0; }

int DataGrid::selectedColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void DataGrid::setSelectedColumn(int column) {
    if (!model()) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(model()->index(row, column));
}

int DataGrid::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void DataGrid::setCurrentRow(int row) {
    if (!model()) return;
    setCurrentIndex(model()->index(row, currentIndex().isValid() ? currentIndex().column() : 0));
}

}  // namespace korva::app
