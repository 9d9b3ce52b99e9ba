#include "src/services/ServiceCatalog.h"

#include <memory>

#include "platform/soap/PackedContract.h"
#include "platform/soap/RegistryContext.h"
#include "platform/soap/SoapError.h"
#include "src/services/BoletoMappings.h"

namespace korva::services {

namespace contracts {
// Generated from src/services/contracts/*.contract.
extern const soap::PackedUnit WS_CEP;
extern const soap::PackedUnit WSIntegracaoRavex;
extern const soap::PackedUnit WSIntegracaoSafeTrace;
extern const soap::PackedUnit WSCargas;
extern const soap::PackedUnit WSNFe;
extern const soap::PackedUnit WSCTe;
extern const soap::PackedUnit WSMDFe;
extern const soap::PackedUnit InvoiceCareServices1;
extern const soap::PackedUnit WS_MDE;
extern const soap::PackedUnit U_RoterizacaoVisilogWS;
extern const soap::PackedUnit WS_PamCard;
extern const soap::PackedUnit U_AverbacaoSeguroATM;
}  // namespace contracts

namespace {

// Library state between load and unload. Held through plain pointers and
// counters so nothing of it is destroyed by the process's exit handlers,
// whatever their order relative to the library's own unload.
struct State {
    std::unique_ptr<soap::RegistryContext> registry;
    std::unique_ptr<BoletoMappings> boleto;
};

State* g_state = nullptr;
const char* g_order[16];
int g_orderCount = 0;
int g_freed = 0;

}  // namespace

void ServiceCatalog::load(const soap::NamespaceSettings& settings) {
    if (g_state) return;
    auto state = std::make_unique<State>();
    state->registry = std::make_unique<soap::RegistryContext>(settings);
    int n = 0;
    // The library's unit initialisation order; the boleto lists come before the insurance unit.
    // Each unit is queued as it stands in read-only data; the registries expand
    // the tables when they are first looked up.
    for (const soap::PackedUnit* unit :
         {&contracts::WS_CEP, &contracts::WSIntegracaoRavex, &contracts::WSIntegracaoSafeTrace, &contracts::WSCargas,
          &contracts::WSNFe, &contracts::WSCTe, &contracts::WSMDFe, &contracts::InvoiceCareServices1, &contracts::WS_MDE,
          &contracts::U_RoterizacaoVisilogWS, &contracts::WS_PamCard}) {
        state->registry->registerUnit(*unit);
        g_order[n++] = unit->nameText();
    }
    state->boleto = std::make_unique<BoletoMappings>();
    state->boleto->build();
    g_order[n++] = "UDeDadosParaJSON";
    state->registry->registerUnit(contracts::U_AverbacaoSeguroATM);
    g_order[n++] = contracts::U_AverbacaoSeguroATM.nameText();
    g_orderCount = n;
    g_state = state.release();
}

void ServiceCatalog::unload() {
    if (!g_state) return;
    std::unique_ptr<State> state(g_state);
    g_state = nullptr;
    g_freed = state->boleto ? state->boleto->release() : 0;
    state->boleto.reset();
    // The registries go last, with the runtime that owns them.
    state->registry.reset();
}

bool ServiceCatalog::isLoaded() { return g_state != nullptr; }

soap::RegistryContext& ServiceCatalog::registry() {
    if (!g_state) throw soap::SoapError(QStringLiteral("The service contracts are not loaded"));
    return *g_state->registry;
}

const BoletoMappings& ServiceCatalog::boletoMappings() {
    if (!g_state) throw soap::SoapError(QStringLiteral("The boleto mappings are not loaded"));
    return *g_state->boleto;
}

QStringList ServiceCatalog::loadOrder() {
    QStringList out;
    for (int i = 0; i < g_orderCount; ++i) out << QLatin1String(g_order[i]);
    return out;
}

int ServiceCatalog::lastFreedMappings() { return g_freed; }

}  // namespace korva::services
