/*
 * The parameter form for the financial result report. It builds the queries from
 * ResultadoFinanceiroSql, wraps them in pipelines for the layout, and lays out the option controls
 * whose handlers keep those options consistent. B_VisualizaClick validates the options, binds them
 * to qryRelatorio inside a read snapshot and opens it. Opening that query also opens the long-term
 * block. The report is then previewed, printed, written to PDF, or left unprinted, according to
 * saida_. Before each print run, ppRelatorioBeforePrint copies the options into captions and check
 * boxes and opens the single detail query that matches the chosen group. The preview hooks add and
 * remove the comparison actions.
 */
#include "src/report/TF_RResultadoFinanceiro.h"

#include "platform/app/Application.h"
#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/MessageBox.h"
#include "platform/app/OleDate.h"
#include "platform/app/SilentAbort.h"
#include "platform/app/SpeedButton.h"
#include "platform/data/Query.h"
#include "platform/data/ReadSnapshot.h"
#include "platform/data/QueryModel.h"
#include "platform/data/TempQuery.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/i18n/Translator.h"
#include "platform/reporting/CheckBox.h"
#include "platform/reporting/Image.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/QueryPipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"
#include "src/forms/DBLookupComboBox.h"
#include "src/forms/DateEdit.h"
#include "src/forms/NumEdit.h"
#include "src/host/DatabaseRoutines.h"
#include "src/host/Globals.h"
#include "src/lookup/TF_PesquisaGlobal5.h"
#include "src/report/ResultadoFinanceiroLayout.h"
#include "src/report/ResultadoFinanceiroPreviewAcoes.h"
#include "src/report/ResultadoFinanceiroSql.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace fin080 {

// Global instance pointer for this form; the form does not set it itself.
TF_RResultadoFinanceiro* F_RResultadoFinanceiro = nullptr;

using korva::app::Application;
using korva::data::Query;

namespace {

const QColor kNavy(0, 0, 128);

// Shows the warning, then throws SilentAbort, so the calling handler stops at that point and
// nothing after the check runs.
void warn(const QString& text) {
    korva::app::MessageBox::show({text, QString(), korva::app::MsgIcon::Warning, korva::app::mbOK});
    throw korva::app::SilentAbort();
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->move(x, y);
    box->adjustSize();
    return box;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, int top, int height) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(84, top, 545, height);
    return g;
}

// QButtonGroup gives -1 when no button is checked, so callers get -1 rather than a real index.
int itemIndex(const QButtonGroup* group) { return group->checkedId(); }

// An id with no button is ignored, leaving the current choice as it was.
void setItemIndex(QButtonGroup* group, int index) {
    if (QAbstractButton* b = group->button(index)) b->setChecked(true);
}

}  // namespace

// The order matters: a row's index is the INDICE_FILTRO parameter, and it drives listaOrdenacao
// and the choice of detail block in ppRelatorioBeforePrint.
const QStringList& TF_RResultadoFinanceiro::gruposFiltro() {
    static const QStringList items{"Caixa",
                                   "Bancos",
                                   "Títulos a Receber",
                                   "Cheques a Receber",
                                   "Adiantamento Fornecedores",
                                   "Estoque Produtos",
                                   "Estoque Materiais",
                                   "Fornecedores MP",
                                   "Fornecedores Diversos",
                                   "Cheques a Compensar",
                                   "Adiantamento Clientes",
                                   "Crédito a Classificar"};
    return items;
}

// The position of each entry is sent as ORDEM, so the SQL reads the order by index. Groups 0–1
// (cash, banks) sort by bank, 5–6 (stock) by product fields, and the rest by issue date. An
// unknown index, including -1, gives an empty list.
QStringList TF_RResultadoFinanceiro::listaOrdenacao(int grupo) {
    switch (grupo) {
    case 0:
    case 1: return {"Código Banco, Nome Banco", "Nome Banco, Código Banco"};
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: return {"Data Emissão, Código", "Data Emissão, Razão Social"};
    case 5:
    case 6: return {"Código, Descrição", "Linha, Código", "Linha, Descrição", "Descricao, Grupo", "Grupo, Código"};
    default: return {};
    }
}

