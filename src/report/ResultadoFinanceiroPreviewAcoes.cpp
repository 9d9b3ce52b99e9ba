/*
 * Adds two report actions to the preview's context menu and applies them to the form's report
 * while the preview is open. A comparison attaches pages for dates picked in a dialog, and a
 * checkable reconciliation installs or clears a print step under one key. Each change regenerates
 * the preview and then jumps to the first page that shows the new part. remove puts the report
 * back as designed, doing what switching both actions off does.
 */
#include "src/report/ResultadoFinanceiroPreviewAcoes.h"

#include "platform/app/Application.h"
#include "platform/reporting/PageViewer.h"
#include "platform/reporting/Report.h"
#include "src/forms/DateEdit.h"
#include "src/forms/TF_Preview.h"
#include "src/report/ResultadoFinanceiroComparativoLayout.h"
#include "src/report/ResultadoFinanceiroConciliacao.h"
#include "src/report/TF_ComparativoDatas.h"
#include "src/report/TF_RResultadoFinanceiro.h"

#include <QAction>
#include <QComboBox>

#include <variant>

namespace fin080 {

namespace {

// The print step's key: setting it on, off or in remove must use the same key, so that the later
// call replaces the earlier one.
const QString kConciliacao = QStringLiteral("conciliacao");

}  // namespace

// Both handlers capture form and preview by reference, so both must outlive the actions; the
// reconciliation starts unchecked and is enabled only if conciliavel holds when the preview opens.
ResultadoFinanceiroPreviewAcoes::Acoes ResultadoFinanceiroPreviewAcoes::adiciona(TF_RResultadoFinanceiro& form, TF_Preview& preview) {
    Acoes acoes;
    acoes.comparar = preview.addReportAction(QStringLiteral("Comparar com datas anteriores…"), [&form, &preview] { comparar(form, preview); });
    acoes.conciliar = preview.addReportAction(QStringLiteral("Conciliar o bloco analítico"), {});
    acoes.conciliar->setCheckable(true);
    acoes.conciliar->setEnabled(conciliavel(form));
    // The pointer is copied to a local so the lambda captures it by value rather than the Acoes
    // object, which is returned by value.
    QAction* conciliar = acoes.conciliar;
    // The check mark is the state: the handler reads it after the click toggled it.
    QObject::connect(conciliar, &QAction::toggled, &preview, [&form, &preview, conciliar](bool ligada) {
        // ligada is the check state after the click; the connection's context is the preview, so
        // Qt drops it when the preview is destroyed.
        korva::app::Application::guard(conciliar, [&] { ResultadoFinanceiroPreviewAcoes::conciliar(form, preview, ligada); });
    });
    return acoes;
}

// Empty date list for the comparison, empty step for the reconciliation, nullptr for detail blocks
// 1 to 3.
void ResultadoFinanceiroPreviewAcoes::remove(TF_RResultadoFinanceiro& form) {
    ResultadoFinanceiroComparativoLayout::anexa(form, {});
    form.ppRelatorio->setPrintStep(kConciliacao, {});
    for (int bloco = 1; bloco <= 3; ++bloco) ResultadoFinanceiroConciliacao::mostra(*form.ppRelatorio, bloco, nullptr);
}

bool ResultadoFinanceiroPreviewAcoes::conciliavel(const TF_RResultadoFinanceiro& form) {
    return form.opcao() == 1 && ResultadoFinanceiroConciliacao::campoResumo(form.cmbOpcaoFiltro->currentIndex()) != nullptr;
}

int ResultadoFinanceiroPreviewAcoes::paginaDe(const korva::reporting::PageViewer& viewer, const char* elemento) {
    // No pages yet counts as no match: 0, which callers test as false and so make no jump.
    if (!viewer.pages()) return 0;
    const QString nome = QLatin1String(elemento);
    // Only text commands are checked, by prefix on the element name; the page's own number is
    // returned, not its index.
    for (const korva::reporting::Page& page : *viewer.pages())
        for (const auto& command : page.commands())
            if (const auto* text = std::get_if<korva::reporting::TextCommand>(&command); text && text->element.startsWith(nome))
                return page.number();
    return 0;
}

void ResultadoFinanceiroPreviewAcoes::comparar(TF_RResultadoFinanceiro& form, TF_Preview& preview) {
    // A preview opens only for a request with its base date.
    const std::optional<double> base = form.edtDataBase->date();
    // With no base date the click does nothing; a cancelled dialog gives no dates and also leaves
    // the report unchanged.
    if (!base) return;
    const std::optional<std::vector<double>> datas = TF_ComparativoDatas::escolhe(*base, &preview);
    if (!datas) return;
    ResultadoFinanceiroComparativoLayout::anexa(form, *datas);
    preview.regenera();
    if (const int pagina = paginaDe(*preview.ppViewer1, "ppLblComparativo")) preview.ppViewer1->gotoPage(pagina);
}

void ResultadoFinanceiroPreviewAcoes::conciliar(TF_RResultadoFinanceiro& form, TF_Preview& preview, bool ligada) {
    if (ligada) {
        // Off clears the step and passes nullptr to mostra for blocks 1 to 3; the jump happens
        // only when switching on.
        form.ppRelatorio->setPrintStep(kConciliacao, [&form] { ResultadoFinanceiroConciliacao::imprime(form); });
    } else {
        form.ppRelatorio->setPrintStep(kConciliacao, {});
        for (int bloco = 1; bloco <= 3; ++bloco) ResultadoFinanceiroConciliacao::mostra(*form.ppRelatorio, bloco, nullptr);
    }
    preview.regenera();
    if (const int pagina = ligada ? paginaDe(*preview.ppViewer1, "ppLblConciliacaoResumo") : 0) preview.ppViewer1->gotoPage(pagina);
}

}  // namespace fin080
