#include <gtest/gtest.h>

#include "platform/soap/SoapError.h"
#include "platform/soap/XSDecimal.h"

using korva::soap::SoapError;
using korva::soap::XSDecimal;

TEST(XSDecimal, ReadsLexicalFormsCanonically) {
    const struct { const char* in; const char* out; } cases[] = {
        {"12", "12"}, {"+1.50", "1.5"}, {"-.5", "-0.5"}, {"007.000", "7"}, {"-0.0", "0"},
        {"123456789012345678901234.000000000000000001", "123456789012345678901234.000000000000000001"},
    };
    for (const auto& c : cases) EXPECT_EQ(XSDecimal::fromString(QString::fromLatin1(c.in)).toString(), QLatin1String(c.out)) << c.in;
}

TEST(XSDecimal, RefusesWhatIsNotADecimal) {
    for (const char* bad : {"", "-", ".", "1e3", "1,5", "abc", "1.2.3", "NaN"})
        EXPECT_THROW(XSDecimal::fromString(QString::fromLatin1(bad)), SoapError) << bad;
}

TEST(XSDecimal, DoublesAreReadAtFifteenSignificantDigits) {
    EXPECT_EQ(XSDecimal::fromDouble(0.1 + 0.2).toString(), QLatin1String("0.3"));
    EXPECT_EQ(XSDecimal::fromDouble(1234.5).toString(), QLatin1String("1234.5"));
    EXPECT_EQ(XSDecimal::fromDouble(-0.000125).toString(), QLatin1String("-0.000125"));
    EXPECT_EQ(XSDecimal::fromDouble(1e20).toString(), QLatin1String("100000000000000000000"));
    EXPECT_THROW(XSDecimal::fromDouble(std::nan("")), SoapError);
}

TEST(XSDecimal, RoundsHalfAwayFromZeroToFixedPlaces) {
    const struct { double in; const char* fixed2; } cases[] = {
        {1.005, "1.01"}, {-1.005, "-1.01"}, {2.5, "2.50"}, {9.995, "10.00"}, {0, "0.00"}, {1234.564, "1234.56"},
    };
    for (const auto& c : cases) EXPECT_EQ(XSDecimal::fromDouble(c.in).toFixed(2), QLatin1String(c.fixed2)) << c.in;
    EXPECT_EQ(XSDecimal::fromString(QStringLiteral("2.5")).rounded(0).toString(), QLatin1String("3"));
}
