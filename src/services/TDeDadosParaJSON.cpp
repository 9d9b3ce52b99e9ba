/*
 * Counts live mapping objects in a process-wide atomic counter, raised by the constructor and
 * lowered by the destructor, so liveCount() returns to its earlier value once they are all
 * destroyed.
 */
#include "src/services/TDeDadosParaJSON.h"

#include <atomic>

namespace korva::services {
namespace {

std::atomic<long> g_live{0};

}  // namespace

TDeDadosParaJSON::TDeDadosParaJSON(const QString& nomeColunaDataSet, const QString& nomeColunaAPI,
                                   TJSONTipoCampo tipoDoCampoJSON)
    : nomeColunaDataSet_(nomeColunaDataSet), nomeColunaAPI_(nomeColunaAPI), tipoDoCampoJSON_(tipoDoCampoJSON) {
    ++g_live;
}

TDeDadosParaJSON::~TDeDadosParaJSON() { --g_live; }

long TDeDadosParaJSON::liveCount() { return g_live.load(); }

}  // namespace korva::services
