/*
 * Keeps the QString message as given and hands it to std::runtime_error through toStdString, which
 * converts it to UTF-8.
 */
#include "platform/soap/SoapError.h"

namespace korva::soap {

SoapError::SoapError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

SoapFault::SoapFault(QString faultCode, QString faultString)
    : SoapError(QStringLiteral("SOAP fault %1: %2").arg(faultCode, faultString)),
      code_(std::move(faultCode)),
      string_(std::move(faultString)) {}

}  // namespace korva::soap
