/*
 * Turns passwords into salted PBKDF2-HMAC-SHA256 digests and checks a password against one. hash
 * draws a fresh 16-byte salt on every call, derives a 32-byte digest, and joins the scheme, the
 * iteration count, the salt and the digest with '$'. verify splits that text, derives again with
 * the stored salt and count, and compares the two digests. generate builds random passwords of
 * capitals and digits from the system generator.
 */
#include "hostdb/Passwords.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace hostdb {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QLatin1String kScheme("pbkdf2-sha256");

// Every byte pair is folded into diff and the loop never exits early, so the running time depends
// only on the length, not on where the first difference lies.
bool equalConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

// Block i is the HMAC of the salt followed by i as four big-endian bytes, xored with each later
// HMAC of the previous result, for iterations HMACs in all. Blocks are appended until length is
// reached and the surplus is cut off, so a length of 40 takes two 32-byte blocks and keeps 40
// bytes. A count below 1 still yields the first HMAC.
QByteArray Passwords::pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        const char counter[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(counter, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j) t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    return out.left(length);
}

QString Passwords::hash(const QString& password, int iterations) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray digest = pbkdf2(password.toUtf8(), salt, iterations, kHashBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool Passwords::verify(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A count outside 1 to 10,000,000 is refused before any hashing, so a stored text cannot make
    // verify run for an unbounded time.
    if (!ok || iterations < 1 || iterations > 10000000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.isEmpty()) return false;
    // The derived length follows the decoded stored digest, so the comparison never fails on
    // length alone.
    return equalConstantTime(pbkdf2(password.toUtf8(), salt, iterations, int(expected.size())), expected);
}

QString Passwords::generate(int length) {
    // A letter first, so that the password is a valid identifier after IDENTIFIED BY.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int letters = 26, n = sizeof alphabet - 1;
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(i == 0 ? letters : n)]);
    return out;
}

}  // namespace hostdb
