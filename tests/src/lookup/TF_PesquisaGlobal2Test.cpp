/*
 * Tests TF_PesquisaGlobal2, the search dialog shown by F_PesquisaGlobal2->Open over the fixture's
 * uncancelled price tables. Open returns the Número Tabela value of the chosen row, or a null
 * QVariant when cancelled. Every test goes through open, which passes an action to withDialog. The
 * action runs while the dialog is modal and must end it. Searches take a field from ComboBox1, an
 * operator from ComboBox2 and a word from Word_Search.
 */
#include "LookupFixture.h"

#include "platform/app/DataGrid.h"
#include "platform/app/SpeedButton.h"
#include "platform/data/Query.h"
#include "src/lookup/SearchPanel.h"
#include "src/lookup/TF_PesquisaGlobal2.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>

using namespace fin080;

namespace {

// CANCELADO = 0 leaves five rows, in order: 10, 20, 30, 40 and 60, with 60 having a NULL
// description.
const QString kTabelas = QStringLiteral(
    "SELECT ROWID, NUMERO_TABELA \"Número Tabela\", DESCRICAO \"Descrição\" FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = 0");

class PesquisaGlobal2Test : public fin080::test::LookupFixture {
protected:
    // Fields count from 1 with ROWID first, so the default 3 is Descrição. Open's 2 picks Número
    // Tabela as the returned column.
    QVariant open(std::function<void(TF_PesquisaGlobal2&)> act, int defaultField = 3, int defaultOperator = 1,
                  pgStyle style = pgWordSearch) {
        return withDialog<TF_PesquisaGlobal2>(
            act, [&] { return F_PesquisaGlobal2->Open(kTabelas, 2, defaultField, defaultOperator, style); });
    }
    // c is a model column: 0 ROWID, 1 Número Tabela, 2 Descrição.
    static QStringList column(const TF_PesquisaGlobal2& d, int c) { return LookupFixture::column(*d.DataSource1, c); }
};

TEST_F(PesquisaGlobal2Test, OneHitKeepsTheDialogOpenOnThatRowUntilConfirmed) {
    int rows = -1, current = -1;
    bool gridHasFocus = false, stillOpen = false;
    const QVariant v = open([&](TF_PesquisaGlobal2& d) {
        // Lower-case "atacado" finds "Atacado", so the match ignores case.
        type(d, "atacado");
        rows = d.DataSource1->rowCount();
        current = d.DBGrid1->currentRow();
        gridHasFocus = QApplication::focusWidget() == d.DBGrid1;
        // Enter in the search row moves focus to the list without closing the dialog. The second
        // Enter, in the list, returns "20".
        stillOpen = d.modalResult() == 0;
        picture(d, "pesquisa-global2.png");
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(gridHasFocus) << "Enter in the search row moves on to the list";
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(v.toString(), "20");
}

TEST_F(PesquisaGlobal2Test, DefaultOperatorIndexesItsOwnList) {
    struct Case {
        int defaultOperator;
        const char* expectedOperator;
        const char* word;
        QStringList expected;
    };
    // Operators 1 to 4 are Contendo, Iniciado, Finalizado and =, and 9 shows "<>". With "<>",
    // table 60 is missing from the result: its NULL description compares as neither equal nor
    // unequal.
    const Case cases[] = {
        {1, "Contendo", "VAREJO", {"Varejo Sul", "Varejo Norte"}},
        {2, "Iniciado", "LOJA", {"Loja D'Ávila"}},
        {3, "Finalizado", "NORTE", {"Varejo Norte"}},
        {4, "=", "ATACADO", {"Atacado"}},
        {9, "<>", "ATACADO", {"Varejo Sul", "Varejo Norte", "Loja D'Ávila"}},
    };
    for (const Case& c : cases) {
        QString op;
        QStringList found;
        open(
            [&](TF_PesquisaGlobal2& d) {
                op = d.ComboBox2->currentText();
                d.Word_Search->setText(c.word);
                d.B_Pesquisa->click();
                found = column(d, 2);
                d.B_CancelaClick(nullptr);
            },
            3, c.defaultOperator);
        EXPECT_EQ(op, c.expectedOperator);
        EXPECT_EQ(found, c.expected) << c.expectedOperator;
    }
    // No search above reached the application-wide handler.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal2Test, RowidIsListedAndOfferedLikeAnyColumn) {
    QStringList offered;
    QString selected;
    bool hidden = true;
    QStringList found;
    open(
        [&](TF_PesquisaGlobal2& d) {
            for (int i = 0; i < d.ComboBox1->count(); ++i) offered << d.ComboBox1->itemText(i);
            selected = d.ComboBox1->currentText();
            hidden = d.DBGrid1->isColumnHidden(0);
            // The combo counts from 0, so index 3 is the "=" that defaultOperator gives as 4.
            d.ComboBox2->setCurrentIndex(3);  // "="
            type(d, "3");
            found = column(d, 2);
            d.B_CancelaClick(nullptr);
        },
        1);
    EXPECT_EQ(offered, (QStringList{"ROWID", "Número Tabela", "Descrição"}));
    EXPECT_EQ(selected, "ROWID") << "DefaultField 1 is the first column, ROWID counted";
    EXPECT_FALSE(hidden);
    // ROWID 3 is the third inserted row, Varejo Norte.
    EXPECT_EQ(found, QStringList{"Varejo Norte"});
}

TEST_F(PesquisaGlobal2Test, ConfirmingWaysAndCancel) {
    struct Case {
        const char* name;
        std::function<void(TF_PesquisaGlobal2&)> act;
        QVariant expected;
    };
    // Before any move the current row is 0. So OK returns "10", double-click on row 1 returns
    // "20", and Enter on row 2 returns "30"; Esc and the close box return null.
    const Case cases[] = {
        {"Enter in the list",
         [](TF_PesquisaGlobal2& d) {
             d.DBGrid1->setFocus();
             d.DBGrid1->setCurrentRow(2);
             QTest::keyClick(d.DBGrid1, Qt::Key_Return);
         },
         "30"},
        {"double-click", [](TF_PesquisaGlobal2& d) { d.DBGrid1->setCurrentRow(1); d.DBGrid1DblClick(); }, "20"},
        {"OK button", [](TF_PesquisaGlobal2& d) { d.B_OK->click(); }, "10"},
        {"Esc", [](TF_PesquisaGlobal2& d) { QTest::keyClick(d.DBGrid1, Qt::Key_Escape); }, QVariant()},
        {"close box", [](TF_PesquisaGlobal2& d) { d.close(); }, QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant v = open(c.act);
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.name;
        EXPECT_EQ(v.toString(), c.expected.toString()) << c.name;
        // However the dialog ends, its query is closed.
        EXPECT_FALSE(F_PesquisaGlobal2->Query->active()) << c.name;
    }
}

// pgSingle hides the search panel and disables Pesquisar1, so F3 leaves all five rows. Row 3 then
// returns "40".
TEST_F(PesquisaGlobal2Test, ListOnlyStyleHasNoSearch) {
    bool panelShown = true, searchEnabled = true;
    int rows = 0;
    const QVariant v = open(
        [&](TF_PesquisaGlobal2& d) {
            panelShown = d.Panel1->isVisible();
            searchEnabled = d.Pesquisar1->isEnabled();
            QTest::keyClick(d.DBGrid1, Qt::Key_F3);
            rows = d.DataSource1->rowCount();
            d.DBGrid1->setCurrentRow(3);
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        3, 1, pgSingle);
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(searchEnabled);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(v.toString(), "40");
}

TEST_F(PesquisaGlobal2Test, SortAndSearchKeepEachOther) {
    QStringList sortedThenSearched, searchedThenSorted;
    open([&](TF_PesquisaGlobal2& d) {
        d.DBGrid1TitleClick(2);
        d.Word_Search->setText("varejo");
        d.B_Pesquisa->click();
        sortedThenSearched = column(d, 2);
        d.DBGrid1TitleClick(1);
        searchedThenSorted = column(d, 1);
        d.B_CancelaClick(nullptr);
    });
    // Searching keeps the Descrição sort: Norte before Sul.
    EXPECT_EQ(sortedThenSearched, (QStringList{"Varejo Norte", "Varejo Sul"}));
    // Sorting keeps the search: only 10 and 30, now in Número order.
    EXPECT_EQ(searchedThenSorted, (QStringList{"10", "30"}));
}

TEST_F(PesquisaGlobal2Test, SearchErrorReachesTheHandlerAndTheDialogStaysOpen) {
    const QVariant v = open([&](TF_PesquisaGlobal2& d) {
        // Index -1 leaves no search column. The search fails, the application handler gets one
        // error, and the dialog stays open with modalResult 0 until cancelled.
        d.ComboBox1->setCurrentIndex(-1);  // no search column
        type(d, "x");
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(d.modalResult(), 0);
        d.B_CancelaClick(nullptr);
    });
    EXPECT_TRUE(v.isNull());
}

}  // namespace
