#include "src/lookup/TF_PesquisaGlobal5Report.h"

#include "platform/app/Application.h"
#include "platform/app/MessageBox.h"
#include "platform/app/ModalResult.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/SpeedButton.h"
#include "platform/app/WaitCursor.h"
#include "platform/data/Query.h"
#include "platform/data/QueryModel.h"
#include "src/lookup/LookupStatement.h"
#include "src/lookup/SearchPanel.h"
#include "src/lookup/TF_PesquisaGlobal5.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fin080 {

using korva::app::Application;
using korva::app::TableView;

namespace {

const QColor kSelectedBackground(10, 36, 106);

// A check box drawn by the style, as the glyph of a selection button.
QIcon checkGlyph(QWidget* widget, QStyle::StateFlag state) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | state;
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(pixmap);
}

// Index of the item with this text, without regard to case; -1 when none.
int itemIndex(const QComboBox* box, const QString& text) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : LookupDialog("F_PesquisaGlobal5Report", 526, 380, WithToolbarSearch, QStringLiteral("&Localizar"), parent) {
    setKeyPreview(true);

    Panel1 = new SearchPanel(this, TF_PesquisaGlobal5::operators());
    Panel1->setFixedHeight(54);
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    Word_Search = Panel1->Word_Search;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;
    body()->addWidget(Panel1);

    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName("pnlAtivo");
    auto* filter = new QHBoxLayout(pnlAtivo);
    filter->setContentsMargins(6, 0, 6, 3);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName("chkAtivos");
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName("chkInativos");
    filter->addWidget(chkAtivos);
    filter->addWidget(chkInativos);
    filter->addStretch(1);
    body()->addWidget(pnlAtivo);
    for (QCheckBox* box : {chkAtivos, chkInativos})
        connect(box, &QCheckBox::clicked, this, [this, box] { Application::guard(box, [&] { B_LocalizaClick(box); }); });

    DataSource1->setCachedUpdates(true);  // the check marks stay in the rows held here
    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName("cxGrid1");
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new TableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName("cxGrid1DBTableView1");
    cxGrid1DBTableView1->addColumn("grdColunSelecionado");
    for (int i = 2; i <= 10; ++i) cxGrid1DBTableView1->addColumn(QStringLiteral("cxGrid1DBTableView1Column%1").arg(i));
    cxGrid1DBTableView1->addColumn("grdAtivo");
    cxGrid1DBTableView1->setCheckBoxColumn(grdColunSelecionado, QStringLiteral("1"), QStringLiteral("0"));
    cxGrid1DBTableView1->setColumnMinWidth(grdColunSelecionado, 41);
    cxGrid1DBTableView1->setColumnMinWidth(firstDataColumn, 50);
    cxGrid1DBTableView1->setColumnVisible(grdAtivo, false);
    cxGrid1DBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1DBTableView1->setSourceModel(DataSource1);
    cxGrid1DBTableView1->setCustomDrawCell(
        [this](int row, bool selected, TableView::CellStyle& style) { cxGrid1DBTableView1CustomDrawCell(row, selected, style); });
    gridLayout->addWidget(cxGrid1DBTableView1);
    body()->addWidget(cxGrid1, 1);
    connect(cxGrid1DBTableView1, &TableView::rowDoubleClicked, this,
            [this](int) { Application::guard(cxGrid1DBTableView1, [this] { cxGrid1DBTableView1DblClick(); }); });

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(2, 0, 2, 0);
    marks->setSpacing(1);
    auto addMarkButton = [&](const char* name, const QString& hint, QStyle::StateFlag glyph, void (TF_PesquisaGlobal5Report::*click)(QObject*)) {
        auto* b = new korva::app::SpeedButton(QString(), hint, pnlMultiplasSelecao);
        b->setObjectName(name);
        b->setFixedSize(28, 27);
        b->setIcon(checkGlyph(b, glyph));
        b->setOnClick([this, click](QObject* s) { (this->*click)(s); });
        marks->addWidget(b);
        return b;
    };
    b_SelecionarTodos = addMarkButton("b_SelecionarTodos", QStringLiteral("Selecionar Todos"), QStyle::State_On,
                                      &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    b_DesmarcarTodos = addMarkButton("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), QStyle::State_Off,
                                     &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    b_InverterSelecao = addMarkButton("b_InverterSelecao", QStringLiteral("Inverter Seleção"), QStyle::State_NoChange,
                                      &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    marks->addStretch(1);
    body()->addWidget(pnlMultiplasSelecao);

    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
    usePopupMenu1({this, cxGrid1DBTableView1});
    Localizar1 = addSearchAction(QStringLiteral("Localizar\tEnter"), Word_Search, cxGrid1DBTableView1,
                                 [this](QObject* s) { B_LocalizaClick(s); });

    setTabOrder(Word_Search, cxGrid1DBTableView1);
    centerOnScreen();
    LimpaParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal5Report::MontaConsulta() {
    Query->close();
    Query->setSql({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                   LookupStatement::whereMarker(), LookupStatement::orderMarker()});
    reopen();
}

void TF_PesquisaGlobal5Report::reopen() {
    Query->open();
    DataSource1->fetchAll();  // marks go on rows held here, so every row is read
    if (cxGrid1DBTableView1->rowCount() > 0) cxGrid1DBTableView1->setCurrentSourceRow(cxGrid1DBTableView1->sourceRowAt(0));
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> list;
    try {
        multi_ = parametrosPesquisa.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi_);
        cxGrid1DBTableView1->setColumnVisible(grdColunSelecionado, multi_);

        campoAtivo_ = parametrosPesquisa.nomeCampoAtivo;
        if (campoAtivo_.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
            campoAtivo_ = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(filterShown());

        cxGrid1DBTableView1->clearSorting();
        MontaConsulta();

        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        Panel1->fillColumns(*Query);
        bindGrid();

        if (const int sel = itemIndex(ComboBox1, QStringLiteral("SEL")); sel >= 0) ComboBox1->removeItem(sel);
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);
        tag_ = 1;

        if (showModal() == korva::app::mrOk) list = result();
        LimpaParametros();
        Query->close();
    } catch (...) {
        // The caller learns of a failure only by getting no list.
        list.reset();
        LimpaParametros();
        Query->close();
    }
    return list;
}

void TF_PesquisaGlobal5Report::bindGrid() {
    TableView* view = cxGrid1DBTableView1;
    const int fields = Query->fieldCount();
    const int shift = multi_ ? 0 : 1;  // without multi-select the check column stays empty
    for (int column = grdColunSelecionado; column < grdAtivo; ++column) {
        const int field = column - shift;
        view->bindColumn(column, field >= 0 && field < fields ? field : -1);
    }
    int activeField = -1;
    for (int i = 0; i < fields && filterShown(); ++i)
        if (Query->field(i).fieldName().compare(campoAtivo_, Qt::CaseInsensitive) == 0) activeField = i;
    view->bindColumn(grdAtivo, activeField);

    if (filterShown())
        if (const int i = itemIndex(ComboBox1, campoAtivo_); i >= 0) ComboBox1->removeItem(i);
    const int shown = ComboBox1->count();  // SEL counted
    for (int column = shift; column < grdAtivo; ++column) view->setColumnVisible(column, column - shift < shown);
    if (multi_) view->setColumnCaption(grdColunSelecionado, QString());
    else view->clearColumnCaption(grdColunSelecionado);

    if (shown > 3) {
        view->bestFitColumns();
    } else {
        view->setColumnWidth(grdColunSelecionado, 41);
        view->shareWidth(grdColunSelecionado);
    }
}

QStringList TF_PesquisaGlobal5Report::result() {
    QStringList keys;
    const int field = parametrosPesquisa.ResultField.toInt();
    if (multi_) {
        // ResultField counts the data columns after SEL.
        if (field < 1 || field >= DataSource1->columnCount()) throw korva::app::Exception(QStringLiteral("Field index out of range"));
        if (DataSource1->rowCount() == 1) return {DataSource1->rowText(0, field)};
        for (int row = 0; row < DataSource1->rowCount(); ++row)
            if (selecionado(row)) keys << DataSource1->rowText(row, field);
        return keys;
    }
    if (field < 1 || field > DataSource1->columnCount()) throw korva::app::Exception(QStringLiteral("Field index out of range"));
    const int row = cxGrid1DBTableView1->currentSourceRow();
    if (row >= 0) keys << DataSource1->rowText(row, field - 1);
    return keys;
}

bool TF_PesquisaGlobal5Report::selecionado(int row) const {
    const int sel = cxGrid1DBTableView1->boundColumn(grdColunSelecionado);
    return multi_ && sel >= 0 && DataSource1->rowValue(row, sel).toString() == u"1";
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) {
    if (filterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        korva::app::MessageBox::show({QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), QString(),
                                      korva::app::MsgIcon::Information, korva::app::mbOK});
        return;
    }
    korva::app::WaitCursor wait;
    MontaConsulta();  // every search starts from the caller's statement
    Panel1->applyTo(*Query);
    if (filterShown() && chkAtivos->isChecked() != chkInativos->isChecked()) {
        const int field = cxGrid1DBTableView1->boundColumn(grdAtivo);
        const QString name = field >= 0 ? Query->field(field).fieldName() : campoAtivo_;
        Query->addLine(QStringLiteral("AND %1 = %2").arg(LookupStatement::quotedIdentifier(name), chkAtivos->isChecked() ? "1" : "0"));
    }
    reopen();

    const int rows = LookupStatement::countUpTo(*DataSource1, 2);
    if (rows >= 2) {
        cxGrid1DBTableView1->setCurrentSourceRow(cxGrid1DBTableView1->sourceRowAt(0));
        throw korva::app::SilentAbort();
    }
    if (rows == 1) B_OKClick(this);
}

void TF_PesquisaGlobal5Report::mark(Mark how) {
    const int sel = cxGrid1DBTableView1->boundColumn(grdColunSelecionado);
    if (sel < 0) return;
    const int current = cxGrid1DBTableView1->currentSourceRow();
    for (int viewRow = 0; viewRow < cxGrid1DBTableView1->rowCount(); ++viewRow) {
        const int row = cxGrid1DBTableView1->sourceRowAt(viewRow);
        const bool on = how == Mark::All || (how == Mark::Invert && DataSource1->rowValue(row, sel).toString() != u"1");
        DataSource1->setRowValue(row, sel, on ? 1 : 0);
    }
    if (current >= 0) cxGrid1DBTableView1->setCurrentSourceRow(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) { mark(Mark::All); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) { mark(Mark::None); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) { mark(Mark::Invert); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    const int row = cxGrid1DBTableView1->currentSourceRow();
    const int sel = cxGrid1DBTableView1->boundColumn(grdColunSelecionado);
    if (multi_ && row >= 0 && sel >= 0) DataSource1->setRowValue(row, sel, 1);
    B_OKClick(cxGrid1DBTableView1);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row, bool selected, TableView::CellStyle& style) {
    if (selected) {
        style.text = Qt::white;
        style.background = kSelectedBackground;
        return;
    }
    style.text = Qt::black;
    const int active = cxGrid1DBTableView1->boundColumn(grdAtivo);
    if (filterShown() && active >= 0) {
        bool number = false;
        const double flag = DataSource1->rowValue(row, active).toDouble(&number);
        if (!number || flag != 1) style.text = Qt::red;
    }
}

void TF_PesquisaGlobal5Report::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5Report::formShow() {
    Word_Search->setFocus();
    Word_Search->selectAll();
    QTimer::singleShot(0, Word_Search, [this] { Word_Search->selectAll(); });
    chkAtivos->setChecked(true);  // set directly: no search in between
    chkInativos->setChecked(false);
    B_LocalizaClick(this);
}

bool TF_PesquisaGlobal5Report::previewKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    if (activeControl() == Word_Search) {
        B_LocalizaClick(Word_Search);
        cxGrid1DBTableView1->setFocus();
    } else {
        B_OKClick(this);
    }
    return true;
}

}  // namespace fin080
