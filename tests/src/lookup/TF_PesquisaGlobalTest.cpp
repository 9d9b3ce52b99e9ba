#include "LookupFixture.h"

#include "platform/app/DataGrid.h"
#include "platform/app/MessageBox.h"
#include "platform/app/SilentAbort.h"
#include "platform/data/Query.h"
#include "src/lookup/TF_PesquisaGlobal.h"

#include <QAction>
#include <QRadioButton>

using namespace fin080;

namespace {

const QString kPorPalavra = QStringLiteral(
    "SELECT SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO "
    "WHERE UPPER(DESCRICAO) LIKE :WordSearch AND CANCELADO = 0");

class PesquisaGlobalTest : public fin080::test::LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        dialog = F_PesquisaGlobal;
        dialog->Query->setSqlText(kPorPalavra);
        dialog->ResultField = 2;
        dialog->WordSearch = true;
    }
    QVariant open(std::function<void(TF_PesquisaGlobal&)> act) {
        return withDialog<TF_PesquisaGlobal>(act, [&] { return dialog->Open(); });
    }
    static QStringList column(const TF_PesquisaGlobal& d, int c) { return LookupFixture::column(*d.DataSource1, c); }
    TF_PesquisaGlobal* dialog = nullptr;
};

TEST_F(PesquisaGlobalTest, ModesFillTheWordParameter) {
    struct Case {
        int mode;  // 1 "Conteúdo", 2 "Iniciado por", 3 "Finalizado por"
        const char* word;
        const char* parameter;
        QStringList expected;
    };
    const Case cases[] = {
        {1, "varejo", "%VAREJO%", {"Varejo Sul", "Varejo Norte"}},
        {2, "  loja ", "LOJA%", {"Loja D'Ávila"}},
        {2, "sul", "SUL%", {}},
        {3, "sul", "%SUL", {"Varejo Sul"}},
        {1, "", "%%", {"Varejo Sul", "Atacado", "Varejo Norte", "Loja D'Ávila"}},
    };
    for (const Case& c : cases) {
        QString parameter;
        QStringList found;
        open([&](TF_PesquisaGlobal& d) {
            QRadioButton* modes[] = {d.RadioButton1, d.RadioButton2, d.RadioButton3};
            modes[c.mode - 1]->setChecked(true);
            d.Word_Search->setText(c.word);
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            parameter = d.Query->paramByName("WordSearch").asString();
            found = column(d, 2);
            d.B_CancelaClick(nullptr);
        });
        EXPECT_EQ(parameter, c.parameter) << c.word;
        EXPECT_EQ(found, c.expected) << c.word;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobalTest, ShowClearsTheWordAndListsEveryRow) {
    dialog->Word_Search->setText("atacado");
    QString word;
    int rows = 0;
    bool wordHasFocus = false, searchEnabled = false;
    open([&](TF_PesquisaGlobal& d) {
        word = d.Word_Search->text();
        rows = d.DataSource1->rowCount();
        wordHasFocus = QApplication::focusWidget() == d.Word_Search;
        searchEnabled = d.Pesquisar1->isEnabled();
        picture(d, "pesquisa-global.png");
        d.B_CancelaClick(nullptr);
    });
    EXPECT_EQ(word, "");
    EXPECT_EQ(rows, 4) << "every row with a description";
    EXPECT_TRUE(wordHasFocus);
    EXPECT_TRUE(searchEnabled);
}

TEST_F(PesquisaGlobalTest, ConfirmedRowIsKeptWholeAndCancelKeepsIt) {
    bool gridHasFocus = false;
    const QVariant v = open([&](TF_PesquisaGlobal& d) {
        type(d, "norte");
        gridHasFocus = QApplication::focusWidget() == d.DBGrid1;
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_TRUE(gridHasFocus) << "Enter in the search panel searches, then moves on to the list";
    EXPECT_EQ(v.toString(), "30");
    EXPECT_EQ(dialog->GetResults(1).toLongLong(), 3);
    EXPECT_EQ(dialog->GetResults(3).toString(), "Varejo Norte");
    EXPECT_FALSE(dialog->Query->active()) << "closed after the call";

    const QVariant cancelled = open([](TF_PesquisaGlobal& d) {
        d.DBGrid1->setCurrentRow(1);
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(dialog->GetResults(3).toString(), "Varejo Norte");

    const QVariant doubleClicked = open([](TF_PesquisaGlobal& d) {
        d.DBGrid1->setCurrentRow(1);
        d.DBGrid1DblClick();
    });
    EXPECT_EQ(doubleClicked.toString(), "20");
    EXPECT_EQ(dialog->GetResults(3).toString(), "Atacado");
}

TEST_F(PesquisaGlobalTest, WithoutWordSearchTheCallersParameterStands) {
    dialog->WordSearch = false;
    dialog->Query->paramByName("WordSearch").setAsString("%NORTE%");
    bool panelShown = true, searchEnabled = true;
    QStringList found;
    const QVariant v = open([&](TF_PesquisaGlobal& d) {
        panelShown = d.Panel1->isVisible();
        searchEnabled = d.Pesquisar1->isEnabled();
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        found = column(d, 2);
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(searchEnabled);
    EXPECT_EQ(found, QStringList{"Varejo Norte"});
    EXPECT_EQ(v.toString(), "30");
}

// OrdenaPorTitulo over a grid of any query.
class OrdenaPorTituloTest : public fin080::test::LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        model.setQuery(&query);
        grid.setModel(&model);
    }
    korva::data::Query query;
    korva::data::QueryModel model;
    korva::app::DataGrid grid;
};

TEST_F(OrdenaPorTituloTest, EditsTheFirstWhereAndOrderBy) {
    struct Case {
        const char* statement;
        int clicks;  // on the column DESCRICAO
        const char* expected;
        const char* firstDescricao;
    };
    const Case cases[] = {
        {"SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = 0", 1,
         "SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO  where CANCELADO = 0 order by \"DESCRICAO\" ASC /* ORDER ASC */",
         "Atacado"},
        {"SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = 0", 2,
         "SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO   where CANCELADO = 0 order by \"DESCRICAO\" DESC /* ORDER DESC */",
         ""},  // nulls first, as Oracle sorts descending
        // The blank before "where" stays in the head: each click adds one.
        {"SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = 0", 3,
         "SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO    where CANCELADO = 0 order by \"DESCRICAO\" ASC /* ORDER ASC */",
         "Atacado"},
        {"select numero_tabela, descricao from korva_ven.tabela_preco where cancelado = 1 Order By numero_tabela", 1,
         "select numero_tabela, descricao from korva_ven.tabela_preco  where cancelado = 1 order by \"DESCRICAO\" ASC /* ORDER ASC */",
         "Antiga"},
        {"SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO", 1,
         "SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO\n order by \"DESCRICAO\" ASC /* ORDER ASC */", "Antiga"},
        // The caller's own order on exactly that column: the click leaves no order.
        {"SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = 1 ORDER BY \"DESCRICAO\"", 1,
         "SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO  where CANCELADO = 1", "Cancelada"},
    };
    for (const Case& c : cases) {
        query.setSqlText(c.statement);
        query.open();
        for (int i = 0; i < c.clicks; ++i) TF_PesquisaGlobal::OrdenaPorTitulo(&grid, 1);
        EXPECT_EQ(query.sqlText(), c.expected) << c.statement << " / " << c.clicks;
        EXPECT_TRUE(query.active());
        EXPECT_EQ(model.rowText(0, 1), c.firstDescricao) << c.statement << " / " << c.clicks;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OrdenaPorTituloTest, ParametersKeepTheirValues) {
    query.setSqlText("SELECT NUMERO_TABELA, DESCRICAO FROM KORVA_VEN.TABELA_PRECO WHERE CANCELADO = :C AND NUMERO_TABELA > :N");
    query.paramByName("C").setAsInteger(0);
    query.paramByName("N").setAsString("15");
    query.open();
    TF_PesquisaGlobal::OrdenaPorTitulo(&grid, 1);
    TF_PesquisaGlobal::OrdenaPorTitulo(&grid, 1);
    EXPECT_EQ(LookupFixture::column(model, 1), (QStringList{"", "Varejo Norte", "Loja D'Ávila", "Atacado"}));
}

TEST_F(OrdenaPorTituloTest, AStatementThatNoLongerOpensIsPutBack) {
    // "where" inside an alias: the split cuts the alias in two.
    const QString statement = QStringLiteral("SELECT NUMERO_TABELA, DESCRICAO \"Nowhere\" FROM KORVA_VEN.TABELA_PRECO");
    query.setSqlText(statement);
    query.open();
    korva::app::MsgIcon icon{};
    korva::app::MessageBox::setResponder([&](const korva::app::MessageRequest& r) {
        messages << r.text;
        icon = r.icon;
        return 1;
    });
    EXPECT_THROW(TF_PesquisaGlobal::OrdenaPorTitulo(&grid, 1), korva::app::SilentAbort);
    EXPECT_EQ(messages, QStringList{"Erro no filtro!"});
    EXPECT_EQ(icon, korva::app::MsgIcon::Error);
    EXPECT_EQ(query.sqlText(), statement);
    EXPECT_TRUE(query.active());
    EXPECT_EQ(model.rowCount(), 7);
}

TEST_F(OrdenaPorTituloTest, AGridOverNoQueryIsLeftAlone) {
    korva::app::DataGrid bare;
    EXPECT_NO_THROW(TF_PesquisaGlobal::OrdenaPorTitulo(&bare, 0));
}

}  // namespace
