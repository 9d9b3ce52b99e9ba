#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace korva::reporting {
class Report;
}

namespace fin080 {

class TF_RResultadoFinanceiro;

// Does the detail block explain its figure of the summary? The block's total set
// against the summary's figure, and the difference, with its reason where a rule
// of the two statements accounts for it: the summary truncating each title to the
// cent where the detail does not, or the long-term cut (the titles due after the
// limit are in the long-term block, not in the summary). A difference that no rule
// accounts for is flagged.
class ResultadoFinanceiroConciliacao {
public:
    struct Resultado {
        QString bloco;              // the group as the form lists it
        double totalDetalhe = 0;
        double valorResumo = 0;
        double diferenca = 0;       // totalDetalhe − valorResumo
        QString motivo;             // empty: no difference
        bool semRegra = false;      // a difference no rule accounts for
    };

    // The summary's column that analytic group `grupo` (0 to 11) lists.
    static const char* campoResumo(int grupo);
    // The block's amounts line by line, the summary's figure and, with the long-term
    // cut on for this figure, the long-term block's.
    static Resultado concilia(const QString& bloco, const std::vector<double>& valores, double resumo,
                              std::optional<double> longoPrazo);
    // Of the form's run: its detail query read through once, after the print step
    // that opened it. None for a run without a detail block of amounts.
    static std::optional<Resultado> doFormulario(TF_RResultadoFinanceiro& form);
    // Prints it under the total of detail block `bloco` (1 to 3) of the report, or
    // hides it (null).
    static void mostra(korva::reporting::Report& ppRelatorio, int bloco, const Resultado* resultado);
    // The form's run reconciled and printed under its detail block (the others'
    // hidden): a print step, after the print-time step opened the detail query.
    static std::optional<Resultado> imprime(TF_RResultadoFinanceiro& form);

    // {block, detailTotal, summaryFigure, difference, reason, flagged}
    static QJsonObject json(const Resultado& r);
};

}  // namespace fin080
