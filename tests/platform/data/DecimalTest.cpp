#include "platform/data/Decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace korva::data {
namespace {

Decimal dec(const char* text) {
    const std::optional<Decimal> d = Decimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

TEST(Decimal, ReadsTextAsOracleWritesIt) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"12.5", "12.5"},     {"-.5", "-.5"},       {"+3", "3"},       {" 0.250 ", ".25"}, {"0", "0"},
                 {"-0", "0"},          {"1.0000000000004", "1"}, {"1.0000000000005", "1.000000000001"},
                 {"99999999999999999999999999", "99999999999999999999999999"}, {"007", "7"}};
    for (const auto& c : cases) EXPECT_EQ(dec(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, RefusesWhatIsNoNumber) {
    for (const char* text : {"", " ", "-", ".", "1e3", "1,5", "12a", "1.2.3", "١٢", "100000000000000000000000000"})
        EXPECT_FALSE(Decimal::fromString(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Decimal, DoublesAreReadAtFifteenDigits) {
    EXPECT_EQ(Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2), dec("0.3"));
    EXPECT_EQ(Decimal::fromDouble(4.35) - dec("4.35"), Decimal());
    EXPECT_EQ(Decimal::fromDouble(-1234.5678).toString(), QStringLiteral("-1234.5678"));
    EXPECT_EQ(Decimal::fromDouble(1e-13).toString(), QStringLiteral("0"));  // below the twelve decimals
    EXPECT_EQ(Decimal::fromDouble(12345678901234567.0).toString(), QStringLiteral("12345678901234600"));
    EXPECT_THROW(Decimal::fromDouble(1e26), std::overflow_error);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
}

TEST(Decimal, ArithmeticIsExact) {
    Decimal sum;
    for (int i = 0; i < 10; ++i) sum += Decimal::fromDouble(0.1);
    EXPECT_EQ(sum, Decimal::fromInt(1));
    EXPECT_EQ(sum.toDouble(), 1.0);
    EXPECT_EQ((dec("100") - dec("99.99")).toString(), QStringLiteral(".01"));
    EXPECT_EQ((-dec("2.5")).toString(), QStringLiteral("-2.5"));
    EXPECT_EQ((dec("1.1") % dec("0.1")).toString(), QStringLiteral("0"));
    EXPECT_EQ((dec("-7") % dec("3")).toString(), QStringLiteral("-1"));
    EXPECT_EQ((dec("7") % Decimal()).toString(), QStringLiteral("7"));
    EXPECT_TRUE(dec("0.30") == dec(".3"));
    EXPECT_TRUE(dec("-1") < dec("0.5"));
    EXPECT_TRUE((dec("0.1") - dec("0.1")).isZero());
}

struct Rounding {
    double value;
    int digits;
    double round;
    double trunc;
};

TEST(Decimal, OracleRoundAndTrunc) {
    const Rounding cases[] = {
        {2.675, 2, 2.68, 2.67},   {1.005, 2, 1.01, 1.0},   {4.35 * 100, 0, 435, 435}, {12.35, 2, 12.35, 12.35},
        {-2.5, 0, -3, -2},        {2.5, 0, 3, 2},          {0.5, 0, 1, 0},            {1234.5678, -2, 1200, 1200},
        {1250, -2, 1300, 1200},   {-0.125, 2, -0.13, -0.12}, {99.995, 2, 100, 99.99}, {0.0004, 3, 0, 0},
        {0.0005, 3, 0.001, 0},    {12.349, 2, 12.35, 12.34}, {0, 2, 0, 0},            {1e20 + 0.5, 0, 1e20, 1e20},
        {0.1 + 0.2, 15, 0.3, 0.3}, {45292.999988426, 0, 45293, 45292},
    };
    for (const Rounding& c : cases) {
        EXPECT_EQ(oracleRound(c.value, c.digits), c.round) << c.value << " digits " << c.digits;
        EXPECT_EQ(oracleTrunc(c.value, c.digits), c.trunc) << c.value << " digits " << c.digits;
    }
    EXPECT_TRUE(std::isinf(oracleRound(std::numeric_limits<double>::infinity(), 2)));
}

TEST(Decimal, NumberTextAsOracleWritesIt) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{30.0, "30"},   {2.5, "2.5"},   {0.5, ".5"},  {-0.25, "-.25"}, {0, "0"},       {-0.0, "0"},
                 {0.1 + 0.2, ".3"}, {1e-5, ".00001"}, {123456789012345.0, "123456789012345"},
                 {1.5e20, "150000000000000000000"}, {1e40, "1E+40"}, {-1.25e-41, "-1.25E-41"}, {1.0 / 3, ".333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(oracleNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(Decimal, IgnoresTheNumericLocale) {
    // Qt applications take LC_NUMERIC from the environment; pt_BR writes a comma.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma locale";
    EXPECT_EQ(dec("12.5").toDouble(), 12.5);
    EXPECT_EQ(oracleNumberText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(oracleRound(2.675, 2), 2.68);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace korva::data
