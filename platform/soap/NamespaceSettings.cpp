/*
 * Holds a fixed set of namespace keys with default URIs and turns NamespaceRef values into URIs.
 * The constructor inserts every key; setValue only changes existing ones, so value and resolve
 * throw SoapError for any other key.
 */
#include "platform/soap/NamespaceSettings.h"

#include <algorithm>

#include "platform/soap/SoapError.h"

namespace korva::soap {

NamespaceSettings::NamespaceSettings() {
    values_.insert(QStringLiteral("dataContractBase"), QStringLiteral("http://schemas.datacontract.org/2004/07/"));
    values_.insert(QStringLiteral("arrays"), QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays"));
    values_.insert(QStringLiteral("message"), QStringLiteral("http://schemas.microsoft.com/Message"));
    values_.insert(QStringLiteral("service"), QStringLiteral("http://tempuri.org/"));
    values_.insert(QStringLiteral("routeTracking"), QStringLiteral("urn:SiviraFullWebService"));
    values_.insert(QStringLiteral("freightPayment"), QStringLiteral("urn:WSTransacional"));
    values_.insert(QStringLiteral("meatTrace"), QStringLiteral("urn:LeitorCarnesWS"));
}

QString NamespaceSettings::value(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.constEnd()) throw SoapError(QStringLiteral("Unknown namespace setting \"%1\"").arg(key));
    return *it;
}

void NamespaceSettings::setValue(const QString& key, const QString& uri) {
    if (!values_.contains(key)) throw SoapError(QStringLiteral("Unknown namespace setting \"%1\"").arg(key));
    if (uri.trimmed().isEmpty()) throw SoapError(QStringLiteral("Namespace setting \"%1\" cannot be empty").arg(key));
    // The trimmed URI is stored, so surrounding blanks never reach a namespace.
    values_[key] = uri.trimmed();
}

QStringList NamespaceSettings::keys() const {
    QStringList k = values_.keys();
    // Sorted because QHash iteration order is unspecified.
    std::sort(k.begin(), k.end());
    return k;
}

QString NamespaceSettings::resolve(const NamespaceRef& ns) const {
    switch (ns.kind) {
    case NsKind::None: return QString();
    case NsKind::Uri: return QString::fromLatin1(ns.text);
    // The base is read on each call, so a later setValue changes every data-contract namespace
    // already registered.
    case NsKind::DataContract: return value(QStringLiteral("dataContractBase")) + QLatin1String(ns.text);
    case NsKind::Setting: return value(QString::fromLatin1(ns.text));
    }
    // Reached only for a kind value outside the enumeration.
    return QString();
}

}  // namespace korva::soap
