#include "platform/data/OracleFormat.h"

#include <gtest/gtest.h>

namespace korva::data {
namespace {

TEST(OracleFormat, DayCountsRoundTrip) {
    const struct {
        OracleFormat::DateParts parts;
        double days;
    } cases[] = {{{1899, 12, 30, 0, 0, 0}, 0},        {{2024, 1, 1, 12, 0, 0}, 45292.5}, {{1899, 12, 29, 6, 0, 0}, -1.25},
                 {{1900, 3, 1, 0, 0, 0}, 61},         {{2000, 2, 29, 23, 59, 59}, 36585 + 86399 / 86400.0},
                 {{1, 1, 1, 0, 0, 0}, -693593},       {{9999, 12, 31, 0, 0, 0}, 2958465}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(OracleFormat::dayCount(c.parts), c.days) << c.parts.year;
        const OracleFormat::DateParts back = OracleFormat::dateParts(c.days);
        EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
                  std::tie(c.parts.year, c.parts.month, c.parts.day, c.parts.hour, c.parts.minute, c.parts.second));
    }
    // A time a hair before midnight rounds to the next day, not to 24:00:00.
    const OracleFormat::DateParts p = OracleFormat::dateParts(45292.9999999);
    EXPECT_EQ(std::tie(p.day, p.hour), std::make_tuple(2, 0));
}

TEST(OracleFormat, ParseNumber) {
    EXPECT_EQ(OracleFormat::parseNumber(u"  -12.5 "), -12.5);
    EXPECT_EQ(OracleFormat::parseNumber(u"+.5"), 0.5);
    EXPECT_EQ(OracleFormat::parseNumber(u"5."), 5.0);
    EXPECT_EQ(OracleFormat::parseNumber(u"1E-2"), 0.01);
    for (const char16_t* bad : {u"", u"-", u".", u"1,5", u"1e", u"e3", u"12 3", u"0x10", u"1e999", u"nan"})
        EXPECT_FALSE(OracleFormat::parseNumber(QStringView(bad)).has_value()) << QString::fromUtf16(bad).toStdString();
}

}  // namespace
}  // namespace korva::data
