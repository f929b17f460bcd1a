#include "nfe/comum/datetime.h"

#include <gtest/gtest.h>

TEST(TDateTime, DayCountFrom18991230)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5);
    EXPECT_EQ(EncodeDate(2019, 2, 30), 0.0); // invalid date: not informed
    EXPECT_EQ(EncodeTime(6, 0, 0), 0.25);
    // Before the epoch the fraction is still a positive time of that day.
    EXPECT_EQ(EncodeDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
    EXPECT_EQ(DateTimeToQDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(DateTimeToQTime(-1.25), QTime(6, 0));
}

TEST(TDateTime, QDateTimeRoundTrip)
{
    const QDateTime dt(QDate(2024, 3, 15), QTime(23, 59, 59, 999));
    const TDateTime v = QDateTimeToDateTime(dt);
    EXPECT_EQ(DateTimeToQDateTime(v), dt);
    EXPECT_EQ(DateOf(v), EncodeDate(2024, 3, 15));
    EXPECT_EQ(DateTimeToQTime(TimeOf(v)), QTime(23, 59, 59, 999));
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0.0);
    // A value a hair below midnight rounds to the next day, not to 24:00.
    EXPECT_EQ(DateTimeToQDateTime(EncodeDate(2024, 3, 16) - 1e-10), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
    // The wall clock is kept whatever the spec.
    const QDateTime utc(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(utc), Qt::UTC), utc);
}
