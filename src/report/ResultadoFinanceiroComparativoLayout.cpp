/*
 * Lays out the comparative as a report of its own, appended to the financial report. The
 * constructor turns a ResultadoFinanceiroComparativo into two in-memory tables, the balances per
 * date and the last date's variation against each earlier one, split into blocks of four date
 * columns. It then builds a header, a chart, the two tables as subreports and a footer. anexa
 * registers a print step that computes the data from the form's position query, builds this layout
 * and sets its report as the form report's appendix.
 */
#include "src/report/ResultadoFinanceiroComparativoLayout.h"

#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"
#include "platform/reporting/Chart.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Line.h"
#include "platform/reporting/SubReport.h"
#include "platform/reporting/SystemVariable.h"
#include "platform/data/Query.h"
#include "src/report/ResultadoFinanceiroComparativo.h"
#include "src/report/TF_RResultadoFinanceiro.h"

namespace fin080 {
namespace {

using namespace korva::reporting;

constexpr double kWidth = 197.3;
constexpr int kPorBloco = 4;                                 // date columns of one block
// Right edges at which each of the four columns is right-aligned, in both the header and the
// detail.
constexpr double kColunas[kPorBloco] = {95.0, 129.0, 163.0, 197.0};  // right edges
// Negative amounts print in parentheses.
const QString kMoney = QStringLiteral("#,0.00;(#,0.00)");

QString data(double d, const char* format = "dd/mm/yyyy") {
    return korva::app::FormatSettings::library().formatDateTime(QLatin1String(format), d);
}

// Ten text fields: block title, caption, then a title and a value per column, T1/V1 to T4/V4. Both
// pipelines share this shape, and tabela reads these names.
std::vector<MemoryPipeline::Field> campos() {
    std::vector<MemoryPipeline::Field> f = {{"BLOCO", FieldType::Text}, {"ROTULO", FieldType::Text}};
    for (int c = 1; c <= kPorBloco; ++c) {
        f.push_back({QStringLiteral("T%1").arg(c), FieldType::Text});
        f.push_back({QStringLiteral("V%1").arg(c), FieldType::Text});
    }
    return f;
}

// One row per caption and block of four columns; `celula(linha, coluna)` gives the text.
void preenche(MemoryPipeline& p, const QString& titulo, const QStringList& titulos,
              const std::function<QString(size_t, int)>& celula) {
    const auto& linhas = ResultadoFinanceiroComparativo::linhas();
    // Rounds up: 13 dates give (13+3)/4 = 4 blocks, the last with one filled column and three
    // empty ones; no titles give no rows.
    const int blocos = (int(titulos.size()) + kPorBloco - 1) / kPorBloco;
    for (int b = 0; b < blocos; ++b) {
        // The block title is the group's key, so numbering it "(2 de 4)" keeps consecutive blocks
        // apart when there are several.
        const QString bloco = blocos > 1 ? QStringLiteral("%1 (%2 de %3)").arg(titulo).arg(b + 1).arg(blocos) : titulo;
        for (size_t l = 0; l < linhas.size(); ++l) {
            QVariantList row{bloco, linhas[l].rotulo};
            for (int c = 0; c < kPorBloco; ++c) {
                const int coluna = b * kPorBloco + c;
                // Every row repeats its block's column titles because the group header prints T1
                // to T4 from the data. Columns past the last title stay empty.
                row << (coluna < titulos.size() ? titulos[coluna] : QString())
                    << (coluna < titulos.size() ? celula(l, coluna) : QString());
            }
            p.addRow(row);
        }
    }
}

// A table of blocks: the block's title and the dates over its columns (repeated on
// a page that continues it), one line per caption.
SubReport& tabela(Band& band, const QString& nome, double top, Pipeline& pipeline) {
    SubReport& sub = band.add<SubReport>(nome, 0, top, kWidth);
    Report& r = sub.report();
    r.setPipeline(&pipeline);
    // A header starts each block; reprinting it keeps the dates above a block that continues on a
    // new page.
    Group& g = r.addGroup(QStringLiteral("BLOCO"));
    g.setReprintOnNewPage(true);
    Band& cabecalho = g.header();
    cabecalho.setHeight(11);
    cabecalho.add<DBText>(nome + QStringLiteral("Bloco"), QStringLiteral("BLOCO"), Place::at(0, 1), reportFont(10, Bold | Italic));
    for (int c = 0; c < kPorBloco; ++c)
        cabecalho.add<DBText>(nome + QStringLiteral("T%1").arg(c + 1), QStringLiteral("T%1").arg(c + 1), Place::rightTo(kColunas[c], 6.2),
                              reportFont(8, Bold));
    cabecalho.add<Line>(nome + QStringLiteral("Linha"), Line::horizontal(0, 10.4, kWidth));
    Band& detalhe = r.detail();
    detalhe.setHeight(4.2);
    detalhe.add<DBText>(nome + QStringLiteral("Rotulo"), QStringLiteral("ROTULO"), Place::at(1.3, 0.3), reportFont(8));
    for (int c = 0; c < kPorBloco; ++c)
        detalhe.add<DBText>(nome + QStringLiteral("V%1").arg(c + 1), QStringLiteral("V%1").arg(c + 1), Place::rightTo(kColunas[c], 0.3),
                            reportFont(8));
    // The group footer only leaves a gap after each block.
    g.footer().setHeight(4);
    return sub;
}

}  // namespace

ResultadoFinanceiroComparativoLayout::ResultadoFinanceiroComparativoLayout(const ResultadoFinanceiroComparativo& dados,
                                                                         const QString& empresa, const QString& usuario)
    : valores_(campos()), variacoes_(campos()), report_(std::make_unique<Report>()) {
    const auto& fs = korva::app::FormatSettings::library();
    const auto& colunas = dados.colunas();
    const auto& linhas = ResultadoFinanceiroComparativo::linhas();
    QStringList datas, anteriores;
    for (const auto& c : colunas) datas << data(c.data);
    // anteriores is every date but the last, the report's own. datas.first() and datas.last()
    // below need at least one column, which calcula and deJson each provide.
    anteriores = datas.mid(0, datas.size() - 1);

    preenche(valores_, QStringLiteral("Saldos nas datas"), datas,
             [&](size_t l, int c) { return fs.formatFloat(kMoney, colunas[size_t(c)].valores[l]); });
    // Each cell is the amount, then the percent with its sign in parentheses, or a dash when the
    // earlier value counts as zero (see percentual).
    preenche(variacoes_, QStringLiteral("Variação em %1 sobre cada data").arg(datas.last()), anteriores, [&](size_t l, int c) {
        const auto pct = dados.percentual(l, size_t(c));
        return fs.formatFloat(QStringLiteral("#,0.00;-#,0.00"), dados.variacao(l, size_t(c))) + QStringLiteral(" (") +
               (pct ? fs.formatFloat(QStringLiteral("+0.0;-0.0;0.0"), *pct) + u'%' : QStringLiteral("—")) + u')';
    });

    Report& r = *report_;
    r.setPageSize(QSizeF(210, 297));
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    r.setDocumentName(QStringLiteral("Comparativo"));

    Band& header = r.header();
    header.setHeight(21);
    header.add<Label>(QStringLiteral("ppLblComparativo"), QStringLiteral("Comparativo"), Place::rightTo(193.4, 2), reportFont(14, Bold));
    header.add<Label>(QStringLiteral("ppLblComparativoRelatorio"), QStringLiteral("Resultado Financeiro"), Place::at(0, 2.5),
                      reportFont(10, Bold | Italic));
    header.add<Label>(QStringLiteral("ppLblComparativoEmpresa"), QStringLiteral("Empresa: ") + empresa, Place::at(0, 9), reportFont(8, Italic));
    // The count includes the report's own date.
    header.add<Label>(QStringLiteral("ppLblComparativoDatas"),
                      QStringLiteral("Datas: %1 a %2 (%3 datas)").arg(datas.first(), datas.last()).arg(datas.size()), Place::at(0, 13),
                      reportFont(8, Italic));
    header.add<Line>(QStringLiteral("ppLineComparativo"), Line::horizontal(0, 19.5, 197.4));

    Band& title = r.title();
    title.setHeight(94);
    title.add<Label>(QStringLiteral("ppLblEvolucao"), QStringLiteral("Evolução"), Place::at(0, 1), reportFont(10, Bold | Italic));
    auto& chart = title.add<Chart>(QStringLiteral("ppChartComparativo"), QRectF(0, 7, kWidth, 85), reportFont(7));
    QStringList categorias;
    for (const auto& c : colunas) categorias << data(c.data, "dd/mm/yy");
    chart.setCategories(categorias);
    // Finds the row by its field name, so the chart follows linhas() wherever the figure sits,
    // then takes it across all columns, oldest first.
    auto serie = [&](const char* campo) {
        std::vector<double> v;
        size_t linha = 0;
        while (linha < linhas.size() && qstrcmp(linhas[linha].campo, campo) != 0) ++linha;
        for (const auto& c : colunas) v.push_back(c.valores[linha]);
        return v;
    };
    chart.setBars({{QStringLiteral("Ativo"), QColor(70, 110, 170), serie("SALDO_ATIVO")},
                   {QStringLiteral("Passivo"), QColor(200, 120, 60), serie("SALDO_PASSIVO")}});
    chart.setLine({QStringLiteral("Disponibilidade"), QColor(30, 140, 60), serie("SALDO_DISPONIBILIDADE")});

    Band& summary = r.summary();
    // Growing lets both tables fit however many blocks they have.
    summary.setGrowsWithContent(true);
    SubReport& valores = tabela(summary, QStringLiteral("ppSubComparativoValores"), 2, valores_);
    // With only the report's date there is nothing to compare, so the variation table is left out;
    // otherwise it is placed relative to the balances table so it follows it.
    if (!anteriores.isEmpty()) {
        SubReport& variacoes = tabela(summary, QStringLiteral("ppSubComparativoVariacao"), 4, variacoes_);
        variacoes.setShiftRelativeTo(&valores);
    }

    Band& footer = r.footer();
    footer.setHeight(4.8);
    const QFont font = reportFont(8, Bold);
    footer.add<Line>(QStringLiteral("ppLineRodapeComparativo"), Line::horizontal(0, 0, 202.9));
    footer.add<Label>(QStringLiteral("ppLblTalvorenComparativo"), QStringLiteral("TALVOREN Software"), Place::at(0.5, 1.1), font);
    footer.add<Label>(QStringLiteral("ppLblUsuarioComparativo"), QStringLiteral("Usuário:"), Place::at(53.2, 1.1), font);
    footer.add<Label>(QStringLiteral("ppUsuarioComparativo"), usuario, Place::at(67.2, 1.1), font);
    footer.add<Label>(QStringLiteral("ppLblEmissaoComparativo"), QStringLiteral("Emissão:"), Place::at(121.4, 1.1), font);
    footer.add<SystemVariable>(QStringLiteral("ppSysEmissaoComparativo"), SystemVariable::PrintDateTime, Place::at(136.3, 1.1), font,
                               QStringLiteral("dd/mm/yyyy hh:nn"));
    footer.add<Label>(QStringLiteral("ppLblPaginaComparativo"), QStringLiteral("Página:"), Place::at(181.8, 1.1), font);
    footer.add<SystemVariable>(QStringLiteral("ppSysPaginaComparativo"), SystemVariable::PageNumber, Place::at(194.5, 1.1), font);
    // The reprint label is created with no text and hidden.
    auto& reprint = footer.add<Label>(QStringLiteral("ppLblReimpressaoComparativo"), QString(), Place::rightTo(119.9, 1.4),
                                      reportFont(7, Italic));
    reprint.setVisible(false);
}

ResultadoFinanceiroComparativoLayout::~ResultadoFinanceiroComparativoLayout() = default;

void ResultadoFinanceiroComparativoLayout::anexa(TF_RResultadoFinanceiro& form, std::vector<double> datas, Calculado calculado) {
    Report& report = *form.ppRelatorio;
    // Clearing the appendix first stops the report pointing at a layout owned by the step about to
    // be replaced. An empty date list sets an empty step, removing the comparative.
    report.setAppendix(nullptr);
    if (datas.empty()) {
        report.setPrintStep(QStringLiteral("comparativo"), {});
        return;
    }
    // The step owns the pages it appends: they live as long as it is set.
    auto anexo = std::make_shared<std::unique_ptr<ResultadoFinanceiroComparativoLayout>>();
    // The form is captured by reference, so it must outlive the step.
    report.setPrintStep(QStringLiteral("comparativo"), [&form, datas = std::move(datas), calculado = std::move(calculado), anexo] {
        Report& r = *form.ppRelatorio;
        // Cleared before *anexo replaces the previous layout, so the appendix does not point at a
        // destroyed report.
        r.setAppendix(nullptr);
        // Runs on each print with the report's opened position query. Exceptions from calcula (too
        // many dates, a date not before the base) leave the step with the appendix cleared.
        const auto dados = ResultadoFinanceiroComparativo::calcula(*form.qryRelatorio, datas);
        // The user is read from the first row of the report's query.
        form.qryRelatorio->first();
        const QString usuario = form.qryRelatorio->fieldByName(QStringLiteral("P_USUARIO")).asString();
        *anexo = std::make_unique<ResultadoFinanceiroComparativoLayout>(dados, r.element<Label>(QStringLiteral("ppEmpresa")).caption(),
                                                                        usuario);
        // Set only once the layout is fully built.
        r.setAppendix(&(*anexo)->relatorio());
        // calculado is optional and receives the same data the pages show.
        if (calculado) calculado(dados);
    });
}

}  // namespace fin080