TF_RResultadoFinanceiro::TF_RResultadoFinanceiro(QWidget* parent) : TF_Print_Form5(parent) {
    setObjectName("F_RResultadoFinanceiro");
    setWindowTitle(QStringLiteral("Resultado Financeiro"));
    // The report's own caption replaces the base's "Relatorio" row; it has no other language.
    siLang_F_Print_Form5->addProperty(this, "windowTitle", {QStringLiteral("Resultado Financeiro")});
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The fixed height is later changed by rdgOpcaoFiltroPropertiesChange when the option
    // switches.
    setFixedSize(714, 563);

    // Every query runs on the "Data_Base" database, which ReadSnapshot in B_VisualizaClick names
    // through qryRelatorio.
    auto newQuery = [this](const char* name, const QStringList& sql) {
        auto* q = new Query(this);
        q->setObjectName(name);
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->setSql(sql);
        return q;
    };
    qryEmpresa = newQuery("qryEmpresa", ResultadoFinanceiroSql::empresas());
    dsEmpresa = new korva::data::QueryModel(this);
    dsEmpresa->setQuery(qryEmpresa);
    qryRelatorio = newQuery("qryRelatorio", ResultadoFinanceiroSql::relatorio());
    qrySubRelatorio = newQuery("qrySubRelatorio", ResultadoFinanceiroSql::subRelatorio());
    qrySubRelatorioGrupo1 = newQuery("qrySubRelatorioGrupo1", ResultadoFinanceiroSql::grupo1());
    qrySubRelatorioGrupo2 = newQuery("qrySubRelatorioGrupo2", ResultadoFinanceiroSql::grupo2());
    qrySubRelatorioGrupo3 = newQuery("qrySubRelatorioGrupo3", ResultadoFinanceiroSql::grupo3());
    qrySubRelatorioGrupo4 = newQuery("qrySubRelatorioGrupo4", ResultadoFinanceiroSql::grupo4());
    // Any open of qryRelatorio also opens the long-term block with the same parameters.
    qryRelatorio->setAfterOpen([this](Query&) { qryRelatorioAfterOpen(); });

    ppRelatorio = new korva::reporting::Report(this);
    ppRelatorio->setObjectName("ppRelatorio");
    // pipelines_ owns the pipelines. They are passed in the order the layout takes them: summary,
    // long-term block, then groups 1 to 4.
    auto pipeline = [this](Query* q) {
        pipelines_.push_back(std::make_unique<korva::reporting::QueryPipeline>(q));
        return pipelines_.back().get();
    };
    ResultadoFinanceiroLayout::build(*ppRelatorio, {pipeline(qryRelatorio), pipeline(qrySubRelatorio),
                                                    pipeline(qrySubRelatorioGrupo1), pipeline(qrySubRelatorioGrupo2),
                                                    pipeline(qrySubRelatorioGrupo3), pipeline(qrySubRelatorioGrupo4)});
    ppRelatorio->setBeforePrint([this] { ppRelatorioBeforePrint(); });
    // A file made of the report (printed to a file, PDF) is named after it.
    ppRelatorio->setFileTitle(windowTitle());

    buildControls();
    // One handler serves both report buttons; the base's guard wraps it at creation.
    B_Imprime->setOnClick([this](QObject* s) { B_VisualizaClick(s); });
}

TF_RResultadoFinanceiro::~TF_RResultadoFinanceiro() = default;

