#include "LookupFixture.h"

#include "platform/app/SpeedButton.h"
#include "platform/app/TableView.h"
#include "platform/data/Query.h"
#include "src/lookup/SearchPanel.h"
#include "src/lookup/TF_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>

using namespace fin080;
using Report = fin080::TF_PesquisaGlobal5Report;

namespace {

// Price tables with a check column and an active flag (the cancelled ones, 5 and 7, are inactive).
const QString kMarcaveis = QStringLiteral(
    "SELECT 0 SEL, SEQUENCIAL_TABELA_PRECO \"Código\", NUMERO_TABELA \"Número\", DESCRICAO \"Descrição\", "
    "1 - CANCELADO ATIVO FROM KORVA_VEN.TABELA_PRECO");

class PesquisaGlobal5ReportTest : public fin080::test::LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        dialog = F_PesquisaGlobal5Report;
    }
    std::optional<QStringList> open(std::function<void(Report&)> act, const QString& sql = kMarcaveis, bool multi = true) {
        dialog->parametrosPesquisa.Sql = sql;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
        return withDialog<Report>(act, [&] { return dialog->Open(); });
    }
    static QStringList codes(Report& d) { return LookupFixture::column(*d.DataSource1, 1); }
    // Clicks the check box of a row as the user does, through the grid's own model.
    static void check(Report& d, int viewRow) {
        QAbstractItemModel* m = d.cxGrid1DBTableView1->model();
        const QModelIndex cell = m->index(viewRow, Report::grdColunSelecionado);
        const bool on = m->data(cell, Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        ASSERT_TRUE(m->setData(cell, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    }
    static void expectReset(const TParametrosPesquisa& p, const char* when) {
        const TParametrosPesquisa fresh;
        EXPECT_EQ(p.Sql, fresh.Sql) << when;
        EXPECT_EQ(p.ResultField, fresh.ResultField) << when;
        EXPECT_EQ(p.DefaultField, fresh.DefaultField) << when;
        EXPECT_EQ(p.DefaultOperator, fresh.DefaultOperator) << when;
        EXPECT_EQ(p.nomeCampoAtivo, fresh.nomeCampoAtivo) << when;
        EXPECT_EQ(p.Style, fresh.Style) << when;
        EXPECT_EQ(p.utilizaMultiplasSelecao, fresh.utilizaMultiplasSelecao) << when;
    }
    Report* dialog = nullptr;
};

TEST_F(PesquisaGlobal5ReportTest, CheckMarksDecideTheKeys) {
    struct Case {
        const char* name;
        std::function<void(Report&)> act;
        QStringList expected;
    };
    const Case cases[] = {
        {"select all", [](Report& d) { d.b_SelecionarTodos->click(); }, {"1", "2", "3", "4", "6"}},
        {"select all, invert", [](Report& d) { d.b_SelecionarTodos->click(); d.b_InverterSelecao->click(); }, {}},
        {"nothing checked", [](Report&) {}, {}},
        {"invert", [](Report& d) { d.b_InverterSelecao->click(); }, {"1", "2", "3", "4", "6"}},
        {"select all, none", [](Report& d) { d.b_SelecionarTodos->click(); d.b_DesmarcarTodos->click(); }, {}},
        {"two boxes", [](Report& d) { check(d, 3); check(d, 1); }, {"2", "4"}},
        {"two boxes, invert", [](Report& d) { check(d, 3); check(d, 1); d.b_InverterSelecao->click(); }, {"1", "3", "6"}},
        {"a box, double-click", [](Report& d) {
             check(d, 0);
             d.cxGrid1DBTableView1->setCurrentSourceRow(2);
             d.cxGrid1DBTableView1DblClick();
         }, {"1", "3"}},
    };
    for (const Case& c : cases) {
        const auto keys = open([&](Report& d) {
            c.act(d);
            if (d.modalResult() == 0) d.B_OK->click();
        });
        ASSERT_TRUE(keys.has_value()) << c.name;
        EXPECT_EQ(*keys, c.expected) << c.name;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, MarkingWalksTheGridAndTheKeysComeInQueryOrder) {
    int currentBefore = -1, currentAfter = -1;
    QStringList gridOrder;
    const auto keys = open([&](Report& d) {
        d.cxGrid1DBTableView1->sortByColumn(3, Qt::DescendingOrder);  // by "Descrição", in the grid only
        for (int r = 0; r < d.cxGrid1DBTableView1->rowCount(); ++r)
            gridOrder << d.DataSource1->rowText(d.cxGrid1DBTableView1->sourceRowAt(r), 1);
        d.cxGrid1DBTableView1->setCurrentSourceRow(3);
        currentBefore = d.cxGrid1DBTableView1->currentSourceRow();
        d.b_SelecionarTodos->click();
        currentAfter = d.cxGrid1DBTableView1->currentSourceRow();
        d.B_OK->click();
    });
    EXPECT_EQ(gridOrder, (QStringList{"6", "1", "3", "4", "2"})) << "no description sorts as the greatest";
    EXPECT_EQ(currentBefore, 3);
    EXPECT_EQ(currentAfter, 3) << "the current row stays";
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, (QStringList{"1", "2", "3", "4", "6"}));
}

TEST_F(PesquisaGlobal5ReportTest, ASingleCandidateIsReturnedAtOnceWhetherCheckedOrNot) {
    bool reached = false;
    const auto onShow = open([&](Report& d) { reached = true; d.B_CancelaClick(nullptr); },
                             kMarcaveis + " WHERE SEQUENCIAL_TABELA_PRECO = 2");
    EXPECT_FALSE(reached) << "the dialog confirmed while it was being shown";
    ASSERT_TRUE(onShow.has_value());
    EXPECT_EQ(*onShow, QStringList{"2"});

    const auto bySearch = open([](Report& d) {
        d.ComboBox1->setCurrentIndex(2);  // "Descrição"
        type(d, "atacado");
    });
    ASSERT_TRUE(bySearch.has_value());
    EXPECT_EQ(*bySearch, QStringList{"2"});
}

TEST_F(PesquisaGlobal5ReportTest, ActiveFilterBoxes) {
    struct Step {
        QCheckBox* Report::*box;  // clicked by the user; nullptr: as shown
        QStringList expected;
        const char* condition;    // the active-flag line of the statement, "" for none
    };
    const Step steps[] = {
        {nullptr, {"1", "2", "3", "4", "6"}, "AND \"ATIVO\" = 1"},
        {&Report::chkInativos, {"1", "2", "3", "4", "5", "6", "7"}, ""},
        {&Report::chkAtivos, {"5", "7"}, "AND \"ATIVO\" = 0"},
        {&Report::chkInativos, {"5", "7"}, "AND \"ATIVO\" = 0"},  // neither: a message and no search
    };
    QList<QStringList> found;
    QStringList conditions;
    open([&](Report& d) {
        for (const Step& s : steps) {
            if (s.box) (d.*s.box)->click();
            found << codes(d);
            conditions << (d.Query->sql().last().startsWith("AND") ? d.Query->sql().last() : QString());
        }
        d.B_CancelaClick(nullptr);
    });
    ASSERT_EQ(found.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(found[i], steps[i].expected) << "step " << i;
        EXPECT_EQ(conditions[i], steps[i].condition) << "step " << i;
    }
    EXPECT_EQ(messages, QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5ReportTest, ShowingAgainFiltersOnActiveRows) {
    open([](Report& d) {
        d.chkAtivos->setChecked(false);
        d.chkInativos->setChecked(true);
        d.B_CancelaClick(nullptr);
    });
    bool ativos = false, inativos = true;
    QStringList found;
    open([&](Report& d) {
        ativos = d.chkAtivos->isChecked();
        inativos = d.chkInativos->isChecked();
        found = codes(d);
        d.B_CancelaClick(nullptr);
    });
    EXPECT_TRUE(ativos);
    EXPECT_FALSE(inativos);
    EXPECT_EQ(found, (QStringList{"1", "2", "3", "4", "6"}));
}

TEST_F(PesquisaGlobal5ReportTest, RowColours) {
    using Style = korva::app::TableView::CellStyle;
    Style active, inactive, selected, withoutFilter;
    open([&](Report& d) {
        d.chkInativos->click();  // both: every row
        d.cxGrid1DBTableView1CustomDrawCell(0, false, active);
        d.cxGrid1DBTableView1CustomDrawCell(4, false, inactive);  // table 5
        d.cxGrid1DBTableView1CustomDrawCell(4, true, selected);
        picture(d, "pesquisa-multipla.png");
        d.B_CancelaClick(nullptr);
    });
    open(
        [&](Report& d) {
            d.cxGrid1DBTableView1CustomDrawCell(0, false, withoutFilter);
            d.B_CancelaClick(nullptr);
        },
        "SELECT 0 SEL, SEQUENCIAL_TABELA_PRECO, DESCRICAO FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = 1");
    EXPECT_EQ(active.text, QColor(Qt::black));
    EXPECT_EQ(inactive.text, QColor(Qt::red));
    EXPECT_EQ(selected.text, QColor(Qt::white));
    EXPECT_EQ(selected.background, QColor(10, 36, 106));
    EXPECT_EQ(withoutFilter.text, QColor(Qt::black));
}

TEST_F(PesquisaGlobal5ReportTest, ActiveColumnFoundByName) {
    struct Case {
        const char* name;
        QString sql;
        QString nomeCampoAtivo;
        bool filter;
        QStringList offered;
        int errors;
    };
    const Case cases[] = {
        {"ATIVO column", kMarcaveis, "", true, {"Código", "Número", "Descrição"}, 0},
        {"named by the caller", "SELECT 0 SEL, NUMERO_TABELA, DESCRICAO, 1 - CANCELADO VIGENTE FROM KORVA_VEN.TABELA_PRECO",
         "vigente", true, {"NUMERO_TABELA", "DESCRICAO"}, 0},
        // ATIVO only inside another name still turns the filter on, which then fails on the missing column.
        {"INATIVO_DATA", "SELECT 0 SEL, NUMERO_TABELA INATIVO_DATA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO", "", true,
         {"INATIVO_DATA", "DESCRICAO"}, 1},
        {"none", "SELECT 0 SEL, NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO", "", false, {"NUMERO_TABELA", "DESCRICAO"}, 0},
    };
    for (const Case& c : cases) {
        errors.clear();
        dialog->parametrosPesquisa.nomeCampoAtivo = c.nomeCampoAtivo;
        bool filter = false, flagShown = true;
        QStringList offered;
        open(
            [&](Report& d) {
                filter = d.pnlAtivo->isVisible();
                for (int i = 0; i < d.ComboBox1->count(); ++i) offered << d.ComboBox1->itemText(i);
                flagShown = d.cxGrid1DBTableView1->columnVisible(Report::grdAtivo);
                d.B_CancelaClick(nullptr);
            },
            c.sql);
        EXPECT_EQ(filter, c.filter) << c.name;
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_FALSE(flagShown) << c.name;
        EXPECT_EQ(errors.size(), c.errors) << c.name;
        if (c.errors) {
            EXPECT_TRUE(errors.value(0).contains("ATIVO")) << errors.value(0).toStdString();
        }
    }
}

TEST_F(PesquisaGlobal5ReportTest, GridColumnsFollowTheMode) {
    struct Case {
        const char* name;
        QString sql;
        bool multi;
        QList<int> bound;    // source column of grid columns 0..10 (-1: none)
        QList<int> visible;  // visible grid columns
        bool bestFit;
    };
    QString wide = "SELECT 0 SEL";
    for (int i = 1; i <= 11; ++i) wide += QStringLiteral(", %1 C%1").arg(i);
    wide += " FROM KORVA_VEN.TABELA_PRECO";
    const Case cases[] = {
        {"multi-select", kMarcaveis, true, {0, 1, 2, 3, 4, -1, -1, -1, -1, -1, 4}, {0, 1, 2, 3}, true},
        {"single", "SELECT SEQUENCIAL_TABELA_PRECO \"Código\", DESCRICAO \"Descrição\", 1 - CANCELADO ATIVO FROM KORVA_VEN.TABELA_PRECO",
         false, {-1, 0, 1, 2, -1, -1, -1, -1, -1, -1, 2}, {1, 2}, false},
        {"eleven data columns", wide, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
    };
    for (const Case& c : cases) {
        QList<int> bound, visible;
        QString checkTitle = "?";
        QHeaderView::ResizeMode mode{};
        open(
            [&](Report& d) {
                auto* v = d.cxGrid1DBTableView1;
                for (int i = 0; i <= Report::grdAtivo; ++i) {
                    bound << v->boundColumn(i);
                    if (v->columnVisible(i)) visible << i;
                }
                checkTitle = v->model()->headerData(0, Qt::Horizontal).toString();
                mode = v->horizontalHeader()->sectionResizeMode(1);
                d.B_CancelaClick(nullptr);
            },
            c.sql, c.multi);
        EXPECT_EQ(bound, c.bound) << c.name;
        EXPECT_EQ(visible, c.visible) << c.name;
        EXPECT_EQ(mode, c.bestFit ? QHeaderView::Interactive : QHeaderView::Stretch) << c.name;
        if (c.multi) {
            EXPECT_EQ(checkTitle, "") << c.name;
        }
    }
}

TEST_F(PesquisaGlobal5ReportTest, SingleSelectionReturnsTheCurrentRow) {
    dialog->parametrosPesquisa.ResultField = 2;
    const auto keys = open(
        [](Report& d) {
            d.cxGrid1DBTableView1->setFocus();
            d.cxGrid1DBTableView1->setCurrentSourceRow(1);
            QTest::keyClick(d.cxGrid1DBTableView1, Qt::Key_Return);
        },
        "SELECT SEQUENCIAL_TABELA_PRECO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_VEN.TABELA_PRECO", false);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, QStringList{"Atacado"}) << "ResultField counts from the first column";
}

TEST_F(PesquisaGlobal5ReportTest, TheRecordIsResetAfterEveryCall) {
    expectReset(dialog->parametrosPesquisa, "at creation");
    struct Case {
        const char* name;
        QString sql;
        std::function<void(Report&)> act;
        bool list;
    };
    const Case cases[] = {
        {"OK", kMarcaveis, [](Report& d) { d.B_OK->click(); }, true},
        {"cancel", kMarcaveis, [](Report& d) { d.B_Cancela->click(); }, false},
        {"close box", kMarcaveis, [](Report& d) { d.close(); }, false},
        {"a statement that does not open", "SELECT * FROM KORVA_VEN.NAO_EXISTE", [](Report& d) { d.B_OK->click(); }, false},
    };
    for (const Case& c : cases) {
        dialog->parametrosPesquisa.ResultField = 3;
        dialog->parametrosPesquisa.DefaultField = 1;
        dialog->parametrosPesquisa.DefaultOperator = 1;
        dialog->parametrosPesquisa.nomeCampoAtivo = "ATIVO";
        dialog->parametrosPesquisa.Style = pgSingle;
        const auto keys = open(c.act, c.sql);
        EXPECT_EQ(keys.has_value(), c.list) << c.name;
        expectReset(dialog->parametrosPesquisa, c.name);
        EXPECT_FALSE(dialog->Query->active()) << c.name;
    }
    EXPECT_TRUE(messages.isEmpty()) << "a failing call shows nothing";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

}  // namespace
