#pragma once

#include <QHash>
#include <QString>

#include "platform/soap/ContractDefs.h"

class QXmlStreamWriter;

namespace korva::soap {

class NamespaceSettings;
class Remotable;
class SoapValue;

inline constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kSoapEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoapEncNs = "http://schemas.xmlsoap.org/soap/encoding/";

// Writes typed values as XML elements. Literal mode (document style) honours
// member order, optional members (written only when assigned), nillable
// (xsi:nil), unbounded (repeated elements without wrapper), unqualified names,
// references to global elements and array item names. Encoded mode (rpc style)
// writes unqualified elements typed with xsi:type and SOAP-encoded arrays.
class SoapXmlWriter {
public:
    enum class Mode { Literal, Encoded };

    SoapXmlWriter(QXmlStreamWriter& writer, const NamespaceSettings& settings, Mode mode);

    // One element `name` in namespace `ns` holding `value` of `type`. A null value
    // is written as xsi:nil when nillable, else as the type's default value.
    void writeElement(const QString& ns, const QString& name, const TypeRef& type, const SoapValue& value,
                      std::uint8_t flags, const QString& itemName = QString());
    // The member elements of a record, in the class's order.
    void writeRecordContent(const Remotable& record);

private:
    void writeArrayItems(const ArrayDef& array, const SoapValue& value, const QString& itemNs, const QString& itemName);
    void writeScalarText(const TypeRef& type, const SoapValue& value);
    void writeNil();
    void writeXsiType(const TypeRef& type, const SoapValue& value);
    QString prefixFor(const QString& ns);

    QXmlStreamWriter& w_;
    const NamespaceSettings& settings_;
    Mode mode_;
    QHash<QString, QString> prefixes_;
};

}  // namespace korva::soap
