#pragma once

#include <QByteArray>
#include <QString>

#include "platform/soap/ContractDefs.h"
#include "platform/soap/OperationCall.h"

namespace korva::soap {

class RegistryContext;

// SOAP 1.1 envelopes of registered operations. Document-style interfaces get a
// literal wrapper element named after the operation (answer: operation +
// "Response") in the target namespace; rpc-style interfaces get SOAP-encoded
// parameters. The message is encoded as the interface's WSDL encoding says
// (ISO-8859-1 keeps other characters as character references); UTF-8 otherwise.
// No transport: the caller sends the bytes with soapAction() as SOAPAction.
class SoapEnvelope {
public:
    explicit SoapEnvelope(const RegistryContext& context);

    QByteArray request(const InterfaceDef& iface, const OperationCall& call) const;
    QByteArray response(const InterfaceDef& iface, const OperationCall& call) const;

    // Reads a request as the peer would (in and var parameters).
    OperationCall readRequest(const InterfaceDef& iface, const OperationDef& op, const QByteArray& message) const;
    // Reads an answer: result, var and out parameters. A SOAP Fault throws SoapFault.
    OperationCall readResponse(const InterfaceDef& iface, const OperationDef& op, const QByteArray& message) const;

    QString soapAction(const InterfaceDef& iface, const OperationDef& op) const;
    // Name of the result element: the registered return name, else the named
    // result type's XML name, else "return".
    static QString returnName(const OperationDef& op);

private:
    QByteArray write(const InterfaceDef& iface, const OperationCall& call, bool isResponse) const;
    OperationCall read(const InterfaceDef& iface, const OperationDef& op, const QByteArray& message, bool isResponse) const;

    const RegistryContext& context_;
};

}  // namespace korva::soap
