#pragma once

#include "src/lookup/pgStyle.h"

#include <QString>
#include <QVariant>

namespace fin080 {

// The call record of the multi-select lookup dialog. The initial values are
// the ones the dialog puts back after every call.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;      // among the data columns: 1 is the first after SEL
    QVariant DefaultField = 2;     // in the search list, which has neither SEL nor the active flag
    QVariant DefaultOperator = 3;  // "Contendo"
    QString nomeCampoAtivo;        // empty: found in the statement
    pgStyle Style = pgWordSearch;  // not read: the dialog always shows its search panel
    bool utilizaMultiplasSelecao = false;
};

}  // namespace fin080
