/*
 * Tests Passwords: pbkdf2 against fixed vectors, hash and verify as a round trip with a fresh salt
 * each call, verify's refusal of any malformed stored text, and the length, alphabet and
 * randomness of generate. As the tests split it, stored text has four '$'-separated fields:
 * scheme, iteration count, salt and digest.
 */
#include "hostdb/Passwords.h"

#include <QSet>
#include <gtest/gtest.h>

namespace hostdb {
namespace {

// RFC 7914, section 11: PBKDF2-HMAC-SHA256 test vectors.
TEST(PasswordsTest, Pbkdf2MatchesTheStandardVectors) {
    EXPECT_EQ(Passwords::pbkdf2("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(Passwords::pbkdf2("Password", "NaCl", 80000, 64).toHex(),
              QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
}

TEST(PasswordsTest, HashIsSaltedAndVerifiesOnlyTheSamePassword) {
    // 1000 iterations keep the test fast; two hashes of one password can differ only if each call
    // draws its own salt.
    const QString a = Passwords::hash(QStringLiteral("Açaí-2024"), 1000);
    const QString b = Passwords::hash(QStringLiteral("Açaí-2024"), 1000);
    EXPECT_NE(a, b) << "same password, same hash: no salt";
    EXPECT_FALSE(a.contains(QLatin1String("Açaí")));
    EXPECT_TRUE(Passwords::verify(QStringLiteral("Açaí-2024"), a));
    EXPECT_TRUE(Passwords::verify(QStringLiteral("Açaí-2024"), b));
    // Wrong candidates differ by letter case, one character fewer, one character more, or are
    // empty.
    for (const char* wrong : {"açaí-2024", "Açaí-202", "Açaí-20244", ""})
        EXPECT_FALSE(Passwords::verify(QString::fromUtf8(wrong), a)) << wrong;
}

TEST(PasswordsTest, MalformedStoredTextNeverVerifies) {
    const QString good = Passwords::hash(QStringLiteral("x"), 1000);
    // parts[2] is the salt and parts[3] the digest; the malformed cases reuse the real ones so
    // that only one field is bad in each.
    const QStringList parts = good.split(QLatin1Char('$'));
    // Cases: null text, no separators, unknown scheme, zero iterations, a non-numeric count, an
    // empty salt and an empty digest.
    for (const QString& stored : {QString(), QStringLiteral("x"), QStringLiteral("md5$1$a$b"),
                                  QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(parts[2], parts[3]),
                                  QStringLiteral("pbkdf2-sha256$abc$%1$%2").arg(parts[2], parts[3]),
                                  QStringLiteral("pbkdf2-sha256$1000$$%1").arg(parts[3]),
                                  QStringLiteral("pbkdf2-sha256$1000$%1$").arg(parts[2])})
        EXPECT_FALSE(Passwords::verify(QStringLiteral("x"), stored)) << stored.toStdString();
}

TEST(PasswordsTest, GeneratedPasswordsAreRandomCapitalsAndDigitsStartingWithALetter) {
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString p = Passwords::generate();
        EXPECT_EQ(p.size(), 24);
        EXPECT_TRUE(p[0] >= u'A' && p[0] <= u'Z') << "must be usable after IDENTIFIED BY: " << p.toStdString();
        for (QChar c : p) EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) << p.toStdString();
        seen.insert(p);
    }
    // Twenty calls must give twenty distinct passwords.
    EXPECT_EQ(seen.size(), 20);
}

}  // namespace
}  // namespace hostdb
