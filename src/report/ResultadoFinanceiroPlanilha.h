#pragma once

#include <QString>

namespace fin080 {

class TF_RResultadoFinanceiro;

// The financial result report as a workbook, from the same form and queries as the
// printed one, after its request and print-time step have run: a sheet
// "Resultado Financeiro" with the header's options, the position and its totals,
// the long-term block when it is on and the notes of a synthetic run; for an
// analytic run a second sheet, named after the detail block, with the block's
// columns as they print, one row per detail row, and the block's total. Amounts
// are numbers ("#,##0.00"), dates are dates.
class ResultadoFinanceiroPlanilha {
public:
    // Written beside the target and renamed into place when complete.
    static void escreve(TF_RResultadoFinanceiro& form, const QString& arquivo);
};

}  // namespace fin080
