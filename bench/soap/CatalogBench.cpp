// In-process costs of the service catalog: a whole load/unload cycle, with and
// without the first look-up that expands the contract tables, and building and
// reading back a request envelope of a large record.
#include <benchmark/benchmark.h>

#include "platform/soap/RegistryContext.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/SoapEnvelope.h"
#include "src/services/ServiceCatalog.h"

using namespace korva;

static void BM_CatalogLoadUnload(benchmark::State& state) {
    for (auto _ : state) {
        services::ServiceCatalog::load();
        services::ServiceCatalog::unload();
    }
}
BENCHMARK(BM_CatalogLoadUnload)->Unit(benchmark::kMicrosecond);

// The first look-up after a load pays for expanding every packed unit.
static void BM_CatalogLoadFirstLookUpUnload(benchmark::State& state) {
    for (auto _ : state) {
        services::ServiceCatalog::load();
        benchmark::DoNotOptimize(services::ServiceCatalog::registry().invokables().interfaceByName(u"ICargas"));
        services::ServiceCatalog::unload();
    }
}
BENCHMARK(BM_CatalogLoadFirstLookUpUnload)->Unit(benchmark::kMicrosecond);

static void BM_AdicionarCargaEnvelope(benchmark::State& state) {
    services::ServiceCatalog::load();
    auto& ctx = services::ServiceCatalog::registry();
    const soap::InterfaceDef& cargas = *ctx.invokables().interfaceByName(u"ICargas");
    const soap::OperationDef& op = *soap::InvokableRegistry::operation(cargas, u"AdicionarCarga");
    const soap::RecordDef& cls = *ctx.remotables().classByName(u"CargaIntegracao2", u"WSCargas");
    soap::SoapEnvelope env(ctx);
    for (auto _ : state) {
        auto carga = std::make_unique<soap::Remotable>(cls);
        for (int i = 0; i < carga->memberCount(); ++i)
            if (carga->member(i).type.kind == soap::ValueKind::Text) carga->setAt(i, soap::SoapValue::text(QStringLiteral("valor")));
        soap::OperationCall call(op);
        call.set(u"cargaIntegracao", soap::SoapValue::record(std::move(carga)));
        const QByteArray bytes = env.request(cargas, call);
        benchmark::DoNotOptimize(env.readRequest(cargas, op, bytes));
    }
    services::ServiceCatalog::unload();
}
BENCHMARK(BM_AdicionarCargaEnvelope)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
