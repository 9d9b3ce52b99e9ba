#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "platform/soap/ContractDefs.h"

namespace korva::soap {

class Remotable;
class SoapValue;
class XmlElement;

// Reads typed values back from parsed XML: literal or SOAP-encoded, with xsi:nil,
// multi-reference values (href="#id"), repeated (unbounded) members and
// referenced global elements. Elements a class does not know are skipped;
// text that does not fit its type is refused with the element's path.
class SoapXmlReader {
public:
    // `body` is searched for the targets of href references; may be null.
    explicit SoapXmlReader(const XmlElement* body = nullptr);

    SoapValue readValue(const XmlElement& element, const TypeRef& type, const QString& where) const;
    std::unique_ptr<Remotable> readRecord(const XmlElement& element, const RecordDef& cls, const QString& where) const;

private:
    const XmlElement& dereference(const XmlElement& element, const QString& where) const;
    SoapValue readScalar(const XmlElement& element, const TypeRef& type, const QString& where) const;

    QHash<QString, const XmlElement*> ids_;
};

}  // namespace korva::soap
