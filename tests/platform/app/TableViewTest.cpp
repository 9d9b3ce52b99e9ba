#include "platform/app/TableView.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace korva::app {
namespace {

// Three rows of (mark, code, name); the view declares a check column, two
// data columns in its own order, and a column bound to nothing.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QList<QList<QVariant>> rows{{"0", 30, "Cedro"}, {"1", 10, "Angico"}, {"0", 20, "Braúna"}};
        for (const auto& r : rows) {
            QList<QStandardItem*> items;
            for (const QVariant& v : r) {
                auto* item = new QStandardItem;
                item->setData(v, Qt::EditRole);
                items << item;
            }
            source.appendRow(items);
        }
        source.setHorizontalHeaderLabels({"SEL", "Código", "Nome"});
        for (const char* name : {"check", "nome", "codigo", "nada"}) view.addColumn(name);
        view.setSourceModel(&source);
        view.bindColumn(0, 0);
        view.bindColumn(1, 2);
        view.bindColumn(2, 1);
        view.setCheckBoxColumn(0, "1", "0");
    }
    QStandardItemModel source;
    TableView view;
};

TEST_F(TableViewTest, ColumnsShowTheirBoundSourceColumns) {
    QAbstractItemModel* m = view.model();
    EXPECT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "Cedro");
    EXPECT_EQ(m->data(m->index(0, 2)).toInt(), 30);
    EXPECT_FALSE(m->data(m->index(0, 3)).isValid()) << "an unbound column shows nothing";
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nome");
    view.setColumnCaption(1, "Razão");
    view.setColumnCaption(0, "");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Razão");
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "");
    view.clearColumnCaption(1);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nome");
    view.bindColumn(1, -1);
    EXPECT_FALSE(m->data(m->index(0, 1)).isValid());
}

TEST_F(TableViewTest, CheckBoxesReadAndWriteTheCheckedValues) {
    QAbstractItemModel* m = view.model();
    EXPECT_FALSE(m->data(m->index(0, 0)).isValid()) << "a check column shows no text";
    EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_NE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable, Qt::NoItemFlags);
    EXPECT_EQ(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable, Qt::NoItemFlags);
    EXPECT_TRUE(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(m->setData(m->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(source.item(0, 0)->data(Qt::EditRole).toString(), "1");
    EXPECT_EQ(source.item(1, 0)->data(Qt::EditRole).toString(), "0");
    source.item(2, 0)->setEditable(false);
    EXPECT_EQ(m->flags(m->index(2, 0)) & Qt::ItemIsUserCheckable, Qt::NoItemFlags) << "a read-only source has no check box to click";
}

TEST_F(TableViewTest, AClickOnACheckBoxTogglesIt) {
    view.resize(400, 200);
    view.show();
    const QRect cell = view.visualRect(view.model()->index(0, 0));
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    const QPoint box(cell.left() + margin + view.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2, cell.center().y());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(source.item(0, 0)->data(Qt::EditRole).toString(), "1");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(source.item(0, 0)->data(Qt::EditRole).toString(), "0");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 1)).center());
    EXPECT_EQ(source.item(0, 2)->text(), "Cedro") << "the other columns are read-only";
}

TEST_F(TableViewTest, TitleSortingMovesRowsInTheViewOnly) {
    view.setCurrentSourceRow(2);
    view.sortByColumn(1, Qt::AscendingOrder);
    QList<int> order;
    for (int r = 0; r < view.rowCount(); ++r) order << view.sourceRowAt(r);
    EXPECT_EQ(order, (QList<int>{1, 2, 0}));
    EXPECT_EQ(source.item(0, 2)->text(), "Cedro") << "the source keeps its order";
    EXPECT_EQ(view.currentSourceRow(), 2) << "the current row follows its data";
    view.sortByColumn(2, Qt::DescendingOrder);
    order.clear();
    for (int r = 0; r < view.rowCount(); ++r) order << view.sourceRowAt(r);
    EXPECT_EQ(order, (QList<int>{0, 2, 1})) << "numbers sort as numbers";
    view.clearSorting();
    EXPECT_EQ(view.sourceRowAt(0), 0);
}

TEST_F(TableViewTest, VisibilitySurvivesTheSourcesReset) {
    view.setColumnVisible(3, false);
    source.clear();
    source.appendRow({new QStandardItem("0"), new QStandardItem("1"), new QStandardItem("Ipê")});
    EXPECT_TRUE(view.isColumnHidden(3));
    EXPECT_FALSE(view.columnVisible(3));
    EXPECT_EQ(view.rowCount(), 1);
}

TEST_F(TableViewTest, CustomDrawGetsTheSourceRow) {
    QList<int> asked;
    view.setCustomDrawCell([&](int row, bool selected, TableView::CellStyle& style) {
        asked << row;
        style.text = selected ? Qt::white : Qt::red;
    });
    view.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(view.cellStyle(view.sourceRowAt(0), false).text, QColor(Qt::red));
    EXPECT_EQ(view.cellStyle(1, true).text, QColor(Qt::white));
    EXPECT_EQ(asked, (QList<int>{1, 1}));
    EXPECT_FALSE(TableView().cellStyle(0, false).text.isValid()) << "without a handler the style's own colours";
}

}  // namespace
}  // namespace korva::app
