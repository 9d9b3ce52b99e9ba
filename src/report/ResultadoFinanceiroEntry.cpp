/*
 * Opens the financial result report's form. Modeless, the form is shown and left open; modal, it
 * is shown only when the server's and the workstation's clocks agree within kTolerancia, and it is
 * deleted once closed or refused.
 */
#include "src/report/ResultadoFinanceiroEntry.h"

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/MessageBox.h"
#include "src/host/DatabaseRoutines.h"
#include "src/report/TF_RResultadoFinanceiro.h"

namespace fin080 {

bool ResultadoFinanceiroEntry::relogiosDivergem(double servidor, double local) {
    // Example: server 45000.50 and local 45000.70 differ by 0.20 days, which is past 0.125, so the
    // clocks diverge; within 0.125 either way they do not.
    return servidor - kTolerancia > local || servidor + kTolerancia < local;
}

void ResultadoFinanceiroEntry::Ex_F_RResultadoFinanceiro(bool modal) {
    auto* form = TF_Print_Form5::create<TF_RResultadoFinanceiro>();
    korva::app::Application::own(form);
    F_RResultadoFinanceiro = form;
    MostraResultadoFinanceiro(form, modal);
}

void ResultadoFinanceiroEntry::MostraResultadoFinanceiro(TF_RResultadoFinanceiro* form, bool modal) {
    // Both clocks are read before the flag is looked at: a failing server query stops either case.
    const double servidor = DatabaseRoutines::DataHoraServidor();
    const double local = korva::app::Clock::now();
    if (!modal) {
        form->show();
        return;
    }
    if (relogiosDivergem(servidor, local)) {
        korva::app::MessageBox::show({QStringLiteral("Data/hora do servidor é muito diferente do computador local."), QString(),
                                      korva::app::MsgIcon::Warning, korva::app::mbOK});
    } else {
        form->showModal();
    }
    delete form;
}

}  // namespace fin080
