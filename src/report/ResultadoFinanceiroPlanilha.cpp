/*
 * Writes the financial result report to a spreadsheet file from what the print run left in the
 * form: the report's label captions and check boxes, the position queries and the visible detail
 * subreport. escreve picks the last visible group subreport and the form's open detail query, then
 * creates a workbook with a summary sheet and, only when both exist, a second sheet for the
 * detail. The summary sheet is filled in order by cabecalho, posicao, optionally longoPrazo, and
 * notas when no group block is shown. detalhe then copies the subreport's columns row by row.
 * Folha holds the current row, so each helper appends below the one before.
 */
#include "src/report/ResultadoFinanceiroPlanilha.h"

#include "platform/data/ExactSum.h"
#include "platform/data/Query.h"
#include "platform/reporting/CheckBox.h"
#include "platform/reporting/DBCalc.h"
#include "platform/reporting/DBText.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/SubReport.h"
#include "platform/spreadsheet/Workbook.h"
#include "src/forms/DateEdit.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QCheckBox>
#include <QComboBox>

#include <span>
#include <vector>

namespace fin080 {
namespace {

using korva::data::Field;
using korva::data::Query;
using korva::reporting::Report;
using korva::spreadsheet::CellStyle;
using korva::spreadsheet::Worksheet;

// Spreadsheet styles: bold text, amounts with two decimals, bold amounts for totals, and dates.
const CellStyle kNegrito{QString(), true};
const CellStyle kValor{QStringLiteral("#,##0.00"), false};
const CellStyle kTotal{QStringLiteral("#,##0.00"), true};
const CellStyle kData{QStringLiteral("dd/mm/yyyy"), false};

// One line of a position table: the printed caption, its amount and the field of its long-term mark.
struct Linha {
    // Caption for column 0, as UTF-8.
    const char* legenda;
    // Query field read as a float into column 1.
    const char* campo;
    // When set, this field's text goes in column 2; otherwise column 2 stays empty, except on the
    // stock products line, which gets "**".
    const char* marca = nullptr;
    // Total rows are bold in both the caption and the amount.
    bool total = false;
};

// The position table as it prints, assets then liabilities, with the totals.
const Linha kAtivo[] = {
    {"Caixa", "SALDO_CAIXA"},
    {"Bancos", "SALDO_BANCO"},
    {"Títulos a Receber", "SALDO_TITULO_RECEBER", "CHK_LONGO_PRAZO_TITULO_RECEBER"},
    {"Cheques a Receber", "SALDO_CHEQUE_PRE"},
    {"Adiantamento Fornecedores", "SALDO_ADIANTAMENTO_FORNECEDOR"},
    {"Estoque Produtos", "SALDO_ESTOQUE_PRODUTO"},
    {"Estoque Materiais", "SALDO_ESTOQUE_MATERIAL"},
    {"Estoques", "SALDO_ESTOQUES"},
    {"Total Ativo", "SALDO_ATIVO", nullptr, true},
};
// Both supplier lines show the same payable long-term mark.
const Linha kPassivo[] = {
    {"Fornecedores MP", "SALDO_FORNECEDOR_MP", "CHK_LONGO_PRAZO_TITULO_PAGAR"},
    {"Fornecedores Diversos", "SALDO_FORNECEDOR_DIVERSOS", "CHK_LONGO_PRAZO_TITULO_PAGAR"},
    {"Cheques a Compensar", "SALDO_CHEQUE_COMPENSAR"},
    {"Adiantamento Clientes", "SALDO_ADIANTAMENTO_CLIENTE"},
    {"Credito a Classificar", "SALDO_CREDITO_CLASSIFICAR"},
    {"Total Passivo", "SALDO_PASSIVO", nullptr, true},
};
// Long-term lines read the same field names, but from the subreport query.
const Linha kAtivoLongo[] = {
    {"Disponibilidade", "SALDO_DISPONIBILIDADE"},
    {"Títulos a Receber", "SALDO_TITULO_RECEBER", "CHK_LONGO_PRAZO_TITULO_RECEBER"},
    {"Total Ativo", "SALDO_ATIVO", nullptr, true},
};
const Linha kPassivoLongo[] = {
    {"Fornecedores MP", "SALDO_FORNECEDOR_MP", "CHK_LONGO_PRAZO_TITULO_PAGAR"},
    {"Fornecedores Diversos", "SALDO_FORNECEDOR_DIVERSOS", "CHK_LONGO_PRAZO_TITULO_PAGAR"},
    {"Total Passivo", "SALDO_PASSIVO", nullptr, true},
};

// A sheet written top to bottom.
class Folha {
public:
    // Writing starts at row 0; nothing moves down until pula is called.
    explicit Folha(Worksheet& sheet) : sheet_(sheet) {}
    int linha() const { return linha_; }
    void pula() { ++linha_; }
    void texto(int coluna, const QString& t, const CellStyle& estilo = {}) {
        // Empty text writes nothing, so the cell stays blank.
        if (!t.isEmpty()) sheet_.writeText(linha_, coluna, t, estilo);
    }
    void valor(int coluna, double v, const CellStyle& estilo = kValor) { sheet_.writeNumber(linha_, coluna, v, estilo); }
    void data(int coluna, double d) { sheet_.writeDateTime(linha_, coluna, d, kData); }
    Worksheet& sheet() { return sheet_; }

private:
    Worksheet& sheet_;
    int linha_ = 0;
};

// The captions carry accented characters, so they are read as UTF-8, not Latin-1.
QString legenda(const char* utf8) { return QString::fromUtf8(utf8); }

// Reads the caption the print step left on the named label.
QString caption(const Report& r, const char* name) { return r.element<korva::reporting::Label>(QLatin1String(name)).caption(); }
bool marcado(const Report& r, const char* name) { return r.element<korva::reporting::CheckBox>(QLatin1String(name)).checked(); }
QString simNao(bool on) { return on ? QStringLiteral("Sim") : QStringLiteral("Não"); }

// Joins the checked letters, e.g. only x and z checked gives "X, Z"; none checked gives an empty
// string, which texto then skips.
QString letras(const Report& r, const char* x, const char* y, const char* z) {
    QStringList l;
    if (marcado(r, x)) l << QStringLiteral("X");
    if (marcado(r, y)) l << QStringLiteral("Y");
    if (marcado(r, z)) l << QStringLiteral("Z");
    return l.join(QStringLiteral(", "));
}

// Row 0 holds the title and the report code; one blank row follows, then one row per option with
// the label in column 0 and the value in column 1.
void cabecalho(Folha& f, TF_RResultadoFinanceiro& form) {
    const Report& r = *form.ppRelatorio;
    f.texto(0, QStringLiteral("Resultado Financeiro"), kNegrito);
    f.texto(2, QStringLiteral("FIN080"), kNegrito);
    f.pula();
    f.pula();
    auto opcao = [&f](const char* nome, const QString& valor) {
        f.texto(0, legenda(nome));
        f.texto(1, valor);
        f.pula();
    };
    opcao("Empresa:", caption(r, "ppEmpresa"));
    f.texto(0, QStringLiteral("Data:"));
    // Without a date, the row keeps only its "Data:" label.
    if (const std::optional<double> base = form.edtDataBase->date()) f.data(1, *base);
    f.pula();
    opcao("Valorização:", caption(r, "ppValorizacao"));
    opcao("Classificação:", letras(r, "chkX", "chkY", "chkZ"));
    opcao("Prazo acima de:", caption(r, "ppPrazo"));
    opcao("Opção:", caption(r, "ppOpcao"));
    opcao("Ordenado por:", caption(r, "ppOrdenado"));
    opcao("Imprimir Saldo Igual a Zero", simNao(marcado(r, "ckImprimirSaldoIgualZero")));
    opcao("Estoque de Materiais", simNao(marcado(r, "CKMateriais")));
    opcao("Contas a Pagar", simNao(marcado(r, "ckContasPagar")));
    opcao("Contas a Receber", simNao(marcado(r, "ckContasReceber")));
}

// Writes a bold title row, then one row per Linha, in table order.
void linhas(Folha& f, Query& q, const char* titulo, std::span<const Linha> lista) {
    f.texto(0, legenda(titulo), kNegrito);
    f.pula();
    for (const Linha& l : lista) {
        f.texto(0, legenda(l.legenda), l.total ? kNegrito : CellStyle{});
        f.valor(1, q.fieldByName(QLatin1String(l.campo)).asFloat(), l.total ? kTotal : kValor);
        if (l.marca) f.texto(2, q.fieldByName(QLatin1String(l.marca)).asString());
        else if (QLatin1String(l.campo) == QLatin1String("SALDO_ESTOQUE_PRODUTO")) f.texto(2, QStringLiteral("**"));
        f.pula();
    }
}

// A block of the summary: its title and description, assets, liabilities and the balance.
void bloco(Folha& f, Query& q, const QString& titulo, std::span<const Linha> ativo, std::span<const Linha> passivo,
           const QString& saldo, const char* campoSaldo) {
    // Every value comes from the query's first row; this moves the query's cursor there.
    q.first();
    f.pula();
    f.texto(0, titulo, kNegrito);
    f.texto(1, q.fieldByName(QStringLiteral("DESCRICAO_DISPONILIDADE")).asString());
    f.pula();
    linhas(f, q, "Ativo", ativo);
    linhas(f, q, "Passivo", passivo);
    f.texto(0, saldo, kNegrito);
    f.valor(1, q.fieldByName(QLatin1String(campoSaldo)).asFloat(), kTotal);
    f.pula();
}

// Summary block from qryRelatorio, then the stock valuation line.
void posicao(Folha& f, TF_RResultadoFinanceiro& form) {
    Query& q = *form.qryRelatorio;
    bloco(f, q, QStringLiteral("Disponibilidade"), kAtivo, kPassivo, QStringLiteral("Saldo Disponível"), "SALDO_DISPONIBILIDADE");
    f.pula();
    f.texto(0, QStringLiteral("** Estoques valorizado por:"));
    f.texto(1, q.fieldByName(QStringLiteral("DESCRICAO_VALORIZACAO_ESTOQUE")).asString());
    f.pula();
    const Report& r = *form.ppRelatorio;
    // The classification row is written only when the print step left that label visible.
    if (r.findElement(QStringLiteral("ppLblClassificacao"))->visible()) {
        f.texto(0, QStringLiteral("*** Estoques por Classificação:"));
        // These are the position band's check boxes, not the header's chkX/chkY/chkZ.
        f.texto(1, letras(r, "CHX", "CHY", "CHZ"));
        f.pula();
    }
}

// Same layout as the position block, read from qrySubRelatorio with the long-term tables and
// balance.
void longoPrazo(Folha& f, TF_RResultadoFinanceiro& form) {
    bloco(f, *form.qrySubRelatorio, QStringLiteral("Longo Prazo"), kAtivoLongo, kPassivoLongo,
          QStringLiteral("Saldo Disponível Longo Prazo"), "SALDO_DISPONIBILIDADE_LONGO");
}

// Only the first row is read; an empty query, or both notes blank after trimming, writes nothing
// at all.
void notas(Folha& f, Query& q) {
    q.first();
    if (q.eof()) return;
    QStringList textos;
    for (const char* campo : {"RETORNO_OP", "RETORNO_NOTA_ENTRADA"}) {
        const QString t = q.fieldByName(QLatin1String(campo)).asString().trimmed();
        if (!t.isEmpty()) textos << t;
    }
    if (textos.isEmpty()) return;
    // A blank row, a bold title, then one row per non-empty note.
    f.pula();
    f.texto(0, QStringLiteral("Observações"), kNegrito);
    f.pula();
    for (const QString& t : std::as_const(textos)) {
        f.texto(0, t);
        f.pula();
    }
}

// A column of a detail block: its printed title, field and display format.
struct Coluna {
    // Header caption in the same position, or empty when there are fewer captions than columns.
    QString titulo;
    // Field name looked up on the detail query for each row.
    QString campo;
    // Display format from the subreport; it decides between date, number and plain value.
    QString formato;
};

// The block's columns as the print run left them (the stock block's line title changes).
std::vector<Coluna> colunas(const korva::reporting::SubReport& bloco, QString* total) {
    const Report& r = bloco.report();
    QStringList titulos;
    for (const auto& e : r.groups().front()->header().elements().items())
        if (const auto* label = dynamic_cast<const korva::reporting::Label*>(e.get())) titulos << label->caption();
    std::vector<Coluna> lista;
    for (const auto& e : r.detail().elements().items())
        if (const auto* text = dynamic_cast<const korva::reporting::DBText*>(e.get()))
            lista.push_back({titulos.value(int(lista.size())), text->field(), text->displayFormat()});
    for (const auto& e : r.groups().front()->footer().elements().items())
        if (const auto* calc = dynamic_cast<const korva::reporting::DBCalc*>(e.get())) *total = calc->field();
    return lista;
}

// A format with no '.' has no decimals, e.g. "#,0" gives "#,##0"; "#,0.00" gives two decimals.
CellStyle estiloNumero(const QString& formato, bool negrito = false) {
    // The printed masks without their negative section: "#,0.000;-#,0.000" is "#,##0.000".
    const int decimais = formato.section(u';', 0, 0).section(u'.', 1).size();
    return {decimais > 0 ? QStringLiteral("#,##0.") + QString(decimais, u'0') : QStringLiteral("#,##0"), negrito};
}

// Row 0 holds the column titles; each query record then gets one row.
void detalhe(Worksheet& sheet, const korva::reporting::SubReport& bloco, Query& q) {
    QString campoTotal;
    const std::vector<Coluna> lista = colunas(bloco, &campoTotal);
    Folha f(sheet);
    for (int c = 0; c < int(lista.size()); ++c) f.texto(c, lista[size_t(c)].titulo, kNegrito);
    f.pula();
    korva::data::ExactSum total;  // as the database would add the amounts
    int totalColuna = -1;
    for (q.first(); !q.eof(); q.next()) {
        for (int c = 0; c < int(lista.size()); ++c) {
            const Coluna& col = lista[size_t(c)];
            const Field& field = q.fieldByName(col.campo);
            // Counted before the null check, so every record adds its asFloat value to the total.
            if (col.campo == campoTotal) {
                total.add(field.asFloat());
                totalColuna = c;
            }
            if (field.isNull()) continue;
            // A format containing "yyyy" makes a date cell. Any other format makes a number with
            // that format's decimals. With no format, integer and double values are written as
            // unformatted numbers and anything else as text.
            if (col.formato.contains(QLatin1String("yyyy"))) f.data(c, field.asDateTime());
            else if (!col.formato.isEmpty()) f.valor(c, field.asFloat(), estiloNumero(col.formato));
            else if (const QVariant v = field.value(); v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
                f.valor(c, v.toDouble(), CellStyle{});
            else f.texto(c, field.asString());
        }
        f.pula();
    }
    // Index of the last data row; 0 when only the title row was written.
    const int ultima = f.linha() - 1;
    // The total row goes right after the data, and only when there is at least one record and the
    // total field is one of the columns.
    if (ultima >= 1 && totalColuna >= 0) {
        // The block's one group: its total under the amount column, as it prints.
        f.texto(0, QStringLiteral("Total"), kNegrito);
        f.valor(totalColuna, total.value(), estiloNumero(lista[size_t(totalColuna)].formato, true));
    }
    // The filter covers the title row through the last data row and leaves the total row out; with
    // no records it spans the title row only.
    if (!lista.empty()) sheet.setAutoFilter(0, 0, std::max(ultima, 0), int(lista.size()) - 1);
    constexpr double kLargura = 16;
    // Every detail column gets the same width.
    for (int c = 0; c < int(lista.size()); ++c) sheet.setColumnWidth(c, kLargura);
}

}  // namespace

void ResultadoFinanceiroPlanilha::escreve(TF_RResultadoFinanceiro& form, const QString& arquivo) {
    const Report& r = *form.ppRelatorio;
    const korva::reporting::SubReport* bloco = nullptr;
    // When several blocks are visible, the last one in this order wins.
    for (const char* nome : {"ppSubRelatorioGrupo1", "ppSubRelatorioGrupo2", "ppSubRelatorioGrupo3"}) {
        const auto& b = r.element<korva::reporting::SubReport>(QLatin1String(nome));
        if (b.visible()) bloco = &b;
    }
    // May be null; the detail sheet and the notes are skipped when it is.
    Query* detalheQuery = form.detalheAberto();

    korva::spreadsheet::Workbook book;
    // A report's detail fits in memory; the whole sheet is then known when the filter is placed.
    book.setConstantMemory(false);
    book.renameSheet(0, QStringLiteral("Resultado Financeiro"));
    // The second sheet exists only when both are present, so sheetCount() > 1 below guarantees
    // both pointers are non-null.
    if (bloco && detalheQuery) {
        // Named after the block's heading; the group's own name when it has no rows.
        detalheQuery->first();
        // An empty query falls back to the filter combo's text; otherwise the first row's
        // DESCRICAO_FILTRO is used, cleaned by validSheetName.
        const QString titulo = detalheQuery->eof() ? form.cmbOpcaoFiltro->currentText()
                                                   : detalheQuery->fieldByName(QStringLiteral("DESCRICAO_FILTRO")).asString();
        book.addSheet(korva::spreadsheet::Workbook::validSheetName(titulo));
    }
    book.setFileName(arquivo);
    // Called after every sheet is added and the file name is set.
    book.begin();
    {
        Folha f(book.sheet(0));
        cabecalho(f, form);
        posicao(f, form);
        // The long-term block is written only when its option is ticked and its query is open.
        if (form.ckbLongoPrazo->isChecked() && form.qrySubRelatorio->active()) longoPrazo(f, form);
        // Notes go on the summary only when no group block is visible.
        if (!bloco && detalheQuery) notas(f, *detalheQuery);
        // The summary's two columns: captions, then values.
        book.sheet(0).setColumnWidth(0, 30);
        book.sheet(0).setColumnWidth(1, 40);
    }
    // The detail sheet is written after the summary and before saving.
    if (book.sheetCount() > 1) detalhe(book.sheet(1), *bloco, *detalheQuery);
    book.save();
}

}  // namespace fin080
