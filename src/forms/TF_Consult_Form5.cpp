/*
 * Builds the consultation window on top of TF_Single_Form5 by adding a divider and four buttons to
 * the toolbar strip, then sorts a query grid by rewriting the SQL text of its query. CliqueTitulo
 * looks up the column's field name and cuts off any earlier ORDER BY tail at its marker line. It
 * then appends a fresh marker and clause and reopens the query, so the grid shows the rows in the
 * new order.
 */
#include "src/forms/TF_Consult_Form5.h"

#include "platform/app/DataGrid.h"
#include "platform/app/Exception.h"
#include "platform/app/SpeedButton.h"
#include "platform/app/WaitCursor.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/forms/ToolbarStrip.h"


namespace fin080 {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    ToolButton1 = Panel_ToolBar->addDivider("ToolButton1");
    B_Localiza = Panel_ToolBar->addButton("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    b_detalhe = Panel_ToolBar->addButton("b_detalhe", QStringLiteral("&Detalhes"), QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = Panel_ToolBar->addButton("b_imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = Panel_ToolBar->addButton("b_grafico", QStringLiteral("&Gráfico"), QStringLiteral("Exibir o gráfico da consulta"));
    // The chart button exists on every consultation window but stays hidden unless a subclass
    // shows it.
    b_grafico->setVisible(false);
    B_Localiza->setOnClick([this](QObject* s) { B_LocalizaClick(s); });
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::B_LocalizaClick(QObject*) { clearActiveControl(); }

void TF_Consult_Form5::CliqueTitulo(korva::app::DataGrid* grid, int column) {
    // The busy cursor covers both the rewrite of the statement and the reopen, which is where the
    // time goes.
    korva::app::WaitCursor wait(Qt::BusyCursor);
    auto* model = grid ? qobject_cast<korva::data::QueryModel*>(grid->model()) : nullptr;
    // A null grid, a model of another type and a model without a query all end here.
    if (!model || !model->query()) throw korva::app::Exception(QStringLiteral("The grid is not fed by a query"));
    korva::data::Query& query = *model->query();
    // The field's name, not the column's title: a display label is no column of the statement.
    if (column < 0 || column >= query.fieldCount())
        throw korva::app::Exception(QStringLiteral("The grid has no column %1").arg(column));
    QString field = query.field(column).fieldName();

    // The loop keeps overwriting marker, so when several lines hold the text, the last of them
    // wins.
    int marker = -1;
    for (int i = 0; i < query.lineCount(); ++i)
        if (query.line(i).contains(QStringLiteral("/* Clausula ORDER BY */"))) marker = i;
    if (marker > 0) {
        while (query.lineCount() > marker) query.deleteLine(query.lineCount() - 1);
    } else {
        // On the first sort the WHERE marker is appended ahead of the ORDER BY marker.
        query.addLine(QStringLiteral("/* Clausula WHERE */"));
    }
    query.addLine(QStringLiteral("/* Clausula ORDER BY */"));
    // Inner quotes are doubled so the name stays one quoted identifier: a field a"b is written as
    // "a""b". The replace also changes field itself.
    query.addLine(QStringLiteral("ORDER BY \"") + field.replace(u'"', QStringLiteral("\"\"")) + u'"');
    query.open();
}

}  // namespace fin080
