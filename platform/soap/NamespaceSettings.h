#pragma once

#include <QHash>
#include <QString>

#include "platform/soap/ContractDefs.h"

namespace korva::soap {

// The namespace URIs that contracts leave to the installation, in one place.
// Keys and defaults:
//   dataContractBase  "http://schemas.datacontract.org/2004/07/"  (prefix of every data-contract namespace)
//   arrays            "http://schemas.microsoft.com/2003/10/Serialization/Arrays"
//   message           "http://schemas.microsoft.com/Message"      (StreamBody)
//   service           "http://tempuri.org/"  (toolkit default; the cargo services, route planner, NF-e custody)
//   routeTracking     "urn:SiviraFullWebService"   placeholder: the provider's namespace must be set
//   freightPayment    "urn:WSTransacional"         placeholder: the provider's namespace must be set
//   meatTrace         "urn:LeitorCarnesWS"         placeholder: the provider's namespace must be set
// Namespaces are resolved when asked, so a change applies to everything registered.
class NamespaceSettings {
public:
    NamespaceSettings();

    QString value(const QString& key) const;
    // Refuses unknown keys and empty URIs, so a typo cannot silently empty a namespace.
    void setValue(const QString& key, const QString& uri);
    QStringList keys() const;

    QString resolve(const NamespaceRef& ns) const;  // "" for NsKind::None

private:
    QHash<QString, QString> values_;
};

}  // namespace korva::soap
