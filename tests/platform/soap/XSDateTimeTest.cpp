#include <gtest/gtest.h>

#include "platform/soap/SoapError.h"
#include "platform/soap/XSDateTime.h"

using korva::soap::SoapError;
using korva::soap::XSDateTime;

TEST(XSDateTime, DefaultIsDayZeroOfTheDayCounts) {
    EXPECT_EQ(XSDateTime().toXml(), QLatin1String("1899-12-30T00:00:00"));
    EXPECT_EQ(XSDateTime().toDayCount(), 0.0);
}

TEST(XSDateTime, DayCountsRoundTrip) {
    const XSDateTime dt = XSDateTime::fromDayCount(45000.75);  // 2023-03-15 18:00
    EXPECT_EQ(dt.toXml(), QLatin1String("2023-03-15T18:00:00"));
    EXPECT_DOUBLE_EQ(dt.toDayCount(), 45000.75);
    EXPECT_EQ(XSDateTime::fromDayCount(-1).date(), QDate(1899, 12, 29));
}

TEST(XSDateTime, ReadsAndWritesXmlForms) {
    const struct { const char* in; const char* out; } cases[] = {
        {"2024-05-01T08:30:00", "2024-05-01T08:30:00"},
        {"2024-05-01T08:30:00.5", "2024-05-01T08:30:00.500"},
        {"2024-05-01T08:30:00Z", "2024-05-01T08:30:00Z"},
        {"2024-05-01T08:30:00-03:00", "2024-05-01T08:30:00-03:00"},
        {"2024-05-01T24:00:00", "2024-05-02T00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(XSDateTime::fromXml(QString::fromLatin1(c.in)).toXml(), QLatin1String(c.out)) << c.in;
    for (const char* bad : {"2024-05-01", "2024-13-01T00:00:00", "01/05/2024 08:30", "2024-02-30T00:00:00", ""})
        EXPECT_THROW(XSDateTime::fromXml(QString::fromLatin1(bad)), SoapError) << bad;
}
