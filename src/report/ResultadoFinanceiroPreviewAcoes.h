#pragma once

class QAction;

namespace korva::reporting {
class PageViewer;
}

namespace fin080 {

class TF_Preview;
class TF_RResultadoFinanceiro;

// What the financial result report adds to its preview's context menu, so that the
// form keeps exactly its controls: "Comparar com datas anteriores…" (the pages
// "Comparativo" after the report, for dates chosen in a dialog) and "Conciliar o
// bloco analítico" (the reconciliation under the detail block of an analytic run).
// Both change the report only while the preview is open.
class ResultadoFinanceiroPreviewAcoes {
public:
    struct Acoes {
        QAction* comparar = nullptr;
        QAction* conciliar = nullptr;  // checkable; enabled for a run with a detail block of amounts
    };
    // Adds the actions to a preview about to show the form's report.
    static Acoes adiciona(TF_RResultadoFinanceiro& form, TF_Preview& preview);
    // The report as designed again: no comparison, no reconciliation.
    static void remove(TF_RResultadoFinanceiro& form);

    // Whether the form's run has a detail block that a summary figure explains.
    static bool conciliavel(const TF_RResultadoFinanceiro& form);
    // The first page of the viewer with a text of an element whose name begins so; 0: none.
    static int paginaDe(const korva::reporting::PageViewer& viewer, const char* elemento);

    static void comparar(TF_RResultadoFinanceiro& form, TF_Preview& preview);
    static void conciliar(TF_RResultadoFinanceiro& form, TF_Preview& preview, bool ligada);
};

}  // namespace fin080