void TF_RResultadoFinanceiro::buildControls() {
    lblEmpresa = label(this, "lblEmpresa", QStringLiteral("Empresa"), 44, 67);
    cmbEmpresa = new DBLookupComboBox(this);
    cmbEmpresa->setObjectName("cmbEmpresa");
    cmbEmpresa->setGeometry(110, 64, 392, 21);
    cmbEmpresa->setListSource(dsEmpresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("EMPRESA"));

    lblDataBase = label(this, "lblDataBase", QStringLiteral("Data Base"), 44, 91);
    edtDataBase = new DateEdit(this);
    edtDataBase->setObjectName("edtDataBase");
    edtDataBase->setGeometry(110, 88, 140, 21);

    chkImprimirSaldoIgualZero = checkBox(this, "chkImprimirSaldoIgualZero", QStringLiteral("Imprimir Saldo Igual a Zero"), 110, 112);

    rdgValorizacaoEstoqueProdutoAcabado =
        groupBox(this, "rdgValorizacaoEstoqueProdutoAcabado", QStringLiteral("Valorização de Estoque Produto Acabado"), 132, 95);
    // Button ids 0–3 are sent as the CUSTO parameter, and the same order is used for the
    // ppValorizacao caption. Id 2 alone shows the price-table panel.
    rdgValorizacao = new QButtonGroup(this);
    const QStringList valorizacoes{"Custo Produto", "Custo Médio Ponderado", "Tabela Preço Estoque", "Última Entrada"};
    for (int i = 0; i < valorizacoes.size(); ++i) {
        auto* item = new QRadioButton(valorizacoes[i], rdgValorizacaoEstoqueProdutoAcabado);
        item->move(12, 18 + i * 18);
        item->adjustSize();
        rdgValorizacao->addButton(item, i);
    }
    // Set before the signals are bound, so this default does not run the valorization handler.
    setItemIndex(rdgValorizacao, 0);

    pnlTabelaDePreco = new QWidget(this);
    pnlTabelaDePreco->setObjectName("pnlTabelaDePreco");
    pnlTabelaDePreco->setGeometry(253, 184, 372, 22);
    lblTabelaPreco = label(pnlTabelaDePreco, "lblTabelaPreco", QStringLiteral("Tabela"), 0, 3);
    edtTabelaPreco = new QLineEdit(pnlTabelaDePreco);
    edtTabelaPreco->setObjectName("edtTabelaPreco");
    edtTabelaPreco->setGeometry(40, 0, 79, 21);
    auto* button = new korva::app::SpeedButton(QStringLiteral("..."), QString(), pnlTabelaDePreco);
    button->setObjectName("btnTabelaPreco");
    button->setGeometry(121, 0, 23, 21);
    button->setOnClick([this](QObject* s) { btnTabelaPrecoClick(s); });
    btnTabelaPreco = button;
    txtTabelaPreco = new QLabel(QStringLiteral("<Todos>"), pnlTabelaDePreco);
    txtTabelaPreco->setObjectName("txtTabelaPreco");
    txtTabelaPreco->setGeometry(150, 3, 219, 16);
    txtTabelaPreco->setTextFormat(Qt::PlainText);
    QFont bold = txtTabelaPreco->font();
    bold.setBold(true);
    txtTabelaPreco->setFont(bold);
    QPalette navy = txtTabelaPreco->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    txtTabelaPreco->setPalette(navy);
    // Starts hidden; only valuation by price table (id 2) shows it.
    pnlTabelaDePreco->setVisible(false);

    gb_EstoqueMaterial = groupBox(this, "gb_EstoqueMaterial", QStringLiteral("Estoque de Material"), 239, 52);
    Label1 = label(gb_EstoqueMaterial, "Label1", QStringLiteral("Classificação"), 16, 24);
    cb_ClassificacaoX = checkBox(gb_EstoqueMaterial, "cb_ClassificacaoX", QStringLiteral("X"), 100, 22);
    cb_ClassificacaoY = checkBox(gb_EstoqueMaterial, "cb_ClassificacaoY", QStringLiteral("Y"), 150, 22);
    cb_ClassificacaoZ = checkBox(gb_EstoqueMaterial, "cb_ClassificacaoZ", QStringLiteral("Z"), 200, 22);
    for (QCheckBox* box : {cb_ClassificacaoX, cb_ClassificacaoY, cb_ClassificacaoZ}) {
        box->setFont(bold);
        box->adjustSize();
        box->setChecked(true);
    }
    // The check box stands over the group box's title and serves as it.
    chkEstoqueMateriais = checkBox(this, "chkEstoqueMateriais", QStringLiteral("Estoque de Materiais"), 84, 237);
    chkEstoqueMateriais->setAutoFillBackground(true);
    chkEstoqueMateriais->resize(std::max(chkEstoqueMateriais->width(), 160), chkEstoqueMateriais->height());
    chkEstoqueMateriais->setChecked(true);

    grbLongoPrazo = groupBox(this, "grbLongoPrazo", QString(), 303, 76);
    ckbContasPagar = checkBox(grbLongoPrazo, "ckbContasPagar", QStringLiteral("Contas a Pagar"), 24, 24);
    ckbContasReceber = checkBox(grbLongoPrazo, "ckbContasReceber", QStringLiteral("Contas a Receber"), 24, 46);
    // The panel with the long-term check box is filled and placed over grbLongoPrazo's top edge,
    // serving as that group's title.
    pnlLongoPrazo = new QWidget(this);
    pnlLongoPrazo->setObjectName("pnlLongoPrazo");
    pnlLongoPrazo->setAutoFillBackground(true);
    pnlLongoPrazo->setGeometry(84, 296, 240, 22);
    ckbLongoPrazo = checkBox(pnlLongoPrazo, "ckbLongoPrazo", QStringLiteral("Longo Prazo Acima de "), 0, 2);
    edtLongoPrazo = new TNumEdit(pnlLongoPrazo);
    edtLongoPrazo->setObjectName("edtLongoPrazo");
    // The day field follows the check box's measured width, so it stays beside the caption in any
    // font.
    edtLongoPrazo->setGeometry(ckbLongoPrazo->width() + 2, 0, 50, 21);
    edtLongoPrazo->setAlignment(Qt::AlignRight);
    edtLongoPrazo->setDecimals(0);
    edtLongoPrazo->setShowSeparator(true);
    lblDias = label(pnlLongoPrazo, "lblDias", QStringLiteral("dias"), ckbLongoPrazo->width() + 56, 3);

    gbOpcao = groupBox(this, "gbOpcao", QStringLiteral("Opção"), 385, 62);
    rdgOpcaoFiltro = new QButtonGroup(this);
    auto* sintetico = new QRadioButton(QStringLiteral("Sintético"), gbOpcao);
    sintetico->move(16, 26);
    sintetico->adjustSize();
    auto* analitico = new QRadioButton(QStringLiteral("Analítico"), gbOpcao);
    analitico->move(110, 26);
    analitico->adjustSize();
    rdgOpcaoFiltro->addButton(sintetico, 0);
    rdgOpcaoFiltro->addButton(analitico, 1);
    // Analytic is the design-time default; FormShow switches to synthetic after the signals are
    // bound.
    setItemIndex(rdgOpcaoFiltro, 1);
    cmbOpcaoFiltro = new QComboBox(gbOpcao);
    cmbOpcaoFiltro->setObjectName("cmbOpcaoFiltro");
    cmbOpcaoFiltro->setGeometry(220, 24, 300, 21);
    cmbOpcaoFiltro->addItems(gruposFiltro());
    // No group is selected at first (-1). ppRelatorioBeforePrint then opens no analytic detail
    // block.
    cmbOpcaoFiltro->setCurrentIndex(-1);

    gbOrdenar = groupBox(this, "gbOrdenar", QStringLiteral("Ordernar por"), 455, 62);
    cmbOrdenar = new QComboBox(gbOrdenar);
    cmbOrdenar->setObjectName("cmbOrdenar");
    cmbOrdenar->setGeometry(16, 24, 348, 21);
    cmbOrdenar->addItem(QStringLiteral("Nenhum"));
    cmbOrdenar->setCurrentIndex(0);

    // Events are bound once the design-time values are in place, as the form resource does.
    auto on = [this](QObject* sender, auto handler) {
        // Builds a slot that calls the given member handler with its control as sender, inside
        // Application::guard.
        return [this, sender, handler] { Application::guard(sender, [&] { (this->*handler)(sender); }); };
    };
    // idToggled fires for the button turned off and for the one turned on; filtering on checked
    // runs the handler once per change.
    connect(rdgValorizacao, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) Application::guard(rdgValorizacao, [this] { rdgValorizacaoEstoqueProdutoAcabadoPropertiesChange(rdgValorizacao); });
    });
    connect(rdgOpcaoFiltro, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) Application::guard(rdgOpcaoFiltro, [this] { rdgOpcaoFiltroPropertiesChange(rdgOpcaoFiltro); });
    });
    connect(ckbLongoPrazo, &QCheckBox::toggled, this, on(ckbLongoPrazo, &TF_RResultadoFinanceiro::ckbLongoPrazoClick));
    connect(ckbContasPagar, &QCheckBox::toggled, this, on(ckbContasPagar, &TF_RResultadoFinanceiro::ckbContasPagarClick));
    connect(ckbContasReceber, &QCheckBox::toggled, this, on(ckbContasReceber, &TF_RResultadoFinanceiro::ckbContasReceberClick));
    connect(cb_ClassificacaoX, &QCheckBox::toggled, this, on(cb_ClassificacaoX, &TF_RResultadoFinanceiro::cb_ClassificacaoXClick));
    connect(cb_ClassificacaoY, &QCheckBox::toggled, this, on(cb_ClassificacaoY, &TF_RResultadoFinanceiro::cb_ClassificacaoYClick));
    connect(cb_ClassificacaoZ, &QCheckBox::toggled, this, on(cb_ClassificacaoZ, &TF_RResultadoFinanceiro::cb_ClassificacaoZClick));
    connect(chkEstoqueMateriais, &QCheckBox::toggled, this, on(chkEstoqueMateriais, &TF_RResultadoFinanceiro::chkEstoqueMateriaisClick));
    connect(chkImprimirSaldoIgualZero, &QCheckBox::toggled, this,
            on(chkImprimirSaldoIgualZero, &TF_RResultadoFinanceiro::chkEstoqueMateriaisClick));
    connect(cmbOpcaoFiltro, &QComboBox::currentIndexChanged, this, on(cmbOpcaoFiltro, &TF_RResultadoFinanceiro::cmbOpcaoFiltroChange));
    // Leaving the group combo also rebuilds the ordering list, and leaving the price-table field
    // looks up the typed table number.
    setExitHandler(cmbOpcaoFiltro, [this] { cmbOpcaoFiltroChange(cmbOpcaoFiltro); });
    setExitHandler(edtTabelaPreco, [this] { edtTabelaPrecoExit(edtTabelaPreco); });
    // edtTabelaPrecoKeyDown needs no filter on the edit: with key preview the form
    // already sees every key of its controls (a second filter would run it twice).
}

