/*
 * Defines the Sample contract as constant tables linked by pointers: an enumeration, member lists,
 * records with element twins, arrays, parameter lists, operations, two interfaces and one alias,
 * gathered into kSample. Members, parameters and arrays point straight at entries of R, A and E,
 * so every test that uses a look-up can compare the result with the address of a table entry here.
 * PackedSampleContract.cpp holds the same contract in packed form.
 */
#include "SampleContract.h"

namespace sample {
using namespace korva::soap;

const char* const kUnit = "Sample";

// A is used by kPedidoMembers and kCamposMembers before its definition further down, so it must be
// declared first.
extern const RecordDef R[6];
extern const ArrayDef A[4];
extern const EnumDef E[1];

const char* const kCores[] = {"Azul", "Verde"};
// Cor takes its two values from kCores.
const EnumDef E[1] = {{"Cor", "Cor", {NsKind::DataContract, "Test.Enums"}, kCores, 2, 2}};

const MemberDef kItemMembers[] = {
    {"Codigo", {ValueKind::Text}, Flag::Optional | Flag::Nillable, nullptr},
    {"Quantidade", {ValueKind::Int}, Flag::Optional, nullptr},
};
// Pedido2 and its twin Pedido share these ten members. Numero and Emitido have no flags, so they
// are required. Peso may be nil but is not optional. Itens and Tags carry item names for their
// array entries.
const MemberDef kPedidoMembers[] = {
    {"Numero", {ValueKind::Int}, 0, nullptr},
    {"Observacao", {ValueKind::Text}, Flag::Optional | Flag::Nillable, nullptr},
    {"Valor", {ValueKind::Decimal}, Flag::Optional, nullptr},
    {"Data", {ValueKind::DateTime}, Flag::Optional | Flag::Nillable, nullptr},
    {"Cor", {ValueKind::Enum, nullptr, nullptr, &E[0]}, Flag::Optional, nullptr},
    {"Itens", {ValueKind::Array, nullptr, &A[0]}, Flag::Optional | Flag::Nillable, "Item"},
    {"Tags", {ValueKind::Array, nullptr, &A[1]}, Flag::Optional | Flag::Nillable, "string"},
    {"Ativo", {ValueKind::Boolean}, Flag::Optional, nullptr},
    {"Emitido", {ValueKind::DateTime}, 0, nullptr},
    {"Peso", {ValueKind::Decimal}, Flag::Nillable, nullptr},
};
const MemberDef kCamposMembers[] = {
    {"contexto", {ValueKind::Text}, Flag::Optional | Flag::Unqualified, nullptr},
    {"campo", {ValueKind::Array, nullptr, &A[0]}, Flag::Optional | Flag::Unbounded | Flag::Nillable | Flag::Unqualified, "campo"},
};
const MemberDef kDataSetMembers[] = {
    {"schema", {ValueKind::Xml}, Flag::Ref, nullptr},
};

// A twin row has the same XML name and members as its type class plus a pointer to it, while a
// type class has nullptr there. Putting each type class before its twin is what lets
// classByXmlName find the type class first.
const RecordDef R[6] = {
    {"Item2", "Item", {NsKind::DataContract, "Test.Dados"}, kItemMembers, 2, nullptr},
    {"Item", "Item", {NsKind::DataContract, "Test.Dados"}, kItemMembers, 2, &R[0]},
    {"Pedido2", "Pedido", {NsKind::DataContract, "Test.Dados"}, kPedidoMembers, 10, nullptr},
    {"Pedido", "Pedido", {NsKind::DataContract, "Test.Dados"}, kPedidoMembers, 10, &R[2]},
    {"Campos", "Campos", {NsKind::Uri, "urn:campos"}, kCamposMembers, 2, nullptr},
    {"DataSet", "DataSet", {NsKind::Uri, "urn:campos"}, kDataSetMembers, 1, nullptr},
};

// A[0] holds Item2 records. A[3]'s XML name differs from its name.
const ArrayDef A[4] = {
    {"ArrayOfItem", "ArrayOfItem", {NsKind::DataContract, "Test.Dados"}, {ValueKind::Record, &R[0]}},
    {"ArrayOfstring", "ArrayOfstring", {NsKind::Setting, "arrays"}, {ValueKind::Text}},
    {"StreamBody", "StreamBody", {NsKind::Setting, "message"}, {ValueKind::Byte}},
    {"ArrayOfVariant", "ArrayOfanyType", {NsKind::Setting, "arrays"}, {ValueKind::Variant}},
};

// limite is not nillable, so OperationCall refuses nil for it, while the nillable desconto takes
// nil. pedido points at the type class Pedido2.
const ParamDef kEnviarParams[] = {
    {"pedido", {ValueKind::Record, &R[2]}, ParamDirection::In, true, {NsKind::DataContract, "Test.Dados"}, Flag::Nillable, nullptr},
    {"tags", {ValueKind::Array, nullptr, &A[1]}, ParamDirection::In, true, {NsKind::Setting, "arrays"}, Flag::Nillable, "string"},
    {"limite", {ValueKind::Int}, ParamDirection::In, false, {}, 0, nullptr},
    {"desconto", {ValueKind::Decimal}, ParamDirection::In, true, {}, Flag::Nillable, nullptr},
};
const ParamDef kArquivoParams[] = {
    {"arquivo", {ValueKind::Array, nullptr, &A[2]}, ParamDirection::In, true, {NsKind::Setting, "message"}, 0, nullptr},
};
// Dados is Var, so it travels in both the request and the response. Total is Out, so it is only
// sent back.
const ParamDef kExecuteParams[] = {
    {"Nome", {ValueKind::Text}, ParamDirection::In, false, {}, 0, nullptr},
    {"Dados", {ValueKind::Variant}, ParamDirection::Var, false, {}, 0, nullptr},
    {"Total", {ValueKind::Int}, ParamDirection::Out, false, {}, 0, nullptr},
};
const ParamDef kListarParams[] = {
    {"filtro", {ValueKind::Record, &R[0]}, ParamDirection::In, false, {}, 0, nullptr},
};

// Enviar returns an Item2 under the element "EnviarResult". EnviarArquivo has no result, so
// setResult on it throws.
const OperationDef kDocOps[] = {
    {"Enviar", kEnviarParams, 4, {ValueKind::Record, &R[0]}, true, "EnviarResult", {NsKind::DataContract, "Test.Dados"},
     Flag::Optional | Flag::Nillable, nullptr},
    {"EnviarArquivo", kArquivoParams, 1, {}, false, nullptr, {}, 0, nullptr},
};
const OperationDef kRpcOps[] = {
    {"Execute", kExecuteParams, 3, {ValueKind::Byte}, false, nullptr, {}, 0, nullptr},
    {"Listar", kListarParams, 1, {ValueKind::Array, nullptr, &A[0]}, false, nullptr, {}, 0, nullptr},
};

// IPedidos takes its namespace from the "service" setting and its action from the {ns} pattern.
// IRpc has the fixed namespace urn:Rpc and encodes its messages as ISO-8859-1.
const InterfaceDef kInterfaces[] = {
    {"IPedidos", "{11111111-2222-3333-4444-555555555555}", {NsKind::Setting, "service"}, "utf-8",
     "{ns}IPedidos/%operationName%", Style::Document, kDocOps, 2},
    {"IRpc", "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}", {NsKind::Uri, "urn:Rpc"}, "ISO-8859-1", "urn:Rpc#%operationName%",
     Style::Rpc, kRpcOps, 2},
};

const AliasDef L[1] = {{"Protocolo", "Protocolo", {NsKind::Uri, "urn:campos"}, ValueKind::Text}};

// Each count matches the length of the table beside it.
const UnitDef kSample = {kUnit, kInterfaces, 2, R, 6, A, 4, E, 1, L, 1};

}  // namespace sample
