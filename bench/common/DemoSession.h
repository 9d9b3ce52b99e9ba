#pragma once

#include "hostdb/InitDb.h"
#include "platform/data/Query.h"
#include "src/report/ResultadoFinanceiroSql.h"

#include <QString>

namespace korva::bench {

// The passwords every benchmark's demo database is made with; a benchmark that
// runs korva-host on it hands them over in KORVA_ROLE_PASSWORD and KORVA_USER_PASSWORD.
inline const char* const kRolePassword = "BENCHROLE";
inline const char* const kUserPassword = "BENCHUSER";

// The demo data of `scale`, always the same (seed 42).
inline hostdb::InitDb::Options demoOptions(int scale) {
    hostdb::InitDb::Options o;
    o.demo = true;
    o.scale = scale;
    o.seed = 42;
    o.rolePassword = QString::fromLatin1(kRolePassword);
    o.userPassword = QString::fromLatin1(kUserPassword);
    return o;
}

// On the session's "Data_Base" connection: the form's default classification
// list (X, Y, Z) written as the form writes it; returns the first company's code.
inline double prepareReportSession() {
    korva::data::Query w;
    for (const char* letter : {"X", "Y", "Z"}) {
        w.setSqlText(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (1, '%1')").arg(QLatin1String(letter)));
        w.execSql();
    }
    korva::data::Query q;
    q.setSqlText(QStringLiteral("SELECT MIN(CODIGO_EMPRESA) FROM KORVA_FIS.EMPRESA"));
    q.open();
    return q.field(0).asFloat();
}

// qryRelatorio bound as the report form binds it (synthetic, product cost, materials X, Y, Z).
inline void bindPosition(korva::data::Query& q, double empresa, double dataBase) {
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSql(fin080::ResultadoFinanceiroSql::relatorio());
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    q.paramByName(QStringLiteral("DATA_BASE")).setAsDate(dataBase);
    for (const char* name : {"LONGO_PRAZO", "LONGO_PRAZO_TITULO_PAGAR", "LONGO_PRAZO_TITULO_RECEBER", "DIAS_LONGO_PRAZO", "CUSTO",
                             "TABELA_PRECO_ESTOQUE"})
        q.paramByName(QLatin1String(name)).setAsFloat(0);
    q.paramByName(QStringLiteral("P_MATERIAIS")).setAsFloat(1);
}

}  // namespace korva::bench