int TF_RResultadoFinanceiro::valorizacao() const { return itemIndex(rdgValorizacao); }
int TF_RResultadoFinanceiro::opcao() const { return itemIndex(rdgOpcaoFiltro); }
void TF_RResultadoFinanceiro::setValorizacao(int index) { setItemIndex(rdgValorizacao, index); }
void TF_RResultadoFinanceiro::setOpcao(int index) { setItemIndex(rdgOpcaoFiltro, index); }

void TF_RResultadoFinanceiro::setSaida(Saida saida, const QString& arquivo) {
    saida_ = saida;
    arquivo_ = arquivo;
}

void TF_RResultadoFinanceiro::FormShow(QObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    // Clears any price table chosen in an earlier use of the form.
    SequencialTabelaPreco = 0;
    qryEmpresa->close();
    // Reopened on each show so the company list reflects the database at that time.
    qryEmpresa->open();
    cmbEmpresa->setKeyValue(DatabaseRoutines::EmpresaAtual().value());
    edtDataBase->setDate(DatabaseRoutines::DataHoraServidor());
    // Applies the enabled or disabled state that matches the long-term check box's current value.
    ckbLongoPrazoClick(ckbLongoPrazo);
    // Going from analytic to synthetic fires rdgOpcaoFiltroPropertiesChange, which hides the group
    // and ordering controls and sets height 490. No signal fires when the option is already
    // synthetic.
    setOpcao(0);
    chkEstoqueMateriais->setChecked(true);
    // Writes IN clause 1 from the ticked classifications, so it holds them before the first
    // request.
    GravaClassificacaoXYZ();
}

// ----- long-term options

void TF_RResultadoFinanceiro::ckbLongoPrazoClick(QObject*) {
    // Blocks the two account boxes' signals, so the checks set here do not run their at-least-one
    // rules.
    const QSignalBlocker pagar(ckbContasPagar), receber(ckbContasReceber);
    if (ckbLongoPrazo->isChecked()) {
        edtLongoPrazo->setEnabled(true);
        ckbContasPagar->setEnabled(true);
        ckbContasReceber->setEnabled(true);
        ckbContasPagar->setChecked(true);
        ckbContasReceber->setChecked(true);
    } else {
        // Turning long term off resets the days to 0 and clears both account types.
        edtLongoPrazo->setText(QStringLiteral("0"));
        edtLongoPrazo->setEnabled(false);
        ckbContasPagar->setChecked(false);
        ckbContasReceber->setChecked(false);
        ckbContasPagar->setEnabled(false);
        ckbContasReceber->setEnabled(false);
    }
}

void TF_RResultadoFinanceiro::ckbContasPagarClick(QObject*) {
    // While long term is on, at least one of the two stays ticked. Unticking payables while
    // receivables is already unticked ticks receivables again.
    if (ckbLongoPrazo->isChecked() && !ckbContasPagar->isChecked() && !ckbContasReceber->isChecked())
        ckbContasReceber->setChecked(true);
}

void TF_RResultadoFinanceiro::ckbContasReceberClick(QObject*) {
    if (ckbLongoPrazo->isChecked() && !ckbContasPagar->isChecked() && !ckbContasReceber->isChecked())
        ckbContasPagar->setChecked(true);
}

// ----- stock valuation and price table

