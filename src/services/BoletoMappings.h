#pragma once

#include <memory>

#include "src/services/MappingList.h"

namespace korva::services {

// The five field-mapping lists of the boleto API: which column of a data set
// feeds which JSON field, as what type. Built at load, freed at unload.
class BoletoMappings {
public:
    BoletoMappings() = default;
    ~BoletoMappings();
    BoletoMappings(const BoletoMappings&) = delete;
    BoletoMappings& operator=(const BoletoMappings&) = delete;

    // Creates the lists in order: bill with payee account and payer (58 entries),
    // print type (1), payee (11), bank account (10), bank agreement (15).
    void build();
    // Frees the lists in the order they were built: each list's mapping objects in
    // entry order (a failing one does not stop the rest), then the list. A list
    // that was never created is skipped. Returns the number of objects freed.
    int release();

    const MappingList* CamposTitulo() const { return camposTitulo_.get(); }
    const MappingList* CamposImpressao() const { return camposImpressao_.get(); }
    const MappingList* CamposCedente() const { return camposCedente_.get(); }
    const MappingList* CamposConta() const { return camposConta_.get(); }
    const MappingList* CamposConvenio() const { return camposConvenio_.get(); }

private:
    std::unique_ptr<MappingList> camposTitulo_;
    std::unique_ptr<MappingList> camposImpressao_;
    std::unique_ptr<MappingList> camposCedente_;
    std::unique_ptr<MappingList> camposConta_;
    std::unique_ptr<MappingList> camposConvenio_;
};

}  // namespace korva::services
