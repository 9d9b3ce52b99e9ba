/*
 * Builds the financial result report's design in code on an A4 page. It lays out a header with the
 * request's options and a summary band holding the position table and the long-term block. Below
 * those come three detail lists and a notes block as sub-reports, then a footer. The main report's
 * own detail band is empty, so its content lives in the header, summary and footer. Element names
 * are the contract with the form and with saved snapshots, which find elements by name, so
 * renaming one makes reimprime throw on older snapshots. Pipelines come from build's argument, so
 * the same layout prints live queries or recorded ones.
 */
#include "src/report/ResultadoFinanceiroLayout.h"

#include "platform/app/Exception.h"
#include "platform/reporting/CheckBox.h"
#include "platform/reporting/DBCalc.h"
#include "platform/reporting/DBMemo.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Image.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Line.h"
#include "platform/reporting/Region.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Shape.h"
#include "platform/reporting/SubReport.h"
#include "platform/reporting/SystemVariable.h"
#include "platform/reporting/TextMetrics.h"

#include <span>

namespace fin080 {
namespace {

using namespace korva::reporting;

// This is the page width minus both margins set in build: 210 − 2 × 6.35 = 197.3 mm.
constexpr double kWidth = 197.3;       // between the margins of an A4 page
constexpr double kCheckSize = 3.0;     // a check mark's box
constexpr double kCheckCaption = 3.5;  // from a check mark's left edge to its caption
constexpr double kTitleLeft = 1.3;     // titles and footnotes of the position tables

// Position tables show negatives in parentheses; detail lists use a minus sign, as the
// reconciliation notes do.
const QString kMoney = QStringLiteral("#,0.00;(#,0.00)");
const QString kDetailMoney = QStringLiteral("#,0.00;-#,0.00");
const QString kQuantity = QStringLiteral("#,0.000;-#,0.000");

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Texts print from the top of their box; this top centres one line in a box.
double centredTop(double top, double height, const QFont& font) {
    // Example: a 5.0 box with a 3.6 line puts the text 0.7 below the box's top.
    return top + (height - TextMetrics::lineHeight(font)) / 2;
}

// --- page header -------------------------------------------------------------------

// A check mark with its caption after it, in a band or a region.
template <class Container>
void addCheckWithCaption(Container& band, const char* checkName, double left, double top, const char* captionName,
                         const char* caption, const QFont& font) {
    // This works on a band or a region alike; the caption's line is centred on the check box's
    // height.
    band.template add<CheckBox>(text(checkName), QRectF(left, top, kCheckSize, kCheckSize));
    band.template add<Label>(text(captionName), text(caption),
                             Place::at(left + kCheckCaption, centredTop(top, kCheckSize, font)), font);
}

void buildHeader(Band& header) {
    // A design height of 50.5 puts the closing rule at 50.0 just inside it.
    header.setHeight(50.5);
    header.setGrowsWithContent(true);

    header.add<Image>(QStringLiteral("ppImgLogo"), QRectF(0, 0.3, 37.6, 18.3));
    header.add<Label>(QStringLiteral("ppLabel12"), QStringLiteral("Resultado Financeiro"), Place::rightTo(193.4, 11.9),
                      reportFont(14, Bold));
    header.add<Line>(QStringLiteral("ppLineCabecalho1"), Line::horizontal(0, 18.8, 197.4));
    header.add<Line>(QStringLiteral("ppLineCabecalho2"), Line::horizontal(0, 50.0, 197.4));

    // The options of the request: a caption, and the value the form fills in.
    const QFont optionFont = reportFont(8, Italic);
    // Captions end at 20.9 and values start at 22.0, so each pair reads as "Caption: value" across
    // a 1.1 gap.
    struct Option {
        const char* captionName;
        const char* caption;
        const char* valueName;  // null: the classification check marks stand there
        double top;
    };
    static const Option options[] = {
        {"ppCapEmpresa", "Empresa:", "ppEmpresa", 20.4},
        {"ppCapData", "Data:", "ppData", 24.3},
        {"ppCapValorizacao", "Valorização:", "ppValorizacao", 28.6},
        {"ppCapClassificacao", "Classificação:", nullptr, 32.8},
        {"ppCapPrazo", "Prazo acima de:", "ppPrazo", 37.0},
        {"ppCapOpcao", "Opção:", "ppOpcao", 41.3},
        {"ppCapOrdenado", "Ordenado por:", "ppOrdenado", 45.5},
    };
    for (const Option& o : options) {
        header.add<Label>(text(o.captionName), text(o.caption), Place::rightTo(20.9, o.top), optionFont);
        // Value labels start empty; the form fills them before printing, and a snapshot restores
        // their captions.
        if (o.valueName) header.add<Label>(text(o.valueName), QString(), Place::at(22.0, o.top), optionFont);
    }
    const QFont letterFont = reportFont(7, Italic);
    // The classification marks sit on the Classificação row (captions at 32.8, boxes at 32.5) in
    // place of a value label.
    addCheckWithCaption(header, "chkX", 22.0, 32.5, "ppLblX", "X", letterFont);
    addCheckWithCaption(header, "chkY", 30.7, 32.5, "ppLblY", "Y", letterFont);
    addCheckWithCaption(header, "chkZ", 39.7, 32.5, "ppLblZ", "Z", letterFont);

    const QFont flagFont = reportFont(7, Italic);
    // The request's flags print as check marks in the right column, four rows one under another.
    addCheckWithCaption(header, "ckImprimirSaldoIgualZero", 146.8, 20.4, "ppLblImprimirSaldoIgualZero",
                        "Imprimir Saldo Igual a Zero", flagFont);
    addCheckWithCaption(header, "CKMateriais", 146.8, 24.3, "ppLblMateriais", "Estoque de Materiais", flagFont);
    addCheckWithCaption(header, "ckContasPagar", 146.8, 28.3, "ppLblContasPagar", "Contas a Pagar", flagFont);
    addCheckWithCaption(header, "ckContasReceber", 146.8, 32.3, "ppLblContasReceber", "Contas a Receber", flagFont);

    const QFont codeFont = reportFont(9, Bold);
    // The code label spans the grey box's width and is centred in it both ways.
    header.add<Shape>(QStringLiteral("ppShpFIN080"), QRectF(183.1, 45.0, 14.6, 5.0), 0, QColor(215, 215, 215));
    header.add<Label>(QStringLiteral("ppLblFIN080"), QStringLiteral("FIN080"),
                      Place::box(183.1, centredTop(45.0, 5.0, codeFont), 14.6, 0, Align::Center), codeFont);
}

// --- position tables (the summary's and the long-term block's) ---------------------

enum class Side { Assets, Liabilities };

// Column edges of one half of a position table.
struct Columns {
    double captionRight;
    double valueLeft;
    double valueRight;
    double ruleLeft;
    double ruleRight;
};
// The liabilities half is the assets half moved right by kDivider: 51.3 + 98.7 = 150.0, 54.2 +
// 98.7 = 152.9 and 90.2 + 98.7 = 188.9, and the same holds for the rules.
constexpr Columns kAssets{51.3, 54.2, 90.2, 52.1, 92.6};
constexpr Columns kLiabilities{150.0, 152.9, 188.9, 150.8, 191.3};
const Columns& columns(Side side) { return side == Side::Assets ? kAssets : kLiabilities; }

constexpr double kDivider = 98.7;  // the rule between the halves

// One position table: its region and the suffix that keeps its element names apart.
struct Table {
    // The suffix is empty for the summary's table and LP for the long-term one, so the same bases
    // give distinct element names, which lookups by name need.
    Region& region;
    QString suffix;
};

QString name(const Table& t, const char* base) { return text(base) + t.suffix; }

// The title prints in bold italic, with the DESCRICAO_DISPONILIDADE field after it at suffixLeft
// on the same top.
void addTitle(Table& t, const char* caption, double top, double suffixLeft) {
    t.region.add<Label>(name(t, "ppLblTitulo"), text(caption), Place::at(kTitleLeft, top), reportFont(10, Bold | Italic));
    t.region.add<DBText>(name(t, "ppDBDescricaoDisponibilidade"), QStringLiteral("DESCRICAO_DISPONILIDADE"),
                         Place::at(suffixLeft, top), reportFont(10, Italic));
}

// The frame split into halves under their titles, with the grey strip of the
// available balance at its foot (drawn first, under the rules and the amount).
void addFrame(Table& t, double bottom, double stripTop, double stripHeight) {
    // These are the frame's top and the rule under the Ativo and Passivo titles, in the region's
    // coordinates.
    const double top = 7.1;
    const double titleRule = 13.2;
    // The strip is drawn first so that the frame, rules and balance print over it.
    t.region.add<Shape>(name(t, "ppShpFaixa"), QRectF(0, stripTop, kWidth, stripHeight), 0, QColor(240, 240, 240));
    t.region.add<Shape>(name(t, "ppShpQuadro"), QRectF(0, top, kWidth, bottom - top), 0.75);
    t.region.add<Line>(name(t, "ppLineMeio"), Line::vertical(kDivider, top, bottom - top));
    t.region.add<Line>(name(t, "ppLineTitulos"), Line::horizontal(0, titleRule, kWidth));
    const QFont titleFont = reportFont(8, Bold);
    const double titleTop = centredTop(top, titleRule - top, titleFont);
    // Ativo centres at 49.35 in the left half, and Passivo at (98.7 + 197.3) / 2 = 148.0 in the
    // right.
    t.region.add<Label>(name(t, "ppLblAtivo"), QStringLiteral("Ativo"), Place::centredOn(kDivider / 2, titleTop), titleFont);
    t.region.add<Label>(name(t, "ppLblPassivo"), QStringLiteral("Passivo"), Place::centredOn((kDivider + kWidth) / 2, titleTop),
                        titleFont);
}

// Captions right-align on their half's captionRight, 2.9 left of the value box (54.2 − 51.3).
void addCaption(Table& t, const char* base, const char* caption, Side side, double top, const QFont& font = reportFont(10)) {
    t.region.add<Label>(name(t, base), text(caption), Place::rightTo(columns(side).captionRight, top), font);
}

// An amount right-aligned in its value box (narrower for the stock lines).
void addAmount(Table& t, const char* base, const char* field, Side side, double top, const QFont& font = reportFont(10),
               double right = 0) {
    const Columns& c = columns(side);
    // A right of 0 means the half's full value column. The stock lines end at 85.7 instead, a box
    // of 31.5 rather than 36.0.
    const double r = right > 0 ? right : c.valueRight;
    t.region.add<DBText>(name(t, base), text(field), Place::box(c.valueLeft, top, r - c.valueLeft, 0, Align::Right), font,
                         kMoney);
}

// The "*" of an amount cut at the long-term limit.
void addMark(Table& t, const char* base, const char* field, double centre, double top) {
    t.region.add<DBText>(name(t, base), text(field), Place::centredOn(centre, top), reportFont(10));
}

void addTotalRule(Table& t, const char* base, Side side, double top) {
    const Columns& c = columns(side);
    t.region.add<Line>(name(t, base), Line::horizontal(c.ruleLeft, top, c.ruleRight - c.ruleLeft));
}

void buildPosition(Band& summary) {
    // The position table fills the top 90.5 of the summary band, above the long-term block at
    // 92.6.
    Table t{summary.add<Region>(QStringLiteral("ppRegionDisponibilidade"), QRectF(0, 0, kWidth, 90.5)), QString()};
    addTitle(t, "Disponibilidade", 2.4, 28.3);
    addFrame(t, 81.8, 75.9, 5.8);

    const auto A = Side::Assets;
    const auto L = Side::Liabilities;
    // Stock lines print at 9 pt in a box ending at 85.7, which leaves 87.8 free for the ** mark.
    const QFont stockFont = reportFont(9);
    const QFont bold = reportFont(10, Bold);
    const double stockRight = 85.7;

    addCaption(t, "ppLblCaixa", "Caixa", A, 21.2);
    addAmount(t, "ppDBSaldoCaixa", "SALDO_CAIXA", A, 21.2);
    addCaption(t, "ppLblBancos", "Bancos", A, 26.7);
    addAmount(t, "ppDBSaldoBanco", "SALDO_BANCO", A, 26.7);
    addCaption(t, "ppLblTitulosReceber", "Títulos a Receber", A, 32.5);
    addAmount(t, "ppDBSaldoTituloReceber", "SALDO_TITULO_RECEBER", A, 32.5);
    addMark(t, "ppDBChkTituloReceber", "CHK_LONGO_PRAZO_TITULO_RECEBER", 91.3, 32.5);
    addCaption(t, "ppLblChequesReceber", "Cheques a Receber", A, 38.1);
    addAmount(t, "ppDBSaldoChequePre", "SALDO_CHEQUE_PRE", A, 38.1);
    addCaption(t, "ppLblAdiantamentoFornecedores", "Adiantamento Fornecedores", A, 43.4);
    addAmount(t, "ppDBSaldoAdiantamentoFornecedor", "SALDO_ADIANTAMENTO_FORNECEDOR", A, 43.4);
    addCaption(t, "ppLblEstoqueProdutos", "Estoque Produtos", A, 50.5, stockFont);
    addAmount(t, "ppDBSaldoEstoqueProduto", "SALDO_ESTOQUE_PRODUTO", A, 50.5, stockFont, stockRight);
    // The ** ties the product stock figure to the valuation footnote below.
    t.region.add<Label>(QStringLiteral("ppLblValorizacaoMarca"), QStringLiteral("**"), Place::at(87.8, 50.5));
    addCaption(t, "ppLblEstoqueMateriais", "Estoque Materiais", A, 55.0, stockFont);
    addAmount(t, "ppDBSaldoEstoqueMaterial", "SALDO_ESTOQUE_MATERIAL", A, 55.0, stockFont, stockRight);
    addAmount(t, "ppDBSaldoEstoques", "SALDO_ESTOQUES", A, 60.3);
    addTotalRule(t, "ppLineTotalAtivo", A, 68.0);
    addAmount(t, "ppDBSaldoAtivo", "SALDO_ATIVO", A, 69.1, bold);
    addCaption(t, "ppLblEstoques", "Estoques", A, 71.7);

    addCaption(t, "ppLblFornecedoresMP", "Fornecedores MP", L, 21.2);
    addAmount(t, "ppDBSaldoFornecedorMP", "SALDO_FORNECEDOR_MP", L, 21.2);
    addMark(t, "ppDBChkFornecedorMP", "CHK_LONGO_PRAZO_TITULO_PAGAR", 190.2, 21.2);
    addCaption(t, "ppLblFornecedoresDiversos", "Fornecedores Diversos", L, 26.7);
    addAmount(t, "ppDBSaldoFornecedorDiversos", "SALDO_FORNECEDOR_DIVERSOS", L, 26.7);
    addMark(t, "ppDBChkFornecedorDiversos", "CHK_LONGO_PRAZO_TITULO_PAGAR", 190.5, 26.7);
    addCaption(t, "ppLblChequesCompensar", "Cheques a Compensar", L, 32.5);
    addAmount(t, "ppDBSaldoChequeCompensar", "SALDO_CHEQUE_COMPENSAR", L, 32.5);
    addCaption(t, "ppLblAdiantamentoClientes", "Adiantamento Clientes", L, 38.1);
    addAmount(t, "ppDBSaldoAdiantamentoCliente", "SALDO_ADIANTAMENTO_CLIENTE", L, 38.1);
    addCaption(t, "ppLblCreditoClassificar", "Credito a Classificar", L, 43.7);
    addAmount(t, "ppDBSaldoCreditoClassificar", "SALDO_CREDITO_CLASSIFICAR", L, 43.7);
    addTotalRule(t, "ppLineTotalPassivo", L, 68.0);
    addAmount(t, "ppDBSaldoPassivo", "SALDO_PASSIVO", L, 69.1, bold);
    // The available balance lands in the grey strip, which runs from 75.9 to 81.7 under the
    // liabilities half.
    addAmount(t, "ppDBSaldoDisponibilidade", "SALDO_DISPONIBILIDADE", L, 76.7, bold);

    // Footnotes: how the stock is valued, and the classifications of the material stock.
    Region& r = t.region;
    const QFont noteFont = reportFont(8, Italic);
    r.add<Label>(QStringLiteral("ppLblValorizadoPor"), QStringLiteral("** Estoques valorizado por:"), Place::at(kTitleLeft, 82.6),
                 noteFont);
    r.add<DBText>(QStringLiteral("ppDBDescricaoValorizacao"), QStringLiteral("DESCRICAO_VALORIZACAO_ESTOQUE"),
                  Place::at(37.8, 82.6), noteFont);
    r.add<Label>(QStringLiteral("ppLblClassificacao"), QStringLiteral("*** Estoques por Classificação:"),
                 Place::at(kTitleLeft, 86.5), noteFont);
    // The marks sit a little above the caption's line, as in the page header.
    const QFont letterFont = reportFont(7, Bold);
    // The boxes at 86.2 sit 0.3 above the caption's 86.5, as the header's boxes sit above their
    // row.
    addCheckWithCaption(r, "CHX", 47.1, 86.2, "ppLblCHX", "X", letterFont);
    addCheckWithCaption(r, "CHY", 56.4, 86.2, "ppLblCHY", "Y", letterFont);
    addCheckWithCaption(r, "CHZ", 65.9, 86.2, "ppLblCHZ", "Z", letterFont);
}

// The long-term block spans 92.6 to 101.6 in the design, so a detail block placed
// below it follows right after what it printed; its summary band leaves a small gap.
constexpr double kLongTermTop = 92.6;
constexpr double kDetailTop = 101.6;

SubReport& buildLongTerm(Band& summary, Pipeline* pipeline) {
    // Its design height is 101.6 − 92.6 = 9.0. The detail blocks shift relative to this block, so
    // they follow what it printed.
    SubReport& block = summary.add<SubReport>(QStringLiteral("ppSubReport1"), 0, kLongTermTop, kWidth,
                                              kDetailTop - kLongTermTop);
    Report& report = block.report();
    report.setPipeline(pipeline);
    // Title and detail print nothing; the block shows only its summary band, a position table over
    // its pipeline's data.
    report.title().setHeight(0);
    report.detail().setHeight(0);
    report.summary().setHeight(53.0);

    Table t{report.summary().add<Region>(QStringLiteral("ppRegionLongoPrazo"), QRectF(0, 0, kWidth, 53.0)),
            QStringLiteral("LP")};
    addTitle(t, "Longo Prazo", 2.9, 23.5);
    addFrame(t, 50.5, 44.7, 5.8);

    const auto A = Side::Assets;
    const auto L = Side::Liabilities;
    const QFont bold = reportFont(10, Bold);
    addCaption(t, "ppLblDisponibilidade", "Disponibilidade", A, 21.2);
    addAmount(t, "ppDBSaldoDisponibilidade", "SALDO_DISPONIBILIDADE", A, 21.2);
    addCaption(t, "ppLblTitulosReceber", "Títulos a Receber", A, 26.7);
    addAmount(t, "ppDBSaldoTituloReceber", "SALDO_TITULO_RECEBER", A, 26.7);
    addMark(t, "ppDBChkTituloReceber", "CHK_LONGO_PRAZO_TITULO_RECEBER", 91.3, 26.7);
    addTotalRule(t, "ppLineTotalAtivo", A, 35.2);
    addAmount(t, "ppDBSaldoAtivo", "SALDO_ATIVO", A, 36.2, bold);

    addCaption(t, "ppLblFornecedoresMP", "Fornecedores MP", L, 21.2);
    addAmount(t, "ppDBSaldoFornecedorMP", "SALDO_FORNECEDOR_MP", L, 21.2);
    addMark(t, "ppDBChkFornecedorMP", "CHK_LONGO_PRAZO_TITULO_PAGAR", 190.2, 21.2);
    addCaption(t, "ppLblFornecedoresDiversos", "Fornecedores Diversos", L, 26.7);
    addAmount(t, "ppDBSaldoFornecedorDiversos", "SALDO_FORNECEDOR_DIVERSOS", L, 26.7);
    addMark(t, "ppDBChkFornecedorDiversos", "CHK_LONGO_PRAZO_TITULO_PAGAR", 190.2, 26.7);
    addTotalRule(t, "ppLineTotalPassivo", L, 35.2);
    addAmount(t, "ppDBSaldoPassivo", "SALDO_PASSIVO", L, 36.2, bold);
    // In the strip, as the available balance of the position table.
    addAmount(t, "ppDBSaldoDisponibilidadeLongo", "SALDO_DISPONIBILIDADE_LONGO", L, 44.7 + 0.8, bold);
    return block;
}

// --- detail blocks -----------------------------------------------------------------

struct Column {
    const char* titleName;
    const char* title;
    const char* fieldName;
    const char* field;
    Align align;
    double x;  // left edge, or right edge when right-aligned
    double width;
    const QString* format;
};

// The width applies only to left-aligned columns; right-aligned ones end at x.
Place columnPlace(const Column& c, double top) {
    return c.align == Align::Right ? Place::rightTo(c.x, top) : Place::at(c.x, top, c.width);
}

// A list under the heading DESCRICAO_FILTRO with its column titles, one 8 pt line per
// row and the total of its amount column; placed below the long-term block when that
// prints. An empty list prints neither heading nor total.
void buildDetailBlock(Band& summary, const SubReport& longTerm, int number, Pipeline* pipeline,
                      std::span<const Column> cols, const Column& amount) {
    const QString n = QString::number(number);
    SubReport& block = summary.add<SubReport>(QStringLiteral("ppSubRelatorioGrupo") + n, 0, kDetailTop, kWidth);
    // Shifting with the long-term block makes the list start where that block ends instead of at
    // its design top.
    block.setShiftRelativeTo(&longTerm);
    Report& report = block.report();
    report.setPipeline(pipeline);
    // The title is 0.3 high and the summary has no design height; the summary grows only when the
    // reconciliation region shows.
    report.title().setHeight(0.3);
    report.summary().setHeight(0);

    // There is one group per DESCRICAO_FILTRO value, and its header and footer give each filter
    // its heading and total.
    Group& group = report.addGroup(QStringLiteral("DESCRICAO_FILTRO"));
    // A page that continues the list starts with its heading and column titles again.
    group.setReprintOnNewPage(true);
    Band& header = group.header();
    header.setHeight(10.3);
    header.add<DBText>(QStringLiteral("ppDBDescricaoFiltro") + n, QStringLiteral("DESCRICAO_FILTRO"), Place::at(2.4, 0.3),
                       reportFont(10, Bold));
    const QFont font = reportFont(8);
    for (const Column& c : cols) header.add<Label>(text(c.titleName), text(c.title), columnPlace(c, 6.9), font);
    header.add<Line>(QStringLiteral("ppLineCabecalhoGrupo") + n, Line::horizontal(0, 10.1, kWidth));

    Band& detail = report.detail();
    detail.setHeight(3.4);
    for (const Column& c : cols)
        detail.add<DBText>(text(c.fieldName), text(c.field), columnPlace(c, 0), font, c.format ? *c.format : QString());

    Band& footer = group.footer();
    footer.setHeight(5.0);
    const QFont bold = reportFont(8, Bold);
    footer.add<Line>(QStringLiteral("ppLineRodapeGrupo") + n, Line::horizontal(0, 0, kWidth));
    footer.add<Label>(QStringLiteral("ppLblTotalGrupo") + n, QStringLiteral("Total"), Place::rightTo(12.0, 0.8), bold);
    // The total sums the amount column and right-aligns on the same edge, so it lines up under the
    // amounts.
    footer.add<DBCalc>(QStringLiteral("ppDBCalcGrupo") + n, text(amount.field), Place::rightTo(amount.x, 0.8), bold,
                       kDetailMoney);

    // Under the total, when asked for: the summary's figure the list explains and
    // the difference with its reason. Hidden, it takes no room.
    Band& blockSummary = report.summary();
    blockSummary.setGrowsWithContent(true);
    // Names end in the block number 1 to 3, which are the names
    // ResultadoFinanceiroConciliacao::mostra looks up.
    Region& conciliacao = blockSummary.add<Region>(QStringLiteral("ppRegionConciliacao") + n, QRectF(0, 0, kWidth, 9.0));
    conciliacao.setVisible(false);
    const QFont note = reportFont(8, Italic);
    conciliacao.add<Label>(QStringLiteral("ppLblConciliacaoResumo") + n, QString(), Place::at(2.4, 0.5), note);
    // The difference right-aligns on the amount column's edge, under the total.
    conciliacao.add<Label>(QStringLiteral("ppLblConciliacaoDiferenca") + n, QString(), Place::rightTo(amount.x, 0.5), note);
    conciliacao.add<Label>(QStringLiteral("ppLblConciliacaoMotivo") + n, QString(), Place::at(2.4, 4.5), note);
}

void buildDetailBlocks(Band& summary, const SubReport& longTerm, const ResultadoFinanceiroLayout::Pipelines& p) {
    constexpr Align R = Align::Right;
    constexpr Align Lf = Align::Left;
    const QString* none = nullptr;
    const QString date = QStringLiteral("dd/mm/yyyy");

    // The amount argument is each list's last column: documents[4], stock[8] and accounts[5].
    // Their fields VALOR, SALDO_ESTOQUE_PRODUTO and SALDO_BANCO are the ones doFormulario sums for
    // blocks 1, 2 and 3.
    const Column documents[] = {
        {"ppLblDataEmissao", "Data Emissão", "ppDBDataEmissao", "DATA_EMISSAO", R, 28.0, 0, &date},
        {"ppLblCodigo", "Código", "ppDBCodigo", "CODIGO", R, 47.1, 0, none},
        {"ppLblRazaoSocial", "Razão Social", "ppDBRazaoSocial", "RAZAO_SOCIAL", Lf, 49.7, 72.8, none},
        {"ppLblDocumento", "Documento", "ppDBDocumento", "DOCUMENTO", Lf, 129.9, 17.2, none},
        {"ppLblValor", "Valor", "ppDBValor", "VALOR", R, 183.4, 0, &kDetailMoney},
    };
    buildDetailBlock(summary, longTerm, 1, p.grupo1, documents, documents[4]);

    const Column stock[] = {
        {"ppLblGrupo", "Grupo", "ppDBDescricaoGrupo", "DESCRICAO_GRUPO", Lf, 2.1, 19.1, none},
        {"ppLblFamilia", "Família", "ppDBDescricaoFamilia", "DESCRICAO_FAMILIA", Lf, 22.0, 28.6, none},
        {"ppLblLinha", "Linha", "ppDBDescricaoLinha", "DESCRICAO_LINHA", Lf, 51.3, 26.2, none},
        {"ppLblCodigoProduto", "Código", "ppDBCodigoProduto", "CODIGO_PRODUTO", R, 91.0, 0, none},
        {"ppLblDescricaoProduto", "Descrição", "ppDBDescricaoProduto", "DESCRICAO_PRODUTO", Lf, 91.8, 34.7, none},
        {"ppLblUnidade", "Unid.", "ppDBUnidade", "CODIGO_UNIDADE_MEDIDA", Lf, 127.3, 0, none},
        {"ppLblQuantidade", "Qtde", "ppDBQuantidade", "QUANTIDADE", R, 159.3, 0, &kQuantity},
        {"ppLblValorUnitario", "Vlr Unitário", "ppDBValorUnitario", "VALOR_UNITARIO", R, 173.6, 0, &kDetailMoney},
        {"ppLblValorEstoque", "Valor", "ppDBValorEstoque", "SALDO_ESTOQUE_PRODUTO", R, 197.1, 0, &kDetailMoney},
    };
    buildDetailBlock(summary, longTerm, 2, p.grupo2, stock, stock[8]);

    const Column accounts[] = {
        {"ppLblBanco", "Banco", "ppDBCodigoBanco", "CODIGO_BANCO", R, 10.1, 0, none},
        {"ppLblNomeBanco", "Nome", "ppDBNomeBanco", "NOME_BANCO", Lf, 11.4, 44.2, none},
        {"ppLblAgencia", "Agência", "ppDBCodigoAgencia", "CODIGO_AGENCIA", R, 67.5, 0, none},
        {"ppLblNumeroConta", "Número Conta", "ppDBNumeroConta", "NUMERO_CONTA", R, 89.7, 0, none},
        {"ppLblNomeConta", "Nome Conta", "ppDBNomeConta", "NOME", Lf, 94.2, 84.7, none},
        {"ppLblValorConta", "Valor", "ppDBValorConta", "SALDO_BANCO", R, 196.6, 0, &kDetailMoney},
    };
    buildDetailBlock(summary, longTerm, 3, p.grupo3, accounts, accounts[5]);
}

// The notes on open production orders and entry notes. Long texts wrap and push what
// follows; the block goes below the long-term block too, so the two never overlap.
void buildNotes(Band& summary, const SubReport& longTerm, Pipeline* pipeline) {
    SubReport& block = summary.add<SubReport>(QStringLiteral("ppSubRelatorioGrupo4"), 0, kDetailTop, kWidth);
    block.setShiftRelativeTo(&longTerm);
    Report& report = block.report();
    report.setPipeline(pipeline);
    report.title().setHeight(2.9);
    report.summary().setHeight(0);
    Band& detail = report.detail();
    detail.setHeight(20.4);
    // The band grows with the stretched memos.
    detail.setGrowsWithContent(true);
    const QFont font = reportFont(8, Italic);
    auto& ops = detail.add<DBMemo>(QStringLiteral("ppDBMemoRetornoOP"), QStringLiteral("RETORNO_OP"),
                                   Place::at(4.2, 1.3, 189.2, 7.4), font);
    ops.setStretch(true);
    auto& notes = detail.add<DBMemo>(QStringLiteral("ppDBMemoRetornoNotaEntrada"), QStringLiteral("RETORNO_NOTA_ENTRADA"),
                                     Place::at(4.2, 10.1, 189.2, 7.7), font);
    notes.setStretch(true);
    // The entry-note memo moves down as far as the production-order memo stretches, so the two
    // never overlap.
    notes.setShiftRelativeTo(&ops);
}

// --- page footer -------------------------------------------------------------------

void buildFooter(Report& report) {
    Band& footer = report.footer();
    footer.setHeight(4.8);
    const QFont font = reportFont(8, Bold);
    const double top = 1.1;
    footer.add<Line>(QStringLiteral("ppLineRodape"), Line::horizontal(0, 0, 202.9));
    footer.add<Label>(QStringLiteral("ppLblTalvoren"), QStringLiteral("TALVOREN Software"), Place::at(0.5, top), font);
    footer.add<Label>(QStringLiteral("ppLblUsuario"), QStringLiteral("Usuário:"), Place::at(53.2, top), font);
    footer.add<DBText>(QStringLiteral("ppDBUsuario"), QStringLiteral("P_USUARIO"), Place::at(67.2, top), font);
    footer.add<Label>(QStringLiteral("ppLblEmissao"), QStringLiteral("Emissão:"), Place::at(121.4, top), font);
    // This prints the report's print time, which reimprime sets to the original run's.
    footer.add<SystemVariable>(QStringLiteral("ppSysEmissao"), SystemVariable::PrintDateTime, Place::at(136.3, top), font,
                               QStringLiteral("dd/mm/yyyy hh:nn"));
    footer.add<Label>(QStringLiteral("ppLblPagina"), QStringLiteral("Página:"), Place::at(181.8, top), font);
    footer.add<SystemVariable>(QStringLiteral("ppSysPagina"), SystemVariable::PageNumber, Place::at(194.5, top), font);
    // A report printed again from what a run kept says so, and when.
    auto& reprint = footer.add<Label>(QStringLiteral("ppLblReimpressao"), QString(), Place::rightTo(119.9, top + 0.3), reportFont(7, Italic));
    reprint.setVisible(false);
}

}  // namespace

void ResultadoFinanceiroLayout::build(Report& ppRelatorio, const Pipelines& pipelines) {
    // Built twice, every element would print twice.
    if (!ppRelatorio.header().elements().isEmpty() || !ppRelatorio.summary().elements().isEmpty())
        throw korva::app::Exception(QStringLiteral("The report already has a layout"));

    // The page is A4 in millimetres with 6.35 mm margins on every side, which leaves kWidth
    // between them.
    ppRelatorio.setPageSize(QSizeF(210, 297));
    ppRelatorio.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    ppRelatorio.setDocumentName(QStringLiteral("Report"));
    ppRelatorio.setDeviceType(DeviceType::Screen);
    ppRelatorio.setPipeline(pipelines.relatorio);

    buildHeader(ppRelatorio.header());
    ppRelatorio.detail().setHeight(0);

    Band& summary = ppRelatorio.summary();
    summary.setHeight(199.5);
    // The summary carries every table and list, so it grows past its design height of 199.5 with
    // them.
    summary.setGrowsWithContent(true);
    buildPosition(summary);
    // The long-term block is built first, because the detail lists and the notes need it to shift
    // from.
    const SubReport& longTerm = buildLongTerm(summary, pipelines.subRelatorio);
    buildDetailBlocks(summary, longTerm, pipelines);
    buildNotes(summary, longTerm, pipelines.grupo4);

    buildFooter(ppRelatorio);
}

}  // namespace fin080
