#pragma once

#include <QStringList>

namespace fin080 {

// The statements of the financial result report, in Oracle SQL as the host
// database runs them; each is tagged /*PRG#9144*/ after SELECT.
class ResultadoFinanceiroSql {
public:
    // Company list: CODIGO_EMPRESA, EMPRESA, RAZAO_SOCIAL, with the "<Todas>" row.
    static QStringList empresas();
    // The one-row financial position (21 columns).
    static QStringList relatorio();
    // The long-term block (10 columns).
    static QStringList subRelatorio();
    // Detail blocks: documents, stock lines, accounts, notes.
    static QStringList grupo1();
    static QStringList grupo2();
    static QStringList grupo3();
    static QStringList grupo4();
};

}  // namespace fin080
