/*
 * Tests how NamespaceSettings turns a reference, made of a kind and a text, into a namespace URI,
 * and how it guards its keys. A DataContract reference appends its text to the "dataContractBase"
 * setting. A Setting reference looks up a named key. A Uri reference is returned unchanged. The
 * second test expects setValue and resolve to throw SoapError on a bad key or an empty URI.
 */
#include <gtest/gtest.h>

#include "platform/soap/NamespaceSettings.h"
#include "platform/soap/SoapError.h"

using namespace korva::soap;

TEST(NamespaceSettings, ResolvesEveryKindOfReference) {
    NamespaceSettings s;
    EXPECT_EQ(s.resolve({NsKind::DataContract, "SGT.WebService"}), QLatin1String("http://schemas.datacontract.org/2004/07/SGT.WebService"));
    EXPECT_EQ(s.resolve({NsKind::Setting, "arrays"}), QLatin1String("http://schemas.microsoft.com/2003/10/Serialization/Arrays"));
    EXPECT_EQ(s.resolve({NsKind::Setting, "message"}), QLatin1String("http://schemas.microsoft.com/Message"));
    EXPECT_EQ(s.resolve({NsKind::Setting, "service"}), QLatin1String("http://tempuri.org/"));
    EXPECT_EQ(s.resolve({NsKind::Uri, "urn:ATMWebSvr"}), QLatin1String("urn:ATMWebSvr"));
    EXPECT_EQ(s.resolve({}), QString());
    s.setValue(QStringLiteral("dataContractBase"), QStringLiteral("http://example.com/dc/"));
    EXPECT_EQ(s.resolve({NsKind::DataContract, "SGT.WebService"}), QLatin1String("http://example.com/dc/SGT.WebService"));
}

TEST(NamespaceSettings, RefusesUnknownKeysAndEmptyUris) {
    NamespaceSettings s;
    // A misspelt key is refused rather than stored as a new one.
    EXPECT_THROW(s.setValue(QStringLiteral("servcie"), QStringLiteral("urn:x")), SoapError);
    // A URI made only of whitespace is refused like an empty one.
    EXPECT_THROW(s.setValue(QStringLiteral("service"), QStringLiteral("  ")), SoapError);
    // The refused calls left the default value in place.
    EXPECT_EQ(s.value(QStringLiteral("service")), QLatin1String("http://tempuri.org/"));
    EXPECT_THROW(s.resolve({NsKind::Setting, "nope"}), SoapError);
}