void TF_RResultadoFinanceiro::rdgValorizacaoEstoqueProdutoAcabadoPropertiesChange(QObject*) {
    // Only "Tabela Preço Estoque" (id 2) uses a price table. Any other valuation hides the panel
    // and clears the chosen table, so 0 is sent as TABELA_PRECO_ESTOQUE.
    if (valorizacao() == 2) {
        pnlTabelaDePreco->setVisible(true);
        edtTabelaPreco->setEnabled(true);
        btnTabelaPreco->setEnabled(true);
        edtTabelaPreco->setFocus();
    } else {
        pnlTabelaDePreco->setVisible(false);
        edtTabelaPreco->setEnabled(false);
        btnTabelaPreco->setEnabled(false);
        txtTabelaPreco->setText(QString());
        edtTabelaPreco->clear();
        SequencialTabelaPreco = 0;
    }
}

void TF_RResultadoFinanceiro::edtTabelaPrecoKeyDown(QObject*, int key) {
    // F3 in the table field opens the same lookup as the "..." button.
    if (key == Qt::Key_F3) static_cast<korva::app::SpeedButton*>(btnTabelaPreco)->click();
}

void TF_RResultadoFinanceiro::btnTabelaPrecoClick(QObject* Sender) {
    // Also reached by F3, so it does nothing while the valuation does not use a price table.
    if (!btnTabelaPreco->isEnabled()) return;
    edtTabelaPreco->setFocus();
    const double empresa = cmbEmpresa->currentRowValue(QStringLiteral("CODIGO_EMPRESA")).toDouble();
    QString sql = QStringLiteral("SELECT /*PRG#9144*/ ROWID, NUMERO_TABELA \"Número Tabela\", DESCRICAO \"Descrição\"");
    // Company 0 lists tables of every company and adds a company column; a positive code restricts
    // the list to that company.
    if (empresa == 0) sql += QStringLiteral(", CODIGO_EMPRESA \"Código Empresa\"");
    sql += QStringLiteral("  FROM KORVA_VEN.TABELA_PRECO") + QStringLiteral(" WHERE CANCELADO = 0");
    if (empresa > 0) sql += QStringLiteral("   AND CODIGO_EMPRESA = ") + QString::number(qint64(empresa));
    const QVariant picked = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString());
    // A null pick, such as cancelling the lookup, leaves the current table unchanged.
    if (picked.isNull()) return;
    edtTabelaPreco->clear();
    // The picked value is held here only until edtTabelaPrecoExit, given this sender, reads the
    // table back by ROWID and replaces it with the sequence number.
    SequencialTabelaPreco = picked;
    edtTabelaPrecoExit(Sender);
}

void TF_RResultadoFinanceiro::edtTabelaPrecoExit(QObject* Sender) {
    korva::data::TempQuery q;
    QStringList sql{QStringLiteral("SELECT /*PRG#9144*/ TP.NUMERO_TABELA, TP.SEQUENCIAL_TABELA_PRECO, TP.DESCRICAO"),
                    QStringLiteral("  FROM KORVA_VEN.TABELA_PRECO TP"), QStringLiteral(" WHERE TP.CANCELADO = 0")};
    // From the button the table is fetched by the picked ROWID. Otherwise it is fetched by the
    // number typed and the company.
    if (Sender == btnTabelaPreco) {
        sql << QStringLiteral("   AND TP.ROWID = :ROWID");
        q->setSql(sql);
        q->paramByName("ROWID").setAsString(SequencialTabelaPreco.toString());
    } else {
        sql << QStringLiteral("   AND TP.NUMERO_TABELA = :NUMERO_TABELA")
            << QStringLiteral("   AND TP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, TP.CODIGO_EMPRESA, :CODIGO_EMPRESA)");
        q->setSql(sql);
        q->paramByName("NUMERO_TABELA").setAsString(edtTabelaPreco->text());
        q->paramByName("CODIGO_EMPRESA").setAsFloat(cmbEmpresa->currentRowValue(QStringLiteral("CODIGO_EMPRESA")).toDouble());
    }
    q->open();
    // When no table matches, the sequence goes back to 0 and the description is cleared; the typed
    // number stays in the field.
    if (!q->eof()) {
        edtTabelaPreco->setText(q->fieldByName("NUMERO_TABELA").asString());
        SequencialTabelaPreco = q->fieldByName("SEQUENCIAL_TABELA_PRECO").asFloat();
        txtTabelaPreco->setText(q->fieldByName("DESCRICAO").asString());
    } else {
        SequencialTabelaPreco = 0;
        txtTabelaPreco->setText(QString());
    }
}

// ----- option, group and ordering

void TF_RResultadoFinanceiro::rdgOpcaoFiltroPropertiesChange(QObject*) {
    // Analytic shows the group and ordering controls and grows the form by the ordering box's
    // height; synthetic hides them and returns to height 490. A value of -1 changes nothing.
    if (opcao() == 1) {
        cmbOpcaoFiltro->setVisible(true);
        gbOrdenar->setVisible(true);
        setFixedHeight(height() + gbOrdenar->height());
        update();
        // Refills the ordering list for whatever group is already selected.
        cmbOpcaoFiltroChange(cmbOpcaoFiltro);
    } else if (opcao() == 0) {
        cmbOpcaoFiltro->setVisible(false);
        gbOrdenar->setVisible(false);
        setFixedHeight(490);
        update();
    }
}

