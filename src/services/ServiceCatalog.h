#pragma once

#include <QStringList>

#include "platform/soap/NamespaceSettings.h"

namespace korva::soap {
class RegistryContext;
}

namespace korva::services {

class BoletoMappings;

// The library's service contracts and boleto mappings: load() registers every
// service unit with a fresh SOAP registry context and builds the boleto lists,
// in the library's unit order; unload() frees the lists and the registries.
// load() runs once per load: a second call before unload() does nothing. The
// units are registered in their packed form, which needs no relocation when
// the library is loaded; the registries expand them on their first look-up.
class ServiceCatalog {
public:
    static void load(const soap::NamespaceSettings& settings = soap::NamespaceSettings());
    static void unload();
    static bool isLoaded();

    // Valid between load() and unload(); throw SoapError otherwise.
    static soap::RegistryContext& registry();
    static const BoletoMappings& boletoMappings();

    // Names of the load steps of the last load, in order (units and the boleto lists).
    static QStringList loadOrder();
    // Mapping objects freed by the last unload().
    static int lastFreedMappings();
};

}  // namespace korva::services
