#include "platform/data/QueryModel.h"

#include "DataTestSupport.h"

#include "platform/app/Exception.h"

#include <gtest/gtest.h>

namespace korva::data::test {
namespace {

class QueryModelTest : public HostDatabaseTest {
protected:
    void SetUp() override {
        HostDatabaseTest::SetUp();
        query_.setSqlText(QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 FROM DUAL UNION ALL SELECT N + 1 FROM R WHERE N < 1000) "
                                         "SELECT N, 'linha ' || N \"Descrição\", N / 4 Q, NULL Z FROM R"));
        query_.open();
        model_.setChunkSize(100);
        model_.setQuery(&query_);
    }
    Query query_;
    QueryModel model_;
};

TEST_F(QueryModelTest, FetchesInChunksAsTheViewAsks) {
    EXPECT_EQ(model_.rowCount(), 100);
    EXPECT_EQ(model_.columnCount(), 4);
    EXPECT_TRUE(model_.canFetchMore(QModelIndex()));
    EXPECT_EQ(query_.recNo(), 100) << "only the first chunk was read";
    while (model_.canFetchMore(QModelIndex())) model_.fetchMore(QModelIndex());
    EXPECT_EQ(model_.rowCount(), 1000);
    EXPECT_EQ(model_.rowValue(999, 0), QVariant(qlonglong(1000)));
    EXPECT_EQ(model_.rowText(2, 2), QStringLiteral(".75"));
    EXPECT_FALSE(model_.rowValue(0, 3).isValid());
    EXPECT_FALSE(model_.rowValue(1000, 0).isValid());
}

TEST_F(QueryModelTest, HeadersAreDisplayNamesAndDataIsReadOnlyText) {
    EXPECT_EQ(model_.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    query_.field(0).setDisplayName(QStringLiteral("Número"));
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número"));
    EXPECT_EQ(model_.data(model_.index(4, 1)).toString(), QStringLiteral("linha 5"));
    EXPECT_EQ(model_.data(model_.index(4, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(model_.flags(model_.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    EXPECT_EQ(model_.columnOf(QStringLiteral("q")), 2);
    EXPECT_EQ(model_.columnOf(QStringLiteral("nao_ha")), -1);
}

TEST_F(QueryModelTest, FollowsTheQuerysClosesAndOpens) {
    query_.close();
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_EQ(model_.columnCount(), 0);
    query_.setSqlText(QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE ORDER BY NOME"));
    query_.open();
    EXPECT_EQ(model_.rowCount(), 3);
    EXPECT_EQ(model_.rowText(0, 0), QStringLiteral("Banco do Brasil"));
    EXPECT_FALSE(model_.canFetchMore(QModelIndex()));
}

TEST_F(QueryModelTest, ACursorMovedByOthersLosesAndRepeatsNoRow) {
    query_.first();  // e.g. a search that counts the rows it found
    query_.next();
    model_.fetchMore(QModelIndex());
    ASSERT_EQ(model_.rowCount(), 200);
    for (int r = 0; r < 200; ++r) ASSERT_EQ(model_.rowValue(r, 0).toInt(), r + 1);
}

TEST_F(QueryModelTest, CachedUpdatesChangeOnlyTheHeldRows) {
    EXPECT_THROW(model_.setRowValue(0, 0, 5), app::Exception) << "read-only without cached updates";
    EXPECT_FALSE(model_.setData(model_.index(0, 0), 5));
    model_.setCachedUpdates(true);
    EXPECT_NE(model_.flags(model_.index(0, 0)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    int changes = 0;
    QObject::connect(&model_, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        changes += from == to && from.row() == 0 && from.column() == 0;
    });

    struct Case {
        int column;
        QVariant value;
        QVariant expected;  // as the column's kind holds it
    };
    const Case cases[] = {
        {0, QStringLiteral(" 7"), QVariant(qlonglong(7))},
        {0, 1, QVariant(qlonglong(1))},
        {1, 12, QStringLiteral("12")},
        {2, QStringLiteral("2.5"), 2.5},
        {3, QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        model_.setRowValue(0, c.column, c.value);
        EXPECT_EQ(model_.rowValue(0, c.column), c.expected) << c.column << " " << c.value.toString().toStdString();
    }
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(model_.setData(model_.index(0, 0), QStringLiteral("1")));
    EXPECT_FALSE(model_.setData(model_.index(0, 0), QStringLiteral("x"))) << "refused through the view's path";
    EXPECT_THROW(model_.setRowValue(0, 0, QStringLiteral("x")), app::Exception);
    EXPECT_THROW(model_.setRowValue(0, 4, 1), app::Exception);
    EXPECT_THROW(model_.setRowValue(100, 0, 1), app::Exception) << "a row not read yet";
    EXPECT_EQ(model_.rowValue(0, 0), QVariant(qlonglong(1))) << "a refused value changes nothing";

    query_.close();
    query_.open();
    EXPECT_EQ(model_.rowValue(0, 1), QStringLiteral("linha 1")) << "the changes vanish when the query opens again";
}

TEST_F(QueryModelTest, CachedChangesAreNeverWrittenToTheDatabase) {
    query_.setSqlText(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE, NOME FROM KORVA_FIN.CONTA_CORRENTE ORDER BY 1"));
    query_.open();
    model_.setCachedUpdates(true);
    model_.setRowValue(1, 1, QStringLiteral("Outro nome"));
    EXPECT_EQ(model_.rowText(1, 1), QStringLiteral("Outro nome"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 2")),
              QStringList{QStringLiteral("Banco do Brasil")});
    query_.close();
    EXPECT_EQ(rows(QStringLiteral("SELECT NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 2")),
              QStringList{QStringLiteral("Banco do Brasil")});
}

TEST(QueryModelWithoutQuery, IsEmpty) {
    QueryModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    {
        Query q;
        model.setQuery(&q);
    }
    EXPECT_EQ(model.query(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace korva::data::test
