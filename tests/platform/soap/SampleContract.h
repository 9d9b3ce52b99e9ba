#pragma once

// A small contract for the SOAP runtime's tests: a record with every kind of
// member, an element twin, arrays, an enumeration, a referenced XML element,
// an unbounded unqualified array, a named scalar type, and one document and one rpc
// interface.

#include "platform/soap/ContractDefs.h"

namespace sample {
using namespace korva::soap;

extern const char* const kUnit;
extern const RecordDef R[6];  // Item2, Item, Pedido2, Pedido, Campos, DataSet
extern const ArrayDef A[4];   // ArrayOfItem, ArrayOfstring, StreamBody, ArrayOfVariant
extern const EnumDef E[1];    // Cor
extern const AliasDef L[1];   // Protocolo
extern const InterfaceDef kInterfaces[2];  // IPedidos (document), IRpc (rpc)
extern const UnitDef kSample;

}  // namespace sample
