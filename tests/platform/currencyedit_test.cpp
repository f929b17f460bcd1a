/*
 * Checks an edit control for Brazilian-style amounts, with a dot between thousands and a comma
 * before decimals. Its value is an integer scaled by the number of decimal places, so 1.234,56
 * with two places is 123456, and an empty edit has no value at all. The static functions convert
 * between that integer and text; the instance tests check that value, shown text and money stay in
 * step.
 */
#include "platform/currencyedit.h"

#include <gtest/gtest.h>

TEST(TCurrencyEdit, ParsesBrazilianAmounts)
{
    struct Case {
        const char *text;
        int decimals;
        bool ok;
        std::optional<qint64> value;
    };
    // A dot is accepted only as a thousands separator: one to three digits, then groups of exactly
    // three, which is why 1234.567 fails. Blank text is valid but has no value, unlike malformed
    // text, which also clears ok. Fifteen digits pass with two places and sixteen are refused.
    const Case cases[] = {
        {"1.234,56", 2, true, 123456},
        {"1234,56", 2, true, 123456},
        {"  R$ 1.234,5 ", 2, true, 123450},
        {"-0,01", 2, true, -1},
        {"+7", 2, true, 700},
        {"1.234", 2, true, 123400},          // the dot groups thousands
        {"1.234.567,89", 2, true, 123456789},
        {",5", 2, true, 50},
        {"10,", 2, true, 1000},
        {"0,005", 2, true, 1},               // half rounds away from zero
        {"-0,005", 2, true, -1},
        {"0,0049", 2, true, 0},
        {"2,5", 0, true, 3},
        {"1,2345", 4, true, 12345},
        {"", 2, true, std::nullopt},
        {"   ", 2, true, std::nullopt},
        {"abc", 2, false, std::nullopt},
        {"12a", 2, false, std::nullopt},
        {"1,2,3", 2, false, std::nullopt},
        {"12.5", 2, false, std::nullopt},    // not a thousands group: ambiguous, refused
        {"1.23.456", 2, false, std::nullopt},
        {"1234.567", 2, false, std::nullopt},
        {"-", 2, false, std::nullopt},
        {"--1", 2, false, std::nullopt},
        {"1,2a", 2, false, std::nullopt},
        {"9999999999999,99", 2, true, 999999999999999},
        {"99999999999999,99", 2, false, std::nullopt},   // too many digits
    };
    for (const Case &c : cases) {
        bool ok = !c.ok;
        const std::optional<qint64> v = TCurrencyEdit::ParseValue(QString::fromUtf8(c.text), c.decimals, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(TCurrencyEdit, FormatsAndConvertsDecimalText)
{
    EXPECT_EQ(TCurrencyEdit::FormatValue(123456, 2), QStringLiteral("1.234,56"));
    EXPECT_EQ(TCurrencyEdit::FormatValue(-123456789, 2), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(TCurrencyEdit::FormatValue(5, 2), QStringLiteral("0,05"));
    EXPECT_EQ(TCurrencyEdit::FormatValue(-5, 2), QStringLiteral("-0,05"));
    EXPECT_EQ(TCurrencyEdit::FormatValue(100000, 0), QStringLiteral("100.000"));
    // Passing false drops the thousands dots but keeps the decimal comma.
    EXPECT_EQ(TCurrencyEdit::FormatValue(123456, 2, false), QStringLiteral("1234,56"));
    EXPECT_EQ(TCurrencyEdit::ToDecimalText(-123456, 2), QStringLiteral("-1234.56"));
    EXPECT_EQ(TCurrencyEdit::FromDecimalText(QStringLiteral("12.3400"), 2), 1234);
    // -0.125 is -12.5 hundredths and goes away from zero to -13. Decimal text takes a dot for
    // decimals, so the comma form below yields no value.
    EXPECT_EQ(TCurrencyEdit::FromDecimalText(QStringLiteral("-0.125"), 2), -13);
    EXPECT_EQ(TCurrencyEdit::FromDecimalText(QStringLiteral("7"), 2), 700);
    EXPECT_EQ(TCurrencyEdit::FromDecimalText(QStringLiteral("1,5"), 2), std::nullopt);
}

TEST(TCurrencyEdit, ShowsGroupedValueAndRescalesOnDecimalChange)
{
    TCurrencyEdit e;
    e.SetValue(123456);
    EXPECT_EQ(e.text(), QStringLiteral("1.234,56"));
    // Going from two places to three multiplies the stored integer by ten, so the amount itself
    // stays 1234.56.
    e.SetDecimalPlaces(3);
    EXPECT_EQ(e.ScaledValue(), 1234560);
    EXPECT_EQ(e.text(), QStringLiteral("1.234,560"));
    // The double sum is slightly above 0.3; rounding to three places hides the excess.
    e.SetFloat(0.1 + 0.2);
    EXPECT_EQ(e.text(), QStringLiteral("0,300"));
    e.Clear();
    EXPECT_TRUE(e.IsNull());
    EXPECT_EQ(e.text(), QString());
}

TEST(TCurrencyEdit, ReadsAndWritesTheMoneyType)
{
    // Money with more places than the edit loses them on the way in, so reading it back may
    // differ: raw 1250 is 12.5 hundredths, becomes 12 and returns as 1200. Ties go to even here,
    // whereas typed text rounds them away from zero.
    const struct {
        int decimals;
        qint64 raw;      // money, four places
        const char *text;
        qint64 back;     // money read back
    } casos[] = {
        {2, 12345678, "1.234,57", 12345700},  // 1234.5678: rounded to the edit's places
        {2, 1250, "0,12", 1200},              // 0.125: half to even
        {2, 1350, "0,14", 1400},
        {4, -5, "-0,0005", -5},
        {3, 10, "0,001", 10},
        {0, 25000, "2", 20000},
    };
    for (const auto &c : casos) {
        TCurrencyEdit e;
        e.SetDecimalPlaces(c.decimals);
        e.SetMoney(Currency::FromRaw(c.raw));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.text)) << c.raw;
        EXPECT_EQ(e.Money(), Currency::FromRaw(c.back)) << c.raw;
    }
    TCurrencyEdit vazio;
    // An edit without a value reads as zero money, so callers that must tell the two apart need
    // IsNull.
    EXPECT_TRUE(vazio.Money().IsZero());
}
