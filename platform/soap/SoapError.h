#pragma once

#include <QString>
#include <stdexcept>

namespace korva::soap {

// Error of the SOAP layer: a refused value, a malformed message, a fault answered
// by the peer. Carries a readable message; what() holds it in UTF-8.
class SoapError : public std::runtime_error {
public:
    explicit SoapError(const QString& message);
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// A SOAP Fault answered by the peer.
class SoapFault : public SoapError {
public:
    SoapFault(QString faultCode, QString faultString);
    const QString& faultCode() const noexcept { return code_; }
    const QString& faultString() const noexcept { return string_; }

private:
    QString code_;
    QString string_;
};

}  // namespace korva::soap
