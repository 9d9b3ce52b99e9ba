#pragma once

#include "platform/reporting/MemoryPipeline.h"
#include "platform/reporting/Report.h"

#include <memory>

namespace fin080 {

class ResultadoFinanceiroComparativo;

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

private:
    korva::reporting::MemoryPipeline valores_;
    korva::reporting::MemoryPipeline variacoes_;
    std::unique_ptr<korva::reporting::Report> report_;
};

}  // namespace fin080