void TF_RResultadoFinanceiro::cmbOpcaoFiltroChange(QObject*) {
    cmbOrdenar->clear();
    cmbOrdenar->addItems(listaOrdenacao(cmbOpcaoFiltro->currentIndex()));
    // An empty list (no group, or index -1) leaves no ordering selected, so ORDEM is sent as -1.
    cmbOrdenar->setCurrentIndex(cmbOrdenar->count() > 0 ? 0 : -1);
}

// ----- material classification

void TF_RResultadoFinanceiro::chkEstoqueMateriaisClick(QObject*) {
    const bool on = chkEstoqueMateriais->isChecked();
    gb_EstoqueMaterial->setEnabled(on);
    for (QCheckBox* box : {cb_ClassificacaoX, cb_ClassificacaoY, cb_ClassificacaoZ}) box->setEnabled(on);
}

void TF_RResultadoFinanceiro::classificacaoClick(QCheckBox*, QCheckBox* ticksInstead) {
    // Keeps at least one classification ticked. Unticking X last ticks Z, Y ticks X, and Z ticks
    // Y. That tick runs the other box's handler, which writes the clause again.
    if (!cb_ClassificacaoX->isChecked() && !cb_ClassificacaoY->isChecked() && !cb_ClassificacaoZ->isChecked())
        ticksInstead->setChecked(true);
    GravaClassificacaoXYZ();
}

void TF_RResultadoFinanceiro::cb_ClassificacaoXClick(QObject*) { classificacaoClick(cb_ClassificacaoX, cb_ClassificacaoZ); }
void TF_RResultadoFinanceiro::cb_ClassificacaoYClick(QObject*) { classificacaoClick(cb_ClassificacaoY, cb_ClassificacaoX); }
void TF_RResultadoFinanceiro::cb_ClassificacaoZClick(QObject*) { classificacaoClick(cb_ClassificacaoZ, cb_ClassificacaoY); }

void TF_RResultadoFinanceiro::GravaClassificacaoXYZ() {
    // Z's signals are blocked, so forcing it on does not run cb_ClassificacaoZClick again.
    if (!cb_ClassificacaoX->isChecked() && !cb_ClassificacaoY->isChecked() && !cb_ClassificacaoZ->isChecked()) {
        const QSignalBlocker block(cb_ClassificacaoZ);
        cb_ClassificacaoZ->setChecked(true);
    }
    // Clause 1 is cleared first, then one entry is written per ticked letter; the unticked slots
    // of classificacoes_ stay empty strings.
    DatabaseRoutines::ApagaClausulaIn(1);
    classificacoes_ = {cb_ClassificacaoX->isChecked() ? QStringLiteral("X") : QString(),
                       cb_ClassificacaoY->isChecked() ? QStringLiteral("Y") : QString(),
                       cb_ClassificacaoZ->isChecked() ? QStringLiteral("Z") : QString()};
    for (const QString& letra : classificacoes_)
        if (!letra.isEmpty()) DatabaseRoutines::GravaClausulaIn(1, Variant::string(letra));
}

// ----- the request

void TF_RResultadoFinanceiro::B_VisualizaClick(QObject* Sender) {
    // The base handler runs first. Each warn below throws, so later lines run only with a date
    // present.
    TF_Print_Form5::B_VisualizaClick(Sender);
    const std::optional<double> data = edtDataBase->date();
    if (!data) warn(QStringLiteral("Atenção: É necessário informar a Data Base. Por favor verifique."));
    if (ckbLongoPrazo->isChecked() && !(edtLongoPrazo->Value() > 0))
        warn(QStringLiteral("Atenção: Os Dias informados para Longo Prazo deverá ser maior que zero (0). Por Favor verifique."));
    // Index 6 is "Estoque Materiais", whose analytic detail needs the materials stock included.
    if (opcao() == 1 && cmbOpcaoFiltro->currentIndex() == 6 && !chkEstoqueMateriais->isChecked())
        warn(QStringLiteral("Atenção: Para a opção Analítico e Estoque de Materiais, é necessario que o grupo \"Estoque Materiais\" "
                            "esteja marcado. Por favor verifique."));

    // The summary and its detail read one state of the database, whatever
    // other sessions write while the run lasts.
    const korva::data::ReadSnapshot snapshot(qryRelatorio->databaseName());
    // Closed first, so the open below runs again with the new parameters and fires
    // qryRelatorioAfterOpen.
    qryRelatorio->close();
    const QVariant empresa = cmbEmpresa->keyValue();
    auto& codigo = qryRelatorio->paramByName("CODIGO_EMPRESA");
    // No company selected clears the parameter instead of sending 0.
    if (empresa.isNull()) codigo.clear();
    else codigo.setAsFloat(empresa.toDouble());
    // The date is truncated to the day, matching how OleDate dates are compared elsewhere.
    qryRelatorio->paramByName("DATA_BASE").setAsDate(korva::app::OleDate::truncDay(*data));
    qryRelatorio->paramByName("LONGO_PRAZO").setAsFloat(ckbLongoPrazo->isChecked() ? 1 : 0);
    qryRelatorio->paramByName("LONGO_PRAZO_TITULO_PAGAR").setAsFloat(ckbContasPagar->isChecked() ? 1 : 0);
    qryRelatorio->paramByName("LONGO_PRAZO_TITULO_RECEBER").setAsFloat(ckbContasReceber->isChecked() ? 1 : 0);
    qryRelatorio->paramByName("DIAS_LONGO_PRAZO").setAsFloat(edtLongoPrazo->Value());
    qryRelatorio->paramByName("CUSTO").setAsFloat(valorizacao());
    qryRelatorio->paramByName("TABELA_PRECO_ESTOQUE").setAsFloat(SequencialTabelaPreco.toDouble());
    qryRelatorio->paramByName("P_MATERIAIS").setAsFloat(chkEstoqueMateriais->isChecked() ? 1 : 0);
    // Runs inside the snapshot, which lasts until this method returns and so also covers the
    // detail queries opened while printing.
    qryRelatorio->open();

    // The report's CHX/CHY/CHZ check boxes mirror the classification ticks, whatever the materials
    // option.
    const std::pair<const char*, QCheckBox*> marcas[] = {{"CHX", cb_ClassificacaoX}, {"CHY", cb_ClassificacaoY}, {"CHZ", cb_ClassificacaoZ}};
    for (const auto& [name, box] : marcas)
        ppRelatorio->element<korva::reporting::CheckBox>(QString::fromLatin1(name)).setChecked(box->isChecked());

    switch (saida_) {
    // With the default output, the preview button shows the report on screen and any other sender
    // prints it.
    case Saida::Padrao:
        if (Sender == B_Visualiza) {
            ppRelatorio->setDeviceType(korva::reporting::DeviceType::Screen);
            Preview(Sender, *ppRelatorio);
        } else {
            ppRelatorio->setDeviceType(korva::reporting::DeviceType::Printer);
            Print(Sender, *ppRelatorio);
        }
        break;
    case Saida::Pdf:
        // PDF output goes to the file set by setSaida without a print dialog. Saida::Nenhuma only
        // runs the query.
        ppRelatorio->setDeviceType(korva::reporting::DeviceType::Pdf);
        ppRelatorio->setTextFileName(arquivo_);
        ppRelatorio->setShowPrintDialog(false);
        ppRelatorio->print();
        break;
    case Saida::Nenhuma: break;
    }
}

