#include "src/lookup/TF_PesquisaGlobal5.h"

#include "platform/app/Application.h"
#include "platform/app/DataGrid.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/SpeedButton.h"
#include "platform/app/WaitCursor.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/lookup/LookupStatement.h"
#include "src/lookup/SearchPanel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fin080 {

using korva::app::Application;

const QStringList& TF_PesquisaGlobal5::operators() {
    static const QStringList list{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    return list;
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : LookupDialog("F_PesquisaGlobal5", 540, 438, WithToolbarSearch, QStringLiteral("&Localizar"), parent) {
    setKeyPreview(true);

    Panel1 = new SearchPanel(this, operators());
    Panel1->setFixedHeight(54);
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    Word_Search = Panel1->Word_Search;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;
    body()->addWidget(Panel1);

    DBGrid1 = new korva::app::DataGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(DataSource1);
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    body()->addWidget(DBGrid1, 1);

    connect(DBGrid1, &korva::app::DataGrid::titleClicked, this,
            [this](int column) { Application::guard(DBGrid1, [&] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &korva::app::DataGrid::rowDoubleClicked, this,
            [this](int) { Application::guard(DBGrid1, [&] { DBGrid1DblClick(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });

    // PopupMenu1 is the form's and the grid's menu. Enter is handled with the
    // keys (it means "search" in the search word and "OK" everywhere else).
    usePopupMenu1({this, DBGrid1});
    // PopupMenu2, the search word's menu.
    Localizar1 = addSearchAction(QStringLiteral("Localizar\tEnter"), Word_Search, DBGrid1, [this](QObject* s) { B_LocalizaClick(s); });

    setTabOrder(Word_Search, DBGrid1);
    centerOnScreen();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString& OrderField) {
    Query->close();
    Query->clearSql();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), LookupStatement::whereMarker(),
                      LookupStatement::orderMarker()};
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + LookupStatement::quotedIdentifier(OrderField.trimmed());
    Query->setSql(lines);
    resultField_ = ResultField;
    reopen();

    const bool wordSearch = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        Panel1->fillColumns(*Query);
        ComboBox1->setCurrentIndex(DefaultField - 1);
        const QString selected = ComboBox1->currentText();
        const bool selectedIsSet = ComboBox1->currentIndex() >= 0;
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (ComboBox1->itemText(i).toUpper() == u"ROWID") {
                ComboBox1->removeItem(i);
                break;
            }
        }
        // The selection stays on the same column name (none when it was the ROWID).
        ComboBox1->setCurrentIndex(selectedIsSet && selected.toUpper() != u"ROWID" ? ComboBox1->findText(selected) : -1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        tag_ = 1;
    } else {
        tag_ = 0;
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

void TF_PesquisaGlobal5::reopen() {
    Query->open();  // the grid's model reloads itself
    QueryAfterOpen();
    if (DataSource1->rowCount() > 0) DBGrid1->setCurrentRow(0);
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    for (int c = 0; c < DataSource1->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, DataSource1->headerData(c, Qt::Horizontal).toString().toUpper() == u"ROWID");
    DBGrid1->resizeColumnsToContents();
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    korva::app::WaitCursor wait;
    Panel1->applyTo(*Query);
    reopen();

    const int rows = LookupStatement::countUpTo(*DataSource1, 2);
    if (rows >= 2) {
        DBGrid1->setCurrentRow(0);
        throw korva::app::SilentAbort();
    }
    if (rows == 1) B_OKClick(this);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    korva::app::WaitCursor wait;
    LookupStatement::setOrder(*Query, DataSource1->headerData(column, Qt::Horizontal).toString());
    reopen();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() { B_OKClick(DBGrid1); }
void TF_PesquisaGlobal5::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::formShow() {
    if (tag_ == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
        // Activating the window may move the caret again: select once it is up.
        QTimer::singleShot(0, Word_Search, [this] { Word_Search->selectAll(); });
    } else {
        DBGrid1->setFocus();
    }
}

bool TF_PesquisaGlobal5::previewKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    if (activeControl() == Word_Search) {
        B_LocalizaClick(Word_Search);  // a silent abort (several rows) keeps the focus here
        DBGrid1->setFocus();
    } else {
        B_OKClick(this);
    }
    return true;
}

}  // namespace fin080
