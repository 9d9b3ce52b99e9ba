#pragma once

#include "src/host/Variant.h"

#include <QImage>
#include <QString>
#include <memory>

namespace fin080 {

// Small database routines of the library's screens; each runs one statement on
// a temporary query of the shared connection and keeps no state.
class DatabaseRoutines {
public:
    // The company's legal name with a to z in capitals ("<Todas>" for 0 or less).
    static QString NomeEmpresa(double codigoEmpresa);
    // The logo of the session's current company, owned by the caller; none on any failure.
    static std::unique_ptr<QImage> LogotipoEmpresa();
    // The session's current company as a 32-bit integer variant (null reads as 0).
    static Variant EmpresaAtual();
    // The database server's clock (day count since 1899-12-30).
    static double DataHoraServidor();
    static void ApagaClausulaIn(int chave);
    // Writes one value of a list of the IN-clause table; refuses other kinds with "Tipo de dado inválido!".
    static void GravaClausulaIn(int chave, const Variant& dado);
};

}  // namespace fin080