// The comparison and the reconciliation are offered in the preview only: the form
// keeps its controls, and the next request prints the report as designed.
void TF_RResultadoFinanceiro::PreviewAbrindo(TF_Preview& preview, korva::reporting::Report& Report) {
    // Only this form's report gets the extra actions; the identity check ignores other reports.
    if (&Report == ppRelatorio) ResultadoFinanceiroPreviewAcoes::adiciona(*this, preview);
}

void TF_RResultadoFinanceiro::PreviewFechado(korva::reporting::Report& Report) {
    if (&Report == ppRelatorio) ResultadoFinanceiroPreviewAcoes::remove(*this);
}

void TF_RResultadoFinanceiro::qryRelatorioAfterOpen() {
    // Without long term the long-term block is not opened; ppRelatorioBeforePrint also hides
    // ppSubReport1.
    if (!ckbLongoPrazo->isChecked()) return;
    qrySubRelatorio->close();
    // Values and types are copied from the summary's parameters, so a cleared company stays
    // cleared here.
    for (const char* name : {"CODIGO_EMPRESA", "DATA_BASE", "LONGO_PRAZO", "LONGO_PRAZO_TITULO_PAGAR", "LONGO_PRAZO_TITULO_RECEBER",
                             "DIAS_LONGO_PRAZO"}) {
        const korva::data::Param& from = qryRelatorio->paramByName(QString::fromLatin1(name));
        qrySubRelatorio->paramByName(QString::fromLatin1(name)).setValue(from.value(), from.type());
    }
    // Carries the summary's available balance from its current row into the long-term block.
    qrySubRelatorio->paramByName("VALOR_TRANSPORTADO").setAsFloat(qryRelatorio->fieldByName("SALDO_DISPONIBILIDADE").asFloat());
    qrySubRelatorio->open();
}

void TF_RResultadoFinanceiro::openDetail(Query* query, bool withStockParams) {
    // Date and company come from the summary query, so this must run after B_VisualizaClick has
    // bound them.
    const korva::data::Param& data = qryRelatorio->paramByName("DATA_BASE");
    const korva::data::Param& empresa = qryRelatorio->paramByName("CODIGO_EMPRESA");
    query->paramByName("DATA_BASE").setValue(data.value(), data.type());
    query->paramByName("CODIGO_EMPRESA").setValue(empresa.value(), empresa.type());
    query->paramByName("INDICE_FILTRO").setAsFloat(cmbOpcaoFiltro->currentIndex());
    query->paramByName("ORDEM").setAsFloat(cmbOrdenar->currentIndex());
    // Only the stock block (group 2) takes the valuation, price-table and zero-balance parameters.
    if (withStockParams) {
        query->paramByName("CUSTO").setAsFloat(valorizacao());
        query->paramByName("TABELA_PRECO_ESTOQUE").setAsFloat(SequencialTabelaPreco.toDouble());
        query->paramByName("IMPRIME_SALDO_ZERO").setAsInteger(chkImprimirSaldoIgualZero->isChecked() ? 1 : 0);
    }
    query->open();
    // Records which detail query is open for this print run.
    detail_ = query;
}

