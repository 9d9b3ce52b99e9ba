#pragma once

#include <QByteArray>
#include <QString>

namespace hostdb {

// Salted password hashes (PBKDF2-HMAC-SHA256), the only form in which the
// database file keeps a password. Stored text: "pbkdf2-sha256$iterations$salt$hash"
// with salt and hash in base64.
class Passwords {
public:
    static constexpr int kIterations = 100000;

    static QString hash(const QString& password, int iterations = kIterations);
    // Constant-time comparison; false for a malformed stored text.
    static bool verify(const QString& password, const QString& stored);
    // A random password of capital letters and digits, starting with a letter.
    static QString generate(int length = 24);

    static QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int length);
};

}  // namespace hostdb
