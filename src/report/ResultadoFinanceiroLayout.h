#pragma once

namespace korva::reporting {
class Pipeline;
class Report;
}  // namespace korva::reporting

namespace fin080 {

// The printed financial result report: page, bands and every element at its place
// in millimetres. The form's print-time step finds the elements it fills by name
// (ppEmpresa, chkX, ppSubReport1, ppLblLinha, ...).
class ResultadoFinanceiroLayout {
public:
    struct Pipelines {  // not owned; any may be null
        korva::reporting::Pipeline* relatorio = nullptr;     // the one position row
        korva::reporting::Pipeline* subRelatorio = nullptr;  // long-term block
        korva::reporting::Pipeline* grupo1 = nullptr;        // documents
        korva::reporting::Pipeline* grupo2 = nullptr;        // stock lines
        korva::reporting::Pipeline* grupo3 = nullptr;        // accounts
        korva::reporting::Pipeline* grupo4 = nullptr;        // notes
    };

    // Lays out ppRelatorio: page, bands, every element at its place. Meant for a
    // report that has no bands' content yet.
    static void build(korva::reporting::Report& ppRelatorio, const Pipelines& pipelines);
};

}  // namespace fin080
