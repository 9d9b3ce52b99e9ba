#pragma once

#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/Report.h"

#include <functional>
#include <memory>
#include <vector>

namespace fin080 {

class ResultadoFinanceiroComparativo;
class TF_RResultadoFinanceiro;

// The pages "Comparativo" printed after the financial result report: a chart of
// the assets and liabilities (bars) and the available balance (a line) over the
// dates, the summary's figures on every date, and the variation of the report's
// date against each earlier one, in blocks of four dates that fit the page.
class ResultadoFinanceiroComparativoLayout {
public:
    // `empresa` is the report's company line, `usuario` the session user.
    ResultadoFinanceiroComparativoLayout(const ResultadoFinanceiroComparativo& dados, const QString& empresa, const QString& usuario);
    ~ResultadoFinanceiroComparativoLayout();

    korva::reporting::Report& relatorio() { return *report_; }

    // From now on every print run of the form's report ends in these pages for the
    // earlier dates `datas`, computed once the print-time step has opened the position
    // statement; `calculado` hears each run's comparison. No dates: the report prints
    // without them again.
    using Calculado = std::function<void(const ResultadoFinanceiroComparativo&)>;
    static void anexa(TF_RResultadoFinanceiro& form, std::vector<double> datas, Calculado calculado = {});

private:
    korva::reporting::MemoryPipeline valores_;
    korva::reporting::MemoryPipeline variacoes_;
    std::unique_ptr<korva::reporting::Report> report_;
};

}  // namespace fin080
