#include "LookupFixture.h"

#include "platform/app/DataGrid.h"
#include "platform/app/SpeedButton.h"
#include "platform/data/Query.h"
#include "src/lookup/SearchPanel.h"
#include "src/lookup/TF_PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>

using namespace fin080;

namespace {

const QString kTabelas = QStringLiteral(
    "SELECT ROWID, NUMERO_TABELA \"Número Tabela\", DESCRICAO \"Descrição\" FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = 0");

class LookupTest : public fin080::test::LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        dialog = F_PesquisaGlobal5;
    }
    // Runs Open; `act` works on the shown dialog and must end it.
    QVariant open(std::function<void(TF_PesquisaGlobal5&)> act, int defaultField = 2, pgStyle style = pgWordSearch,
                  const QString& sql = kTabelas) {
        return withDialog<TF_PesquisaGlobal5>(act, [&] { return dialog->Open(sql, 1, defaultField, 3, style, QString()); });
    }
    static int whereLines(const TF_PesquisaGlobal5& d) {
        int n = 0;
        for (const QString& line : d.Query->sql()) n += line.startsWith("WHERE ");
        return n;
    }
    static QStringList column(const TF_PesquisaGlobal5& d, int c) { return LookupFixture::column(*d.DataSource1, c); }
    TF_PesquisaGlobal5* dialog = nullptr;
};

TEST_F(LookupTest, SingleHitClosesTheDialogWithItsValue) {
    const QVariant v = open([](TF_PesquisaGlobal5& d) {
        d.ComboBox1->setCurrentIndex(1);
        type(d, "atacado");
    });
    EXPECT_EQ(v.typeId(), QMetaType::QString) << "a ROWID comes back as text";
    EXPECT_EQ(v.toString(), "2");
}

