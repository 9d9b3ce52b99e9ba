#include "src/lookup/TF_PesquisaGlobal5.h"

#include "platform/app/Application.h"
#include "platform/app/DataGrid.h"
#include "platform/app/Exception.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/SpeedButton.h"
#include "platform/app/WaitCursor.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/forms/ToolbarStrip.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fin080 {

using korva::app::Application;

namespace {
const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

QString quotedIdentifier(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }
}  // namespace

const QStringList& TF_PesquisaGlobal5::operators() {
    static const QStringList list{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    return list;
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : korva::app::Form(parent) {
    setObjectName("F_PesquisaGlobal5");
    setWindowTitle(QStringLiteral("Pesquisa "));
    setClientSize(540, 438);
    setKeyPreview(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new ToolbarStrip(this);
    Panel_ToolBar->buttonRow()->setObjectName("ToolBar2");
    B_OK = Panel_ToolBar->addButton("B_OK", QStringLiteral("&OK"), QString());
    B_Cancela = Panel_ToolBar->addButton("B_Cancela", QStringLiteral("&Cancela"), QString());
    Panel_ToolBar->addDivider("ToolButton2");
    Panel_ToolBar->addPanel("Panel2", 1);
    B_Localiza = Panel_ToolBar->addButton("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    B_Tabela = Panel_ToolBar->addButton("B_Tabela", QStringLiteral("&Tabela"), QString());
    B_Tabela->setVisible(false);
    B_OK->setOnClick([this](QObject* s) { B_OKClick(s); });
    B_Cancela->setOnClick([this](QObject* s) { B_CancelaClick(s); });
    B_Localiza->setOnClick([this](QObject* s) { B_LocalizaClick(s); });
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(54);
    auto* searchRows = new QVBoxLayout(Panel1);
    searchRows->setContentsMargins(6, 3, 6, 3);
    searchRows->setSpacing(2);
    auto* top = new QHBoxLayout;
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setFixedWidth(81);
    ComboBox2->addItems(operators());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    Word_Search->setFixedWidth(196);
    top->addWidget(ComboBox1);
    top->addWidget(ComboBox2);
    top->addWidget(Word_Search);
    top->addStretch(1);
    auto* cases = new QHBoxLayout;
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName("RadioMaiuscula");
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName("RadioMinuscula");
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName("RadioIdentico");
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch(1);
    searchRows->addLayout(top);
    searchRows->addLayout(cases);
    layout->addWidget(Panel1);

    Query = new korva::data::Query(this);
    Query->setObjectName("Query");
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new korva::data::QueryModel(this);
    DataSource1->setObjectName("DataSource1");
    DataSource1->setQuery(Query);
    DBGrid1 = new korva::app::DataGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(DataSource1);
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    layout->addWidget(DBGrid1, 1);

    connect(DBGrid1, &korva::app::DataGrid::titleClicked, this,
            [this](int column) { Application::guard(DBGrid1, [&] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &korva::app::DataGrid::rowDoubleClicked, this,
            [this](int) { Application::guard(DBGrid1, [&] { DBGrid1DblClick(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });

    // PopupMenu1, the form's and the grid's context menu. Enter is handled with the
    // keys (it means "search" in the search word and "OK" everywhere else).
    Pesquisar1 = new QAction(QStringLiteral("&Localizar"), this);
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    OK1 = new QAction(QStringLiteral("OK\tEnter"), this);
    Cancela1 = new QAction(QStringLiteral("Cancela"), this);
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    connect(Pesquisar1, &QAction::triggered, this, [this] { Application::guard(Pesquisar1, [this] { B_LocalizaClick(Pesquisar1); }); });
    connect(OK1, &QAction::triggered, this, [this] { B_OKClick(OK1); });
    connect(Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(Cancela1); });
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(DBGrid1)}) {
        w->addActions({Pesquisar1, separator, OK1, Cancela1});
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // PopupMenu2, the search word's menu.
    Localizar1 = new QAction(QStringLiteral("Localizar\tEnter"), this);
    connect(Localizar1, &QAction::triggered, this, [this] {
        Application::guard(Localizar1, [this] {
            B_LocalizaClick(Localizar1);
            DBGrid1->setFocus();
        });
    });
    Word_Search->addAction(Localizar1);
    Word_Search->setContextMenuPolicy(Qt::ActionsContextMenu);

    setTabOrder(Word_Search, DBGrid1);
    centerOnScreen();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString& OrderField) {
    Query->close();
    Query->clearSql();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), kWhereMarker, kOrderMarker};
    if (!OrderField.trimmed().isEmpty()) lines << QStringLiteral("ORDER BY ") + quotedIdentifier(OrderField.trimmed());
    Query->setSql(lines);
    resultField_ = ResultField;
    reopen();

    const bool wordSearch = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        ComboBox1->clear();
        for (int i = 0; i < Query->fieldCount(); ++i) ComboBox1->addItem(Query->field(i).fieldName());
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
            if (row >= 0 && row < DataSource1->rowCount()) {
                if (resultField_ < 1 || resultField_ > DataSource1->columnCount())
                    throw korva::app::Exception(QStringLiteral("Field index out of range"));
                value = DataSource1->rowValue(row, resultField_ - 1);
                const QString name = DataSource1->headerData(resultField_ - 1, Qt::Horizontal).toString();
                if (name.toUpper() == u"ROWID" && !value.isNull()) value = value.toString();
            }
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

int TF_PesquisaGlobal5::lastLineWith(const QString& marker) const {
    int found = -1;
    for (int i = 0; i < Query->lineCount(); ++i)
        if (Query->line(i).contains(marker)) found = i;
    return found;
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    korva::app::WaitCursor wait;
    int where = lastLineWith(kWhereMarker);
    const int order = lastLineWith(kOrderMarker);
    if (where >= 0 && order > where) {
        // The previous condition goes; the ORDER BY lines below stay.
        for (int i = order - 1; i >= where; --i) Query->deleteLine(i);
    }
    if (where < 0) where = order >= 0 ? order : Query->lineCount();

    const QString column = quotedIdentifier(ComboBox1->currentText());
    QString expression, value;
    if (RadioMaiuscula->isChecked()) {
        expression = QStringLiteral("UPPER(%1)").arg(column);
        value = Word_Search->text().toUpper();
    } else if (RadioMinuscula->isChecked()) {
        expression = QStringLiteral("LOWER(%1)").arg(column);
        value = Word_Search->text().toLower();
    } else {
        expression = column;
        value = Word_Search->text();
    }
    value = value.trimmed();
    const QString op = ComboBox2->currentText();
    QString predicate = QStringLiteral("LIKE :PALAVRA");
    if (op == u"Iniciado") value = value + u'%';
    else if (op == u"Finalizado") value = u'%' + value;
    else if (op == u"Contendo") value = u'%' + value + u'%';
    else predicate = op + QStringLiteral(" :PALAVRA");

    Query->insertLine(where, kWhereMarker);
    Query->insertLine(where + 1, QStringLiteral("WHERE %1 %2").arg(expression, predicate));
    Query->paramByName(QStringLiteral("PALAVRA")).setAsString(value);
    reopen();

    // Count by stepping, stopping at the second row.
    while (DataSource1->rowCount() < 2 && DataSource1->canFetchMore({})) DataSource1->fetchMore({});
    const int rows = std::min(DataSource1->rowCount(), 2);
    if (rows >= 2) {
        DBGrid1->setCurrentRow(0);
        throw korva::app::SilentAbort();
    }
    if (rows == 1) B_OKClick(this);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    korva::app::WaitCursor wait;
    const QString field = DataSource1->headerData(column, Qt::Horizontal).toString();
    const int order = lastLineWith(kOrderMarker);
    if (order >= 0)
        while (Query->lineCount() > order) Query->deleteLine(Query->lineCount() - 1);
    Query->addLine(kOrderMarker);
    Query->addLine(QStringLiteral("ORDER BY ") + quotedIdentifier(field));
    reopen();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() { B_OKClick(DBGrid1); }
void TF_PesquisaGlobal5::B_OKClick(QObject*) { setModalResult(korva::app::mrOk); }
void TF_PesquisaGlobal5::B_CancelaClick(QObject*) { setModalResult(korva::app::mrCancel); }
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
