/*
 * Pins down a fixed-point money type that keeps a count of ten-thousandths in a 64-bit integer, so
 * 1.2345 is raw 12345. Values enter from doubles, text or raw counts, and the tests compare the
 * raw result or its formatted text. Ties go to the even neighbour in conversion, formatting,
 * rounding and multiplication alike.
 */
#include "platform/base/currency.h"

#include <gtest/gtest.h>

#include <limits>

// Scaling 1.23456 gives 12345.6 and so 12346. NaN and values too large for the raw integer become
// 0 without an exception, so a caller cannot tell them from a real zero.
TEST(Currency, FromDoubleRoundsToFourDecimalsHalfToEven)
{
    EXPECT_EQ(Currency::FromDouble(1.23456).Raw(), 12346);
    EXPECT_EQ(Currency::FromDouble(-1.23456).Raw(), -12346);
    EXPECT_EQ(Currency::FromDouble(0.1).Raw(), 1000);
    // Exact binary halves: 0.00005 is not exact, but 1/32 = 0.03125 is.
    EXPECT_EQ(Currency::FromDouble(0.03125).Raw(), 312);   // 312.5 -> even 312
    EXPECT_EQ(Currency::FromDouble(0.09375).Raw(), 938);   // 937.5 -> even 938
    EXPECT_EQ(Currency::FromDouble(-0.03125).Raw(), -312);
    EXPECT_EQ(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()).Raw(), 0);
    EXPECT_EQ(Currency::FromDouble(1e300).Raw(), 0);
}

TEST(Currency, TextIsLocaleIndependentAndExact)
{
    struct Case { const char *text; qint64 raw; bool ok; };
    // Dot and comma both mark decimals, and exponents are refused. Digits past the fifth still
    // count: 0.00005 is an exact tie and goes to 0, while 0.000051 lies above the tie and becomes
    // 1.
    const Case cases[] = {
        {"1234.5", 12345000, true},  {"1234,5", 12345000, true},  {"-0.0001", -1, true},
        {" 7 ", 70000, true},        {".5", 5000, true},          {"+3.25", 32500, true},
        {"0.00005", 0, true},        {"0.00015", 2, true},        {"0.000051", 1, true},
        {"2.00025", 20002, true},    {"-2.00035", -20004, true},  {"1.2.3", 0, false},
        {"", 0, false},              {"abc", 0, false},           {"1e3", 0, false},
        {"-", 0, false},             {"922337203685477.5807", 9223372036854775807LL, true},
        {"9999999999999999999", 0, false},
    };
    for (const Case &c : cases) {
        // Starting from the opposite of the expected flag exposes a parser that forgets to set it.
        bool ok = !c.ok;
        EXPECT_EQ(Currency::FromString(c.text, &ok).Raw(), c.raw) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(Currency, ToStringAndRound)
{
    EXPECT_EQ(Currency::FromRaw(12345000).ToString(2), "1234.50");
    EXPECT_EQ(Currency::FromRaw(12345000).ToString(2, QLatin1Char(',')), "1234,50");
    EXPECT_EQ(Currency::FromRaw(-12345).ToString(4), "-1.2345");
    EXPECT_EQ(Currency::FromRaw(-50).ToString(2), "0.00"); // no negative zero
    EXPECT_EQ(Currency::FromRaw(-51).ToString(2), "-0.01");
    EXPECT_EQ(Currency::FromRaw(125).ToString(2), "0.01");  // 0.0125 -> 0.01 (tie to even)
    EXPECT_EQ(Currency::FromRaw(135).ToString(2), "0.01");  // 0.0135 -> 0.01
    EXPECT_EQ(Currency::FromRaw(150).ToString(2), "0.02");  // 0.0150 -> 0.02 (tie to even)
    EXPECT_EQ(Currency::FromRaw(250).ToString(2), "0.02");  // 0.0250 -> 0.02 (tie to even)
    EXPECT_EQ(Currency::FromRaw(25000).ToString(0), "2");
    EXPECT_EQ(Currency::FromRaw(35000).ToString(0), "4");
    EXPECT_EQ(Currency(5).ToString(), "5.0000");
    // The smallest 64-bit value has no positive counterpart, so formatting by negating it first
    // would overflow.
    EXPECT_EQ(Currency::FromRaw(std::numeric_limits<qint64>::min()).ToString(4), "-922337203685477.5808");
    // Both are ties at the third decimal: 1.2355 goes up to 1.236 and 1.2345 down to 1.234, each
    // ending in an even digit.
    EXPECT_EQ(Currency::FromRaw(12355).Round(3).Raw(), 12360);
    EXPECT_EQ(Currency::FromRaw(12345).Round(3).Raw(), 12340);
}

TEST(Currency, Arithmetic)
{
    const Currency a = Currency::FromString("10.5");
    const Currency b = Currency::FromString("3");
    EXPECT_EQ((a + b).ToString(2), "13.50");
    EXPECT_EQ((a - b).ToString(2), "7.50");
    EXPECT_EQ((a * b).ToString(2), "31.50");
    EXPECT_EQ((a / b).ToString(4), "3.5000");
    EXPECT_EQ((Currency(1) / Currency(3)).Raw(), 3333);
    // 2/3 is 6666.67 ten-thousandths, so division rounds to the nearest instead of cutting off.
    EXPECT_EQ((Currency(2) / Currency(3)).Raw(), 6667);
    EXPECT_EQ((Currency::FromRaw(1) * Currency::FromRaw(5000)).Raw(), 0); // 0.5 ten-thousandth -> even 0
    EXPECT_EQ((Currency::FromRaw(3) * Currency::FromRaw(5000)).Raw(), 2); // 1.5 -> 2
    EXPECT_THROW(a / Currency(), std::domain_error);
    EXPECT_TRUE(a > b);
    EXPECT_EQ(a * 2.0, Currency(21));
    EXPECT_TRUE(Currency().IsZero());
}
