#pragma once

#include <QTableView>

namespace korva::app {

// A read-only data grid: a table view with a selected column (the grid's own
// notion, moved by Enter), title clicks and double clicks as signals. Sorting is
// never done by the view; screens re-sort by editing their statement.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    int columnCount() const;
    int selectedColumn() const;
    void setSelectedColumn(int column);
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void titleClicked(int column);
    void rowDoubleClicked(int row);
};

}  // namespace korva::app
