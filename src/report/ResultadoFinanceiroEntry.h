#pragma once

namespace fin080 {

class TF_RResultadoFinanceiro;

// How the host opens the financial result report.
class ResultadoFinanceiroEntry {
public:
    // Creates a report form and shows it, modally behind the server-clock check, or modeless.
    static void Ex_F_RResultadoFinanceiro(bool modal);
    static void MostraResultadoFinanceiro(TF_RResultadoFinanceiro* form, bool modal);
    // Whether the server's and the workstation's clocks differ by more than three hours.
    static bool relogiosDivergem(double servidor, double local);
    static constexpr double kTolerancia = 0.125;  // days
};

}  // namespace fin080
