/*
 * Builds kPackedSample, the Sample contract again in packed form. Every name is an offset into one
 * text pool, and every cross reference is an index into one of the unit's tables instead of a
 * pointer. t() finds each offset at compile time, so a name missing from the pool stops the build.
 * Each record, operation, interface and enumeration owns a slice of a later table, given by a
 * start and a count: records slice M, operations slice P, interfaces slice O and the enumeration
 * slices V. RegistryContextTest expects RegistryContext to expand this unit into plain definitions
 * on its first look-up.
 */
#include "PackedSampleContract.h"

#include <string_view>

namespace sample {
using namespace korva::soap;

namespace {

// The pool without its terminating NUL; the literal's own NUL ends the last text.
constexpr char kText[] =
    "\0PackedSample\0Cor\0Test.Enums\0Azul\0Verde\0Codigo\0Quantidade\0Numero\0Observacao\0Valor\0Data\0Itens\0"
    "Item\0Tags\0string\0Ativo\0Emitido\0Peso\0contexto\0campo\0schema\0Item2\0Test.Dados\0Pedido2\0Pedido\0"
    "Campos\0urn:campos\0DataSet\0ArrayOfItem\0ArrayOfstring\0arrays\0StreamBody\0message\0ArrayOfVariant\0"
    "ArrayOfanyType\0Protocolo\0pedido\0tags\0limite\0desconto\0arquivo\0Nome\0Dados\0Total\0filtro\0Enviar\0"
    "EnviarResult\0EnviarArquivo\0Execute\0Listar\0IPedidos\0{11111111-2222-3333-4444-555555555555}\0service\0"
    "utf-8\0{ns}IPedidos/%operationName%\0IRpc\0{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}\0urn:Rpc\0ISO-8859-1\0"
    "urn:Rpc#%operationName%";

// Offset of a whole text of the pool; not finding it fails the build.
consteval TextOffset t(std::string_view s) {
    // The view includes the literal's own final NUL, because sizeof counts it, so the last text is
    // also followed by a '\0' inside the view.
    const std::string_view pool(kText, sizeof kText);
    // Starting at 1 and checking pool[i - 1] requires a NUL before the match, and the check after
    // it requires a NUL after. So "Item" matches only the whole text "Item", never part of "Item2"
    // or "ArrayOfItem". The loop bound keeps pool[i + s.size()] in range. Offset 0, the leading
    // NUL, is never returned.
    for (std::size_t i = 1; i + s.size() < pool.size(); ++i)
        if (pool[i - 1] == '\0' && pool.substr(i, s.size()) == s && pool[i + s.size()] == '\0') return TextOffset(i);
    // A throw reached during constant evaluation is not a constant expression, so a consteval call
    // that gets here fails to compile.
    throw "not in the pool";
}

// A scalar carries no table index. ref stores an index into the table chosen by its kind: Record
// indexes R, Array indexes A and Enum indexes E.
constexpr PackedType scalar(ValueKind k) { return {k, kNoIndex, kNoIndex}; }
constexpr PackedType ref(ValueKind k, std::uint16_t i) { return {k, i, kNoIndex}; }
// Namespace references shared by several records, arrays and parameters below.
constexpr PackedNamespace dados{NsKind::DataContract, t("Test.Dados")};
constexpr PackedNamespace campos{NsKind::Uri, t("urn:campos")};

using namespace Flag;

// The values of Cor, which E[0] takes as a slice starting at V[0] with a count of 2.
const TextOffset V[2] = {t("Azul"), t("Verde")};
const PackedEnum E[1] = {{t("Cor"), t("Cor"), {NsKind::DataContract, t("Test.Enums")}, 0, 2, 2}};

// Members are grouped by owning record: Item2 owns 0–1, Pedido2 owns 2–11, Campos owns 12–13 and
// DataSet owns 14. Itens refers to A[0] and Tags to A[1], each with its own item name.
const PackedMember M[15] = {
    // Item2
    {t("Codigo"), kNoText, scalar(ValueKind::Text), Optional | Nillable},
    {t("Quantidade"), kNoText, scalar(ValueKind::Int), Optional},
    // Pedido2
    {t("Numero"), kNoText, scalar(ValueKind::Int), 0},
    {t("Observacao"), kNoText, scalar(ValueKind::Text), Optional | Nillable},
    {t("Valor"), kNoText, scalar(ValueKind::Decimal), Optional},
    {t("Data"), kNoText, scalar(ValueKind::DateTime), Optional | Nillable},
    {t("Cor"), kNoText, ref(ValueKind::Enum, 0), Optional},
    {t("Itens"), t("Item"), ref(ValueKind::Array, 0), Optional | Nillable},
    {t("Tags"), t("string"), ref(ValueKind::Array, 1), Optional | Nillable},
    {t("Ativo"), kNoText, scalar(ValueKind::Boolean), Optional},
    {t("Emitido"), kNoText, scalar(ValueKind::DateTime), 0},
    {t("Peso"), kNoText, scalar(ValueKind::Decimal), Nillable},
    // Campos
    {t("contexto"), kNoText, scalar(ValueKind::Text), Optional | Unqualified},
    {t("campo"), t("campo"), ref(ValueKind::Array, 0), Optional | Unbounded | Nillable | Unqualified},
    // DataSet
    {t("schema"), kNoText, scalar(ValueKind::Xml), Ref},
};

// Each row holds a name, an XML name, a namespace, the first member index, the member count and
// the type-class index. Item and Pedido reuse the member slices of Item2 and Pedido2 and point
// back at R[0] and R[2]. kNoIndex marks a row that is a type class itself.
const PackedRecord R[6] = {
    {t("Item2"), t("Item"), dados, 0, 2, kNoIndex},
    {t("Item"), t("Item"), dados, 0, 2, 0},
    {t("Pedido2"), t("Pedido"), dados, 2, 10, kNoIndex},
    {t("Pedido"), t("Pedido"), dados, 2, 10, 2},
    {t("Campos"), t("Campos"), campos, 12, 2, kNoIndex},
    {t("DataSet"), t("DataSet"), campos, 14, 1, kNoIndex},
};

// A[0] holds records of R[0], Item2. A[3]'s XML name "ArrayOfanyType" differs from its name, as in
// the plain contract.
const PackedArray A[4] = {
    {t("ArrayOfItem"), t("ArrayOfItem"), dados, ref(ValueKind::Record, 0)},
    {t("ArrayOfstring"), t("ArrayOfstring"), {NsKind::Setting, t("arrays")}, scalar(ValueKind::Text)},
    {t("StreamBody"), t("StreamBody"), {NsKind::Setting, t("message")}, scalar(ValueKind::Byte)},
    {t("ArrayOfVariant"), t("ArrayOfanyType"), {NsKind::Setting, t("arrays")}, scalar(ValueKind::Variant)},
};

const PackedAlias L[1] = {{t("Protocolo"), t("Protocolo"), campos, ValueKind::Text}};

// Parameters are grouped by operation: Enviar owns 0–3, EnviarArquivo owns 4, Execute owns 5–7 and
// Listar owns 8. pedido refers to R[2] and filtro to R[0].
const PackedParam P[9] = {
    // Enviar
    {t("pedido"), kNoText, ref(ValueKind::Record, 2), dados, ParamDirection::In, true, Nillable},
    {t("tags"), t("string"), ref(ValueKind::Array, 1), {NsKind::Setting, t("arrays")}, ParamDirection::In, true, Nillable},
    {t("limite"), kNoText, scalar(ValueKind::Int), {}, ParamDirection::In, false, 0},
    {t("desconto"), kNoText, scalar(ValueKind::Decimal), {}, ParamDirection::In, true, Nillable},
    // EnviarArquivo
    {t("arquivo"), kNoText, ref(ValueKind::Array, 2), {NsKind::Setting, t("message")}, ParamDirection::In, true, 0},
    // Execute
    {t("Nome"), kNoText, scalar(ValueKind::Text), {}, ParamDirection::In, false, 0},
    {t("Dados"), kNoText, scalar(ValueKind::Variant), {}, ParamDirection::Var, false, 0},
    {t("Total"), kNoText, scalar(ValueKind::Int), {}, ParamDirection::Out, false, 0},
    // Listar
    {t("filtro"), kNoText, ref(ValueKind::Record, 0), {}, ParamDirection::In, false, 0},
};

// Each operation names its first parameter and its parameter count. Enviar returns R[0] under the
// element EnviarResult. EnviarArquivo has ValueKind::None and so no result. Listar returns A[0].
const PackedOperation O[4] = {
    {t("Enviar"), t("EnviarResult"), kNoText, 0, 4, ref(ValueKind::Record, 0), true, dados, Optional | Nillable},
    {t("EnviarArquivo"), kNoText, kNoText, 4, 1, scalar(ValueKind::None), false, {}, 0},
    {t("Execute"), kNoText, kNoText, 5, 3, scalar(ValueKind::Byte), false, {}, 0},
    {t("Listar"), kNoText, kNoText, 8, 1, ref(ValueKind::Array, 0), false, {}, 0},
};

// IPedidos owns O[0]–O[1] and IRpc owns O[2]–O[3]. Their namespaces come from the "service"
// setting and the fixed URI "urn:Rpc" respectively.
const PackedInterface I[2] = {
    {t("IPedidos"), t("{11111111-2222-3333-4444-555555555555}"), t("utf-8"), t("{ns}IPedidos/%operationName%"),
     {NsKind::Setting, t("service")}, Style::Document, 0, 2},
    {t("IRpc"), t("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"), t("ISO-8859-1"), t("urn:Rpc#%operationName%"),
     {NsKind::Uri, t("urn:Rpc")}, Style::Rpc, 2, 2},
};

}  // namespace

// Every count matches its table's length. The pool length is sizeof kText, the same length t()
// searched.
const PackedUnit kPackedSample = {kText, sizeof kText, t("PackedSample"), I, 2, O, 4, P, 9, R, 6, M, 15, A, 4, E, 1, V, 2, L, 1};

}  // namespace sample
