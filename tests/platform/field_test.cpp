/*
 * Checks the static TField conversions between double, text, scaled integers and picture strings,
 * mostly from tables of input and expected result. Nothing here needs a dataset or a database.
 * Decimals are passed between the functions as dot-separated text, while formatted output uses a
 * decimal comma.
 */
#include "platform/field.h"

#include <gtest/gtest.h>

// Binary storage holds 1.005 slightly below its written value, so rounding the stored number would
// give 1.00. The written digits are rounded instead, halves away from zero: 1.005 gives 1.01 and
// -1.5 gives -2. A result of zero loses its sign, as -0.0001 shows.
TEST(FieldConversions, DecimalsRoundAsWrittenNotAsStoredInBinary)
{
    const struct {
        double value;
        int decimals;
        const char *expected;
    } cases[] = {
        {1.005, 2, "1.01"},       {2.675, 2, "2.68"},   {-2.675, 2, "-2.68"}, {-0.0001, 2, "0.00"},
        {0.5, 0, "1"},            {-1.5, 0, "-2"},      {1e-7, 4, "0.0000"},  {99999999999.9999, 4, "99999999999.9999"},
        {123456789.125, 2, "123456789.13"}, {9.9999, 2, "10.00"}, {0.0, 3, "0.000"}, {10.0, 4, "10.0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TField::DecimalFromDouble(c.value, c.decimals), QLatin1String(c.expected)) << c.value << " " << c.decimals;
}

TEST(FieldConversions, FixedPointAndTextForms)
{
    // The integer counts ten-thousandths: 12.34565 is 123456.5 of them, and the half rounds up to
    // 123457.
    EXPECT_EQ(TField::Fixed4FromDecimal(QStringLiteral("12.34565")), 123457);
    EXPECT_EQ(TField::Fixed4FromDecimal(QStringLiteral("-12.3456")), -123456);
    EXPECT_EQ(TField::Fixed4FromDecimal(QStringLiteral("7")), 70000);
    EXPECT_EQ(TField::DecimalFromFixed4(-5), QStringLiteral("-0.0005"));
    EXPECT_EQ(TField::DecimalFromFixed4(123456), QStringLiteral("12.3456"));
    // With both separators present the last one is the decimal mark, so 1.234,56 and 1,234.56 both
    // give 1234.56.
    const struct {
        const char *text;
        const char *decimal; // null = not a number
    } texts[] = {{"12,5", "12.5"}, {"1.234,56", "1234.56"}, {"1,234.56", "1234.56"}, {" -3 ", "-3"}, {".5", "0.5"},
                 {"12a", nullptr},  {"", nullptr},          {"1,2,3", nullptr}};
    for (const auto &t : texts) {
        QString out;
        const bool ok = TField::DecimalFromText(QString::fromUtf8(t.text), &out);
        EXPECT_EQ(ok, t.decimal != nullptr) << t.text;
        if (t.decimal) {
            EXPECT_EQ(out, QLatin1String(t.decimal)) << t.text;
        }
    }
    const struct {
        const char *format;
        double value;
        const char *expected;
    } formats[] = {{"#,##0.00", 1234.5, "1.234,50"}, {"#,###0.000", 0.5, "0,500"}, {"0.00", -3, "-3,00"},
                   {"R$ #,##0.00", 1234567.891, "R$ 1.234.567,89"}, {"#,##0.##", 2.0, "2"}, {"0", 2.5, "3"}};
    for (const auto &f : formats)
        EXPECT_EQ(TField::FormatFloat(QString::fromUtf8(f.format), f.value), QString::fromUtf8(f.expected)) << f.format;
}

TEST(FieldConversions, ClassicDatePictures)
{
    EXPECT_EQ(TField::QtDateFormat(QStringLiteral("dd/mm/yyyy")), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(TField::QtDateFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss")), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // mm means the month except after hours, where it means minutes.
    EXPECT_EQ(TField::QtDateFormat(QStringLiteral("hh:mm")), QStringLiteral("HH:mm"));
    EXPECT_EQ(TField::QtDateFormat(QStringLiteral("mm/yyyy")), QStringLiteral("MM/yyyy"));
}
