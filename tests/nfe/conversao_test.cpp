#include "nfe/conversao.h"

#include <gtest/gtest.h>

TEST(Conversao, GenericReaderAndWriterFollowTheTableRules)
{
    // First entry is the default; member 2 appears twice; code "x" appears twice.
    const TQzCodeEntry table[] = {{"", 2}, {"a", 0}, {"x", 1}, {"B", 2}, {"X", 3}};
    bool ok = false;
    EXPECT_EQ(STRTOENUMERADO(ok, "", table), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOENUMERADO(ok, "A", table), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOENUMERADO(ok, "x", table), 3); // the last match decides
    EXPECT_EQ(STRTOENUMERADO(ok, " a", table), 2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ENUMERADOTOSTR(2, table), "B"); // the later entry decides
    EXPECT_EQ(ENUMERADOTOSTR(9, table), "");

    const QString codes[] = {"1", "2", "2"};
    const int ords[] = {5, 6, 7};
    EXPECT_EQ(STRTOENUMERADO(ok, "2", codes, ords), 7);
    EXPECT_TRUE(ok);
    EXPECT_EQ(STRTOENUMERADO(ok, "3", codes, ords), 5);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ENUMERADOTOSTR(6, codes, ords), "2");
    EXPECT_EQ(ENUMERADOTOSTR(8, codes, ords), "");

    const char *const byPosition[] = {"a", "b"};
    EXPECT_EQ(ENUMERADOTOSTR2(1, byPosition), "b");
    EXPECT_EQ(ENUMERADOTOSTR2(2, byPosition), "");
    EXPECT_EQ(ENUMERADOTOSTR2(-1, byPosition), "");
}

TEST(Conversao, CaseIsIgnoredForAsciiLettersOnly)
{
    const TQzCodeEntry table[] = {{"0", 0}, {"SN", 1}, {"I", 2}};
    bool ok = false;
    EXPECT_EQ(STRTOENUMERADO(ok, "sn", table), 1);
    EXPECT_TRUE(ok);
    // Dotless i (U+0131) is not the letter I.
    EXPECT_EQ(STRTOENUMERADO(ok, QString(QChar(0x131)), table), 0);
    EXPECT_FALSE(ok);
}
