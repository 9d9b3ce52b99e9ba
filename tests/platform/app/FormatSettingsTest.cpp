#include "platform/app/Exception.h"
#include "platform/app/FormatSettings.h"
#include "platform/app/OleDate.h"

#include <gtest/gtest.h>

using korva::app::FormatSettings;
using korva::app::OleDate;

namespace {

FormatSettings ptBR() {
    FormatSettings fs;
    fs.decimalSeparator = u',';
    fs.thousandSeparator = u'.';
    return fs;
}

FormatSettings cLocale() {
    FormatSettings fs;
    fs.decimalSeparator = u'.';
    fs.thousandSeparator = u',';
    return fs;
}

struct MaskCase {
    const char* mask;
    double value;
    const char* ptBR;
    const char* c;
};

class FormatFloatTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatFloatTest, MatchesDisplayMask) {
    const MaskCase& m = GetParam();
    EXPECT_EQ(ptBR().formatFloat(QString::fromUtf8(m.mask), m.value).toStdString(), m.ptBR) << m.mask << " " << m.value;
    EXPECT_EQ(cLocale().formatFloat(QString::fromUtf8(m.mask), m.value).toStdString(), m.c) << m.mask << " " << m.value;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatTest,
    ::testing::Values(
        MaskCase{"#,0.00;(#,0.00)", 1234.5, "1.234,50", "1,234.50"},
        MaskCase{"#,0.00;(#,0.00)", -1234.5, "(1.234,50)", "(1,234.50)"},
        MaskCase{"#,0.00;(#,0.00)", 0, "0,00", "0.00"},
        MaskCase{"#,0.00;(#,0.00)", -0.004, "0,00", "0.00"},   // rounds to zero: no sign, no parentheses
        MaskCase{"#,0.00;(#,0.00)", -0.005, "(0,01)", "(0.01)"},  // half away from zero
        MaskCase{"#,0.00;(#,0.00)", 2.675, "2,68", "2.68"},      // decimal rounding, not binary
        MaskCase{"#,0.00;(#,0.00)", 1.005, "1,01", "1.01"},
        MaskCase{"#,0.00;(#,0.00)", 1234567890.125, "1.234.567.890,13", "1,234,567,890.13"},
        MaskCase{"#,0.00;(#,0.00)", 999.999, "1.000,00", "1,000.00"},
        MaskCase{"#,0.00;-#,0.00", -12.3, "-12,30", "-12.30"},
        MaskCase{"#,0.000;-#,0.000", -12.3456, "-12,346", "-12.346"},
        MaskCase{"#,0.000;-#,0.000", 0.0005, "0,001", "0.001"},
        MaskCase{"#,0.00", -5, "-5,00", "-5.00"},                // no negative section: minus in front
        MaskCase{"Total:,0", 3, "Total:3", "Total:3"},
        MaskCase{"Total:,0", 1234, "Total:1.234", "Total:1,234"},
        MaskCase{"Total:,0", 0, "Total:0", "Total:0"},
        MaskCase{"0.00;(0.00);'zero'", 0, "zero", "zero"},
        MaskCase{"#.##", 0.5, ",5", ".5"},
        MaskCase{"000", 7, "007", "007"}));

TEST(FormatSettingsTest, FixedAndNumberTexts) {
    const FormatSettings fs = ptBR();
    EXPECT_EQ(fs.fixed(1234.5, 2), "1234,50");
    EXPECT_EQ(fs.fixed(1234.5, 0), "1235");
    EXPECT_EQ(fs.fixed(-0.125, 2), "-0,13");
    EXPECT_EQ(fs.number(1234.5, 2), "1.234,50");
    EXPECT_EQ(fs.number(-1234567, 0), "-1.234.567");
    EXPECT_EQ(fs.floatToStr(12.5), "12,5");
    EXPECT_EQ(fs.floatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(fs.floatToStr(-3), "-3");
}

TEST(FormatSettingsTest, TextToNumberFollowsTheDecimalSeparator) {
    const FormatSettings br = ptBR();
    EXPECT_EQ(br.tryStrToFloat("12,5"), 12.5);
    EXPECT_EQ(br.tryStrToFloat(" -3 "), -3.0);
    EXPECT_EQ(br.tryStrToFloat("1,5E2"), 150.0);
    EXPECT_FALSE(br.tryStrToFloat("12.5"));  // the thousands separator is not a decimal point
    EXPECT_FALSE(br.tryStrToFloat("1.234,5"));
    EXPECT_FALSE(br.tryStrToFloat(""));
    EXPECT_FALSE(br.tryStrToFloat("abc"));
    EXPECT_EQ(cLocale().tryStrToFloat("12.5"), 12.5);
    try {
        br.strToFloat("x1");
        FAIL() << "expected a conversion error";
    } catch (const korva::app::Exception& e) {
        EXPECT_EQ(e.message(), "'x1' is not a valid floating point value");
    }
}

TEST(FormatSettingsTest, DatesUseTheShortDateFormat) {
    const FormatSettings fs = ptBR();
    const double d = OleDate::fromYmd(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(fs.dateToStr(d), "05/03/2024");
    EXPECT_EQ(fs.formatDateTime("dd/mm/yyyy hh:nn", d), "05/03/2024 14:07");
    EXPECT_EQ(fs.formatDateTime("d/m/yy", d), "5/3/24");
    EXPECT_EQ(fs.dateTimeToStr(d), "05/03/2024 14:07:09");
    EXPECT_EQ(fs.tryStrToDate("05/03/2024"), OleDate::fromYmd(2024, 3, 5));
    EXPECT_EQ(fs.tryStrToDate("5/3/2024"), OleDate::fromYmd(2024, 3, 5));
    EXPECT_FALSE(fs.tryStrToDate("31/02/2024"));
    EXPECT_FALSE(fs.tryStrToDate("  /  /    "));
    EXPECT_FALSE(fs.tryStrToDate("2024-03-05"));
    EXPECT_THROW(fs.strToDate("x"), korva::app::Exception);
}

}  // namespace
