#pragma once

#include <QColor>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <vector>

class QSortFilterProxyModel;

namespace korva::app {

// The table view of a column-declared grid: a fixed list of columns, each bound
// to a column of the source model or to none, with its own caption and
// visibility; a column may show its values as check boxes that write the
// checked or unchecked value back to the source. A click on a title sorts the
// rows in the view only, so the source keeps its own order; a custom-draw
// handler picks each row's colours. Rows are named by their position in the
// source.
class TableView : public QTableView {
    Q_OBJECT
public:
    struct CellStyle {
        QColor text;        // invalid: the style's own
        QColor background;  // invalid: the style's own
    };
    // sourceRow: the row's position in the source; selected: the row is the grid's selection.
    using CustomDrawCell = std::function<void(int sourceRow, bool selected, CellStyle& style)>;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Declares a column at the end; returns its index.
    int addColumn(const QString& name);
    int columnCount() const { return int(columns_.size()); }
    QString columnName(int column) const;

    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const { return source_; }

    // Binds a column to a source column (-1: to none); an unbound column shows nothing.
    void bindColumn(int column, int sourceColumn);
    int boundColumn(int column) const;
    // A caption of its own instead of the source's title (an empty one shows no title).
    void setColumnCaption(int column, const QString& caption);
    void clearColumnCaption(int column);
    void setCheckBoxColumn(int column, const QVariant& checked, const QVariant& unchecked);
    void setColumnVisible(int column, bool visible);  // kept across the source's resets
    bool columnVisible(int column) const;
    void setColumnMinWidth(int column, int width);
    // Every visible column sized to its contents and title (no narrower than its minimum).
    void bestFitColumns();
    // Visible columns share the width of the view; fixedColumn keeps its own width.
    void shareWidth(int fixedColumn = -1);

    void setCustomDrawCell(CustomDrawCell handler) { customDraw_ = std::move(handler); }
    CellStyle cellStyle(int sourceRow, bool selected) const;

    // Rows in the view's order, named by their source row.
    int rowCount() const;
    int sourceRowAt(int viewRow) const;
    int currentSourceRow() const;  // -1 without a current row
    void setCurrentSourceRow(int sourceRow);
    // Back to the source's order.
    void clearSorting();

signals:
    void rowDoubleClicked(int sourceRow);

private:
    class BoundColumns;
    class CellDelegate;
    friend class BoundColumns;
    friend class CellDelegate;

    struct Column {
        QString name;
        int source = -1;
        bool ownCaption = false;
        QString caption;
        bool checkBox = false;
        QVariant checked, unchecked;
        bool visible = true;
        int minWidth = 0;
    };

    void applyVisibility();

    std::vector<Column> columns_;
    QAbstractItemModel* source_ = nullptr;
    BoundColumns* bound_;
    QSortFilterProxyModel* sorted_;
    CustomDrawCell customDraw_;
};

}  // namespace korva::app
