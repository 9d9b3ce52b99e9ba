#include "platform/app/OleDate.h"

#include <gtest/gtest.h>

using korva::app::OleDate;

TEST(OleDateTest, DayCountsSinceTheEpoch) {
    EXPECT_EQ(OleDate::fromYmd(1899, 12, 30), 0.0);
    EXPECT_EQ(OleDate::fromYmd(1900, 1, 1), 2.0);
    EXPECT_EQ(OleDate::fromYmd(2024, 3, 5), 45356.0);
    EXPECT_DOUBLE_EQ(OleDate::fromYmd(2024, 3, 5, 12, 0, 0), 45356.5);
    EXPECT_EQ(OleDate::fromYmd(1899, 12, 29), -1.0);
}

TEST(OleDateTest, RoundTripsToTheSecond) {
    const QDateTime dt(QDate(2026, 12, 15), QTime(23, 59, 59));
    EXPECT_EQ(OleDate::toDateTime(OleDate::fromDateTime(dt)), dt);
    EXPECT_EQ(OleDate::toDate(45356.99), QDate(2024, 3, 5));
    EXPECT_EQ(OleDate::truncDay(45356.75), 45356.0);
    // A time that rounds up to midnight belongs to the next day.
    EXPECT_EQ(OleDate::toDateTime(45356.9999999999), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
}
