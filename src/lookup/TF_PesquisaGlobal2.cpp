#include "src/lookup/TF_PesquisaGlobal2.h"

#include "platform/app/Application.h"
#include "platform/app/DataGrid.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SpeedButton.h"
#include "platform/app/WaitCursor.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/lookup/LookupStatement.h"
#include "src/lookup/SearchPanel.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fin080 {

using korva::app::Application;

const QStringList& TF_PesquisaGlobal2::operators() {
    static const QStringList list{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    return list;
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : LookupDialog("F_PesquisaGlobal2", 705, 440, NoToolbarSearch, QStringLiteral("&Pesquisar"), parent) {
    setKeyPreview(true);

    Panel1 = new SearchPanel(this, operators());
    Panel1->setFixedHeight(51);
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    Word_Search = Panel1->Word_Search;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    ComboBox2->setFixedWidth(100);  // room for "Finalizado" in bold
    QFont small = bold;
    small.setPointSizeF(bold.pointSizeF() * 0.85);
    for (QRadioButton* r : {RadioMaiuscula, RadioMinuscula, RadioIdentico}) r->setFont(small);
    // The search button sits at the right under the word.
    B_Pesquisa = new korva::app::SpeedButton(QStringLiteral("&Pesquisar"), QString(), Panel1);
    B_Pesquisa->setObjectName("B_Pesquisa");
    B_Pesquisa->setFixedWidth(81);
    B_Pesquisa->setOnClick([this](QObject* s) { B_PesquisaClick(s); });
    Panel1->addUnderWord(B_Pesquisa);
    body()->addWidget(Panel1);

    DBGrid1 = new korva::app::DataGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(DataSource1);
    body()->addWidget(DBGrid1, 1);

    connect(DBGrid1, &korva::app::DataGrid::titleClicked, this,
            [this](int column) { Application::guard(DBGrid1, [&] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &korva::app::DataGrid::rowDoubleClicked, this,
            [this](int) { Application::guard(DBGrid1, [&] { DBGrid1DblClick(); }); });

    usePopupMenu1({this, DBGrid1});
    Localizar1 = addSearchAction(QStringLiteral("&Localizar\tEnter"), Panel1, DBGrid1, [this](QObject* s) { B_PesquisaClick(s); });

    setTabOrder(Word_Search, DBGrid1);
    centerOnScreen();
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style) {
    Query->close();
    Query->setSql({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), LookupStatement::whereMarker(),
                   LookupStatement::orderMarker()});
    resultField_ = ResultField;
    reopen();

    const bool wordSearch = Style == pgWordSearch;
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        Panel1->fillColumns(*Query);
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    const int result = showModal();
    QVariant value;
    if (result == korva::app::mrOk) {
        try {
            const int row = DBGrid1->currentRow();
            if (row >= 0 && row < DataSource1->rowCount()) value = rowResult(row, resultField_);
        } catch (...) {
            Query->close();
            throw;
        }
    }
    Query->close();
    return value;
}

void TF_PesquisaGlobal2::reopen() {
    Query->open();
    DBGrid1->resizeColumnsToContents();
    if (DataSource1->rowCount() > 0) DBGrid1->setCurrentRow(0);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    korva::app::WaitCursor wait;
    Panel1->applyTo(*Query);
    reopen();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    korva::app::WaitCursor wait;
    LookupStatement::setOrder(*Query, DataSource1->headerData(column, Qt::Horizontal).toString());
    reopen();
}

void TF_PesquisaGlobal2::DBGrid1DblClick() { B_OKClick(DBGrid1); }

void TF_PesquisaGlobal2::formShow() {
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
    else DBGrid1->setFocus();
}

bool TF_PesquisaGlobal2::previewKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    QWidget* focus = activeControl();
    if (focus && Panel1->isAncestorOf(focus)) {
        B_PesquisaClick(focus);
        DBGrid1->setFocus();
    } else {
        B_OKClick(this);
    }
    return true;
}

}  // namespace fin080