TEST_F(LookupTest, SeveralHitsKeepTheDialogOpenAndASecondSearchReplacesTheCondition) {
    QStringList afterFirst, afterSecond;
    int current = -1, wheres = 0;
    const QVariant v = open([&](TF_PesquisaGlobal5& d) {
        d.ComboBox1->setCurrentIndex(1);
        type(d, "varejo");
        afterFirst = column(d, 2);
        current = d.DBGrid1->currentRow();
        EXPECT_EQ(QApplication::focusWidget(), d.Word_Search) << "an aborted search keeps the focus";
        type(d, "a");
        afterSecond = column(d, 2);
        wheres = whereLines(d);
        d.B_CancelaClick(nullptr);
    });
    EXPECT_FALSE(v.isValid());
    EXPECT_EQ(afterFirst, (QStringList{"Varejo Sul", "Varejo Norte"}));
    EXPECT_EQ(current, 0);
    EXPECT_EQ(afterSecond.size(), 4);
    EXPECT_EQ(wheres, 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LookupTest, TypedWordNeverChangesTheStatement) {
    struct Case {
        const char* word;
        int op;  // index in the operator list
        QStringList expected;
    };
    const Case cases[] = {
        {"d'á", 2, {"Loja D'Ávila"}},                 // apostrophe, accented capital
        {"%' OR 1=1 --", 2, {}},                      // an injection attempt is just a word
        {"VAREJO%NORTE", 0, {"Varejo Norte"}},        // wildcards keep their LIKE meaning
        {"VAREJO SUL' UNION SELECT 1,2,3 FROM DUAL --", 3, {}},
    };
    for (const Case& c : cases) {
        QStringList found;
        open([&](TF_PesquisaGlobal5& d) {
            d.ComboBox1->setCurrentIndex(1);
            d.ComboBox2->setCurrentIndex(c.op);
            d.Word_Search->setText(QString::fromUtf8(c.word));
            d.B_LocalizaClick(nullptr);
            found = column(d, 2);
            d.B_CancelaClick(nullptr);
        });
        EXPECT_EQ(found, c.expected) << c.word;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(LookupTest, EmptyWordWithContainingListsEveryNonNullRow) {
    QStringList found;
    open([&](TF_PesquisaGlobal5& d) {
        d.ComboBox1->setCurrentIndex(1);
        d.Word_Search->clear();
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        found = column(d, 2);
        d.B_CancelaClick(nullptr);
    });
    EXPECT_EQ(found.size(), 4) << "the table without a description is not listed";
}

TEST_F(LookupTest, SortAndSearchKeepEachOther) {
    QStringList sortedThenSearched, searchedThenSorted;
    int orderLines = 0;
    open([&](TF_PesquisaGlobal5& d) {
        d.ComboBox1->setCurrentIndex(1);
        for (int i = 0; i < 3; ++i) d.DBGrid1TitleClick(2);  // repeated clicks never pile up
        for (const QString& line : d.Query->sql()) orderLines += line.startsWith("ORDER BY");
        type(d, "varejo");
        sortedThenSearched = column(d, 2);
        d.DBGrid1TitleClick(1);
        searchedThenSorted = column(d, 1);
        d.B_CancelaClick(nullptr);
    });
    EXPECT_EQ(orderLines, 1);
    EXPECT_EQ(sortedThenSearched, (QStringList{"Varejo Norte", "Varejo Sul"}));
    EXPECT_EQ(searchedThenSorted, (QStringList{"10", "30"}));
}

TEST_F(LookupTest, RowidIsHiddenAndNeverOffered) {
    QStringList offered;
    QString selected;
    bool hidden = false;
    open([&](TF_PesquisaGlobal5& d) {
        for (int i = 0; i < d.ComboBox1->count(); ++i) offered << d.ComboBox1->itemText(i);
        selected = d.ComboBox1->currentText();
        hidden = d.DBGrid1->isColumnHidden(0);
        d.B_CancelaClick(nullptr);
    });
    EXPECT_EQ(offered, (QStringList{"Número Tabela", "Descrição"}));
    EXPECT_EQ(selected, "Número Tabela");
    EXPECT_TRUE(hidden);
}

TEST_F(LookupTest, ReopeningKeepsTheWordSelectedAndTheCaseOption) {
    open([](TF_PesquisaGlobal5& d) {
        d.RadioIdentico->setChecked(true);
        d.Word_Search->setText("Atac");
        d.B_CancelaClick(nullptr);
    });
    bool identical = false, allSelected = false, enabled = false;
    open([&](TF_PesquisaGlobal5& d) {
        identical = d.RadioIdentico->isChecked();
        allSelected = d.Word_Search->selectedText() == "Atac";
        enabled = d.B_Localiza->isEnabled();
        d.B_CancelaClick(nullptr);
    });
    EXPECT_TRUE(identical);
    EXPECT_TRUE(allSelected);
    EXPECT_TRUE(enabled);
}

TEST_F(LookupTest, ListOnlyStyleConfirmsWithEnter) {
    bool panelShown = true, searchEnabled = true;
    const QVariant v = open(
        [&](TF_PesquisaGlobal5& d) {
            panelShown = d.Panel1->isVisible();
            searchEnabled = d.Pesquisar1->isEnabled();
            QTest::keyClick(d.DBGrid1, Qt::Key_F3);  // does nothing
            d.DBGrid1->setCurrentRow(1);
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        2, pgSingle);
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(searchEnabled);
    EXPECT_EQ(v.toString(), "2");
}

TEST_F(LookupTest, CancelAndTheCloseBoxGiveNull) {
    EXPECT_TRUE(open([](TF_PesquisaGlobal5& d) { QTest::keyClick(d.DBGrid1, Qt::Key_Escape); }).isNull());
    EXPECT_TRUE(open([](TF_PesquisaGlobal5& d) { d.close(); }).isNull());
    EXPECT_FALSE(dialog->Query->active()) << "the query is closed after every call";
}

TEST_F(LookupTest, SearchErrorReachesTheHandlerAndTheDialogStaysUsable) {
    const QVariant v = open(
        [&](TF_PesquisaGlobal5& d) {
            EXPECT_EQ(d.ComboBox1->currentIndex(), -1) << "DefaultField 0 selects no column";
            type(d, "x");
            EXPECT_EQ(errors.size(), 1);
            d.ComboBox1->setCurrentIndex(1);
            type(d, "Atacado");
        },
        0);
    EXPECT_EQ(v.toString(), "2");
}

TEST_F(LookupTest, StatementThatDoesNotOpenFailsBeforeTheDialogShows) {
    bool shown = false;
    EXPECT_THROW(open([&](TF_PesquisaGlobal5& d) { shown = true; d.B_CancelaClick(nullptr); }, 2, pgWordSearch,
                      "SELECT * FROM KORVA_VEN.NAO_EXISTE"),
                 korva::app::Exception);
    EXPECT_FALSE(shown);
}

}  // namespace
