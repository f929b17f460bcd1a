/*
 * Fixes the exact output of the text helpers: spreading blanks at marks, wrapping at a width,
 * padding, and Brazilian number and document formats. The cases are mostly tables of input and
 * expected string, where the edge rows carry the rules.
 */
#include "platform/qzutil.h"

#include <gtest/gtest.h>

// Outer blanks are trimmed first, then each mark gives way to its share of the missing width: "
// Total R$|45,04 " leaves 13 characters, so 16 needs 3 blanks. Without a mark the blanks go at the
// end.
TEST(QzUtil, PadSpaceSharesTheBlanksAmongTheMarks)
{
    struct Caso {
        const char *texto;
        int tamanho;
        const char *esperado;
    };
    const Caso casos[] = {
        {"a|b", 6, "a    b"},
        {"a|b|c", 8, "a  b   c"}, // 5 blanks: the rightmost mark takes one more
        {"a|b|c", 7, "a  b  c"},
        {"sem marca", 12, "sem marca   "},
        {" Total R$|45,04 ", 16, "Total R$   45,04"},
        {"cortado|1234567890", 10, "cortado 12"}, // cut to the size with its mark, then spread
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PadSpace(QString::fromUtf8(c.texto), c.tamanho), QString::fromUtf8(c.esperado)) << c.texto;
}

// A word longer than the width is cut into pieces, and breaks already in the text are kept. At 15,
// "Auxiliar da Nota" would take 16, so Nota moves to the next line.
TEST(QzUtil, QuebraLinhasBreaksAtBlanks)
{
    EXPECT_EQ(QuebraLinhas("Documento Auxiliar da Nota Fiscal", 15), "Documento\r\nAuxiliar da\r\nNota Fiscal");
    EXPECT_EQ(QuebraLinhas("abcdefghij xy", 4), "abcd\r\nefgh\r\nij\r\nxy");
    EXPECT_EQ(QuebraLinhas("um\r\ndois tres", 20), "um\r\ndois tres");
    EXPECT_EQ(QuebraLinhas("", 10), "");
}

TEST(QzUtil, BrazilianNumbersAndDocuments)
{
    struct Caso {
        Currency valor;
        const char *mascara;
        const char *esperado;
    };
    const Caso casos[] = {
        {Currency::FromString("1234.5"), ",0.00", "1.234,50"},
        {Currency::FromString("1234567.891"), ",0.00", "1.234.567,89"},
        {Currency::FromString("0.125"), ",0.00", "0,13"}, // halves away from zero
        {Currency::FromString("-0.125"), ",0.00", "-0,13"},
        {Currency::FromString("1.98"), "-,0.00", "-1,98"},
        {Currency::FromString("2"), "+,0.00", "+2,00"},
        {Currency::FromString("0.352"), ",0.000", "0,352"},
        {Currency::FromString("5.5"), "0", "6"},
        {Currency::FromString("12.5"), ",0.000000", "12,500000"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(FormatFloatBr(c.valor, c.mascara), c.esperado) << c.mascara;
    // This call passes a double instead of a Currency, and the seventh decimal rounds the sixth
    // up.
    EXPECT_EQ(FormatFloatBr(1.2345678, ",0.000000"), "1,234568");
    EXPECT_EQ(FloatMask(0), "0");
    EXPECT_EQ(FloatMask(3), ",0.000");

    EXPECT_EQ(FormatarCNPJ("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(FormatarCPF("12345678909"), "123.456.789-09");
    // Neither 11 nor 14 digits, so the text comes back unchanged.
    EXPECT_EQ(FormatarCNPJouCPF("123"), "123");
    EXPECT_EQ(FormatarIE("111111111119", "SP"), "111.111.111.119");
    EXPECT_EQ(FormatarIE("ISENTO", "SP"), "ISENTO");
    // The number has lost its leading zero; it is filled up to 8 digits before the dash goes in.
    EXPECT_EQ(FormatarCEP(1001000), "01001-000");
    EXPECT_EQ(FormatarFone("(11) 3333-4444"), "(11)3333-4444");
    EXPECT_EQ(FormatarFone("11987654321"), "(11)98765-4321");
    // The blanks of the text itself count: 3 characters in 7 leave 4 fillers, two on each side.
    EXPECT_EQ(PadCenter(" x ", 7, u'='), "== x ==");
    EXPECT_EQ(PadLeft("1,98", 7), "   1,98");
}