void TF_RResultadoFinanceiro::ppRelatorioBeforePrint() {
    using namespace korva::reporting;
    const auto& fs = korva::app::FormatSettings::library();
    auto caption = [this](const char* name, const QString& text) {
        ppRelatorio->element<Label>(QString::fromLatin1(name)).setCaption(text);
    };
    auto check = [this](const char* name, bool on) { ppRelatorio->element<CheckBox>(QString::fromLatin1(name)).setChecked(on); };

    const QVariant codigo = cmbEmpresa->currentRowValue(QStringLiteral("CODIGO_EMPRESA"));
    // The company shows as "code - name"; with no code the caption starts with " - ".
    caption("ppEmpresa", (codigo.isNull() ? QString() : fs.floatToStr(codigo.toDouble())) + QStringLiteral(" - ") +
                             cmbEmpresa->currentRowValue(QStringLiteral("RAZAO_SOCIAL")).toString());
    caption("ppData", edtDataBase->text());
    caption("ppPrazo", fs.number(edtLongoPrazo->Value(), edtLongoPrazo->Decimals()) + QStringLiteral(" dias"));
    caption("ppOrdenado", cmbOrdenar->currentText());
    check("ckContasPagar", ckbContasPagar->isChecked());
    check("ckContasReceber", ckbContasReceber->isChecked());
    check("ckImprimirSaldoIgualZero", chkImprimirSaldoIgualZero->isChecked());
    const bool materiais = chkEstoqueMateriais->isChecked();
    // Classification ticks print only when materials stock is included.
    check("chkX", materiais && cb_ClassificacaoX->isChecked());
    check("chkY", materiais && cb_ClassificacaoY->isChecked());
    check("chkZ", materiais && cb_ClassificacaoZ->isChecked());
    static const QStringList valorizacoes{"Custo Produto", "Custo Médio Ponderado", "Tabela Preço Estoque", "Última Entrada"};
    // value() gives an empty caption for -1, when no valuation is checked.
    caption("ppValorizacao", valorizacoes.value(valorizacao()));
    caption("ppOpcao", opcao() == 0 ? QStringLiteral("Sintético") : opcao() == 1 ? QStringLiteral("Analítico") : QString());
    // Shown only with long term, which is when qryRelatorioAfterOpen opened its query.
    ppRelatorio->element<SubReport>(QStringLiteral("ppSubReport1")).setVisible(ckbLongoPrazo->isChecked());

    auto& logo = ppRelatorio->element<Image>(QStringLiteral("ppImgLogo"));
    if (const std::unique_ptr<QImage> picture = DatabaseRoutines::LogotipoEmpresa()) logo.setPicture(*picture);
    else logo.clear();

    // The detail block: at most one query is opened per print run.
    const std::pair<const char*, Query*> blocks[] = {{"ppSubRelatorioGrupo1", qrySubRelatorioGrupo1},
                                                     {"ppSubRelatorioGrupo2", qrySubRelatorioGrupo2},
                                                     {"ppSubRelatorioGrupo3", qrySubRelatorioGrupo3},
                                                     {"ppSubRelatorioGrupo4", qrySubRelatorioGrupo4}};
    // All four blocks are hidden and closed first, so a block left from the previous run never
    // prints.
    for (const auto& [name, query] : blocks) {
        ppRelatorio->element<SubReport>(QString::fromLatin1(name)).setVisible(false);
        query->close();
    }
    detail_ = nullptr;
    auto show = [this](const char* name) { ppRelatorio->element<SubReport>(QString::fromLatin1(name)).setVisible(true); };
    // Synthetic, and any option other than analytic, always uses group 4 with just the company and
    // date.
    if (opcao() != 1) {
        qrySubRelatorioGrupo4->paramByName("codigo_empresa").setValue(qryRelatorio->paramByName("CODIGO_EMPRESA").value(),
                                                                     qryRelatorio->paramByName("CODIGO_EMPRESA").type());
        qrySubRelatorioGrupo4->paramByName("data").setValue(qryRelatorio->paramByName("DATA_BASE").value(),
                                                           qryRelatorio->paramByName("DATA_BASE").type());
        qrySubRelatorioGrupo4->open();
        detail_ = qrySubRelatorioGrupo4;
        show("ppSubRelatorioGrupo4");
    } else {
        // Compared as unsigned: no selection (-1) falls in none of the ranges.
        const unsigned g = unsigned(cmbOpcaoFiltro->currentIndex());
        // 0–1 (cash, banks) use group 3. 2–4 and 7–11 (documents) use group 1. 5–6 (stock) use
        // group 2, labelled by product line or warehouse.
        if (g < 2) {
            openDetail(qrySubRelatorioGrupo3, false);
            show("ppSubRelatorioGrupo3");
        } else if ((g >= 2 && g <= 4) || (g >= 7 && g <= 11)) {
            openDetail(qrySubRelatorioGrupo1, false);
            show("ppSubRelatorioGrupo1");
        } else if (g == 5 || g == 6) {
            openDetail(qrySubRelatorioGrupo2, true);
            caption("ppLblLinha", g == 5 ? QStringLiteral("Linha") : QStringLiteral("Almoxarifado"));
            show("ppSubRelatorioGrupo2");
        }
    }

    // The classification label and boxes print only when materials stock is included.
    for (const char* name : {"ppLblClassificacao", "CHX", "CHY", "CHZ", "ppLblCHX", "ppLblCHY", "ppLblCHZ"})
        ppRelatorio->findElement(QString::fromLatin1(name))->setVisible(materiais);
    check("CKMateriais", materiais);
}

// Key preview brings every key of the application here once; the edit's own keys run its KeyDown handler.
bool TF_RResultadoFinanceiro::eventFilter(QObject* watched, QEvent* event) {
    // Key presses on the price-table field go to its KeyDown handler; every event is still passed
    // to the base filter and its result returned.
    if (watched == edtTabelaPreco && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        Application::guard(edtTabelaPreco, [&] { edtTabelaPrecoKeyDown(edtTabelaPreco, key); });
    }
    return TF_Print_Form5::eventFilter(watched, event);
}

}  // namespace fin080
