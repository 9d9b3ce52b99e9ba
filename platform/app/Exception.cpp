/*
 * Keeps the message both as QString and as UTF-8 bytes, so what() returns a pointer that lives as
 * long as the exception.
 */
#include "platform/app/Exception.h"

namespace korva::app {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

QString messageOf(const std::exception& e) {
    if (auto* ours = dynamic_cast<const Exception*>(&e)) return ours->message();
    return QString::fromUtf8(e.what());
}

}  // namespace korva::app
