/*
 * Reconciles a detail block's amounts with the summary's figure for the same group, and prints the
 * result under that block. doFormulario reads the open detail query and the form's summary and
 * long-term rows. concilia sums the amounts and names the rule that accounts for the difference,
 * and mostra fills the block's reconciliation region; imprime joins these steps for printing. The
 * queries' cursors are rewound to their first rows after reading, so this must run after the
 * print-time step has opened them and before the blocks print.
 */
#include "src/report/ResultadoFinanceiroConciliacao.h"

#include "platform/app/FormatSettings.h"
#include "platform/data/ExactSum.h"
#include "platform/data/Query.h"
#include "platform/reporting/Label.h"
#include "platform/reporting/Region.h"
#include "platform/reporting/Report.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>

namespace fin080 {
namespace {

constexpr double kCent = 0.005;  // below half a cent two amounts print alike

// The part of an amount below the cent, as truncating it to two decimals drops it.
double belowTheCent(double v) {
    // The 1e-7 nudge away from zero stops a product that falls just short of a whole number from
    // losing a cent. In binary, 0.29 * 100 is 28.999999999999996, which with the nudge truncates
    // to 29, not 28, so 0.29 leaves nothing below the cent.
    const double cents = std::trunc(v * 100 + (v >= 0 ? 1e-7 : -1e-7));
    return v - cents / 100;
}

}  // namespace

const char* ResultadoFinanceiroConciliacao::campoResumo(int grupo) {
    // The order follows the form's analytic filter options, since doFormulario passes
    // cmbOpcaoFiltro's index: index 2 is the receivables column, and 7 and 8 are the two supplier
    // columns.
    static const char* const campos[] = {"SALDO_CAIXA",
                                         "SALDO_BANCO",
                                         "SALDO_TITULO_RECEBER",
                                         "SALDO_CHEQUE_PRE",
                                         "SALDO_ADIANTAMENTO_FORNECEDOR",
                                         "SALDO_ESTOQUE_PRODUTO",
                                         "SALDO_ESTOQUE_MATERIAL",
                                         "SALDO_FORNECEDOR_MP",
                                         "SALDO_FORNECEDOR_DIVERSOS",
                                         "SALDO_CHEQUE_COMPENSAR",
                                         "SALDO_ADIANTAMENTO_CLIENTE",
                                         "SALDO_CREDITO_CLASSIFICAR"};
    return grupo >= 0 && grupo < 12 ? campos[grupo] : nullptr;
}

ResultadoFinanceiroConciliacao::Resultado ResultadoFinanceiroConciliacao::concilia(const QString& bloco,
                                                                                   const std::vector<double>& valores,
                                                                                   double resumo, std::optional<double> longoPrazo) {
    // Exact sums keep the adding of many titles from producing rounding of its own that could pass
    // for a difference; truncado gathers what the summary's per-title truncation drops. Example:
    // titles 100.456 and 200.789 total 301.245, and the summary's 100.45 + 200.78 is 301.23. The
    // difference of 0.015 equals the dropped 0.006 + 0.009, so the reason given is truncation.
    korva::data::ExactSum total, truncado;
    for (double v : valores) {
        total.add(v);
        truncado.add(belowTheCent(v));
    }
    Resultado r;
    r.bloco = bloco;
    r.totalDetalhe = total.value();
    r.valorResumo = resumo;
    r.diferenca = r.totalDetalhe - resumo;
    if (std::abs(r.diferenca) < kCent) return r;

    const double truncamento = truncado.value();
    const double corte = longoPrazo.value_or(0);
    const QString porTruncamento = QStringLiteral("o resumo trunca cada título no centavo e o detalhe não");
    const QString porCorte = QStringLiteral("corte de longo prazo: os títulos após o limite estão no bloco Longo Prazo");
    // The rules are tried in order: the long-term cut alone, then cut plus truncation, then the
    // cut within a cent per title, then truncation alone. A cut under half a cent is left out, so
    // a zero long-term figure is never named as the reason.
    if (longoPrazo && std::abs(corte) >= kCent) {
        if (std::abs(r.diferenca - corte) < kCent) {
            r.motivo = porCorte;
            return r;
        }
        if (std::abs(r.diferenca - corte - truncamento) < kCent) {
            r.motivo = porCorte + QStringLiteral("; ") + porTruncamento;
            return r;
        }
        // The long-term block sums the titles after the limit as they are, the list
        // truncates each: less than a cent a title apart.
        if (std::abs(r.diferenca - corte) < 0.01 * double(valores.size())) {
            r.motivo = porCorte + QStringLiteral(" (somados sem truncar no centavo)");
            return r;
        }
    }
    if (std::abs(r.diferenca - truncamento) < kCent) {
        r.motivo = porTruncamento;
        return r;
    }
    r.semRegra = true;
    r.motivo = QStringLiteral("diferença sem regra conhecida");
    return r;
}

std::optional<ResultadoFinanceiroConciliacao::Resultado> ResultadoFinanceiroConciliacao::doFormulario(TF_RResultadoFinanceiro& f) {
    korva::data::Query* detalhe = f.detalheAberto();
    // The notes block (group 4) has no amounts, and a missing or closed query has nothing to sum,
    // so both give no result.
    if (!detalhe || detalhe == f.qrySubRelatorioGrupo4 || !detalhe->active()) return std::nullopt;
    const int grupo = f.cmbOpcaoFiltro->currentIndex();
    const char* campo = campoResumo(grupo);
    if (!campo) return std::nullopt;
    // This is each detail block's amount column, the same one its layout totals.
    const QString valor = detalhe == f.qrySubRelatorioGrupo1   ? QStringLiteral("VALOR")
                          : detalhe == f.qrySubRelatorioGrupo2 ? QStringLiteral("SALDO_ESTOQUE_PRODUTO")
                                                               : QStringLiteral("SALDO_BANCO");
    std::vector<double> valores;
    for (detalhe->first(); !detalhe->eof(); detalhe->next()) valores.push_back(detalhe->fieldByName(valor).asFloat());
    detalhe->first();  // the block prints from its first row
    f.qryRelatorio->first();
    const double resumo = f.qryRelatorio->fieldByName(QLatin1String(campo)).asFloat();
    // The long-term block holds what the summary cuts off: receivables and suppliers.
    std::optional<double> longoPrazo;
    // Only the receivables column (2) and the two supplier columns (7 and 8) have a long-term
    // counterpart, and only when that kind of title was requested.
    const bool receber = grupo == 2 && f.ckbContasReceber->isChecked();
    const bool pagar = (grupo == 7 || grupo == 8) && f.ckbContasPagar->isChecked();
    if (f.ckbLongoPrazo->isChecked() && (receber || pagar) && f.qrySubRelatorio->active()) {
        f.qrySubRelatorio->first();
        longoPrazo = f.qrySubRelatorio->fieldByName(QLatin1String(campo)).asFloat();
    }
    return concilia(f.cmbOpcaoFiltro->currentText(), valores, resumo, longoPrazo);
}

void ResultadoFinanceiroConciliacao::mostra(korva::reporting::Report& ppRelatorio, int bloco, const Resultado* r) {
    using korva::reporting::Label;
    const QString n = QString::number(bloco);
    auto& regiao = ppRelatorio.element<korva::reporting::Region>(QStringLiteral("ppRegionConciliacao") + n);
    regiao.setVisible(r != nullptr);
    if (!r) return;
    const auto& fs = korva::app::FormatSettings::library();
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    ppRelatorio.element<Label>(QStringLiteral("ppLblConciliacaoResumo") + n)
        .setCaption(QStringLiteral("Resumo (%1): %2").arg(r->bloco, fs.formatFloat(money, r->valorResumo)));
    ppRelatorio.element<Label>(QStringLiteral("ppLblConciliacaoDiferenca") + n)
        .setCaption(QStringLiteral("Diferença: %1").arg(fs.formatFloat(money, r->diferenca)));
    auto& motivo = ppRelatorio.element<Label>(QStringLiteral("ppLblConciliacaoMotivo") + n);
    // A result with no motive (no difference) prints an empty line; a flagged one prints its
    // motive in red.
    motivo.setCaption(r->motivo.isEmpty() ? QString() : (r->semRegra ? QStringLiteral("Atenção: ") : QStringLiteral("Motivo: ")) + r->motivo);
    motivo.setColor(r->semRegra ? QColor(190, 0, 0) : QColor(Qt::black));
}

std::optional<ResultadoFinanceiroConciliacao::Resultado> ResultadoFinanceiroConciliacao::imprime(TF_RResultadoFinanceiro& f) {
    const korva::data::Query* detalhe = f.detalheAberto();
    const korva::data::Query* blocos[] = {f.qrySubRelatorioGrupo1, f.qrySubRelatorioGrupo2, f.qrySubRelatorioGrupo3};
    const auto r = doFormulario(f);
    // Only the block whose query is the open detail shows the result; with no result, all three
    // blocks are hidden.
    for (int b = 0; b < 3; ++b) mostra(*f.ppRelatorio, b + 1, r && blocos[b] == detalhe ? &*r : nullptr);
    return r;
}

QJsonObject ResultadoFinanceiroConciliacao::json(const Resultado& r) {
    return QJsonObject{{"block", r.bloco},
                       {"detailTotal", r.totalDetalhe},
                       {"summaryFigure", r.valorResumo},
                       {"difference", r.diferenca},
                       {"reason", r.motivo},
                       {"flagged", r.semRegra}};
}

}  // namespace fin080
