#pragma once

#include <QString>
#include <exception>
#include <string>

namespace korva::app {

// Base of every error the library raises; carries a user-readable message.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Message text of any exception, for handlers that receive std::exception.
QString messageOf(const std::exception& e);

}  // namespace korva::app
