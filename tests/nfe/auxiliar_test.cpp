#include "nfe/comum/auxiliar.h"

#include <gtest/gtest.h>

TEST(Auxiliar, StateCodes)
{
    EXPECT_EQ(CODIGOPARAUF(35), "SP");
    EXPECT_EQ(CODIGOPARAUF(91), "DF");
    EXPECT_EQ(CODIGOPARAUF(90), "DF");
    EXPECT_EQ(CODIGOPARAUF(99), "");
    EXPECT_EQ(UFPARACODIGO("SP"), 35);
    EXPECT_EQ(UFPARACODIGO("DF"), 53);
    EXPECT_EQ(UFPARACODIGO("sp"), 0);
    EXPECT_EQ(UFPARACODIGO("EX"), 0);
    EXPECT_TRUE(VALIDARUF("EX"));
    EXPECT_TRUE(VALIDARUF("TO"));
    EXPECT_FALSE(VALIDARUF("to"));
    EXPECT_FALSE(VALIDARUF(""));
    EXPECT_TRUE(VALIDARCODIGOUF(90));
    EXPECT_FALSE(VALIDARCODIGOUF(0));
}

TEST(Auxiliar, XmlTextFilterAndItsReverse)
{
    EXPECT_EQ(FILTRARTEXTOXML(true, QStringLiteral("Ação  &\nmais texto"), true, true, ";"),
              "Acao &amp;;mais texto");
    // Every break form is replaced; an empty replacement removes them.
    EXPECT_EQ(FILTRARTEXTOXML(false, "a\r\nb\rc\nd", true, true, ""), "abcd");
    EXPECT_EQ(FILTRARTEXTOXML(false, "a\r\nb\rc", true, true, "\n"), "a\nb\nc");
    EXPECT_EQ(FILTRARTEXTOXML(false, "a\nb", true, false), "a\nb");
    // The five XML characters; blanks kept unless asked; trimmed.
    EXPECT_EQ(FILTRARTEXTOXML(false, " <a href=\"x\">'o'  </a> "), "&lt;a href=&quot;x&quot;&gt;&#39;o&#39;  &lt;/a&gt;");
    // Ordinal indicators, degree sign and tab become blanks; the other letters of the table map.
    EXPECT_EQ(FILTRARTEXTOXML(false, QStringLiteral("Nº 1ª 30°C\tX ÆØßÞ÷ÿ")), "N  1  30 C X A0Bb/y");
    // Accents kept when not asked.
    EXPECT_EQ(FILTRARTEXTOXML(true, QStringLiteral("  Ação   "), false), QStringLiteral("Ação"));
    // A text blank after trimming passes the break step unchanged and is then trimmed.
    EXPECT_EQ(FILTRARTEXTOXML(false, "\n", true, true, ";"), "");
    // Breaks are replaced before the final trim, so a leading one stays as its replacement; blanks
    // are collapsed as the text had them, before the breaks were replaced.
    EXPECT_EQ(FILTRARTEXTOXML(false, "\nabc", true, true, ";"), ";abc");
    EXPECT_EQ(FILTRARTEXTOXML(true, "a\n b", false, true, " "), "a  b");
    EXPECT_EQ(FILTRARTEXTOXML(true, "a  \r\n  b\r", false, true, ";"), "a ; b;");
    EXPECT_EQ(FILTRARTEXTOXML(true, "a\r\n\n  b", false, false), "a\r\n\n b");

    EXPECT_EQ(REVERTERFILTROTEXTOXML("&#x41;"), "A");
    EXPECT_EQ(REVERTERFILTROTEXTOXML("&#xE7;"), QStringLiteral("ç"));
    EXPECT_EQ(REVERTERFILTROTEXTOXML("&#xZZ;"), "ZZ");
    EXPECT_EQ(REVERTERFILTROTEXTOXML(" a &lt;b&gt; &quot;&#39; &amp; "), "a <b> \"' &");
    // Decoded once: an escaped entity comes back as the entity text.
    EXPECT_EQ(REVERTERFILTROTEXTOXML("x &amp;lt; y &amp;#x41;"), "x &lt; y &#x41;");
    EXPECT_EQ(REVERTERFILTROTEXTOXML("<![CDATA[x &amp; y]]>"), "x &amp; y");
}

TEST(Auxiliar, SmallTextHelpers)
{
    EXPECT_EQ(INTTOSTRZERO(7, 3), "007");
    EXPECT_EQ(INTTOSTRZERO(12345, 3), "345");
    EXPECT_TRUE(SUBSTREMSUBSTR("NFe xmlns", "|?xml version|NFe xmlns|"));
    EXPECT_FALSE(SUBSTREMSUBSTR("/NFe", "|?xml version|NFe xmlns|"));
    EXPECT_FALSE(SUBSTREMSUBSTR("abc", ""));
    EXPECT_FALSE(SUBSTREMSUBSTR("abc", "||"));
    EXPECT_EQ(RETORNARPOSEX("b", "abcb"), 2);
    EXPECT_EQ(RETORNARPOSEX("b", "abcb", 3), 4);
    EXPECT_EQ(RETORNARPOSEX("x", "abcb"), 0);
    EXPECT_EQ(RETORNARPOSEX("b", "abcb", 9), 0);
    EXPECT_TRUE(VALIDARNUMEROS("0123"));
    EXPECT_FALSE(VALIDARNUMEROS(""));
    EXPECT_FALSE(VALIDARNUMEROS("12 3"));
    EXPECT_EQ(IIF(true, 1, "x"), QVariant(1));
    EXPECT_EQ(IIF(false, 1, "x"), QVariant("x"));
}

TEST(Auxiliar, CodeChecks)
{
    EXPECT_TRUE(VALIDARAAMM("1912"));
    EXPECT_FALSE(VALIDARAAMM("1913"));
    EXPECT_FALSE(VALIDARAAMM("1900"));
    EXPECT_FALSE(VALIDARAAMM("19a1"));
    EXPECT_FALSE(VALIDARAAMM("191"));

    EXPECT_EQ(VALIDARCODIGOPAIS(1058), 1);
    EXPECT_EQ(VALIDARCODIGOPAIS(132), 1);   // written 0132
    // 1239: 1*4 + 2*3 + 3*2 = 16, 16 % 11 = 5, 11 - 5 = 6: 1236 has a right digit, 1239 not.
    EXPECT_EQ(VALIDARCODIGOPAIS(1236), 0);
    EXPECT_EQ(VALIDARCODIGOPAIS(1239), -1);
    // 3000: 3*4 = 12, 12 % 11 = 1 -> the fourth digit must be 0.
    EXPECT_EQ(VALIDARCODIGOPAIS(3000), 0);
    EXPECT_EQ(VALIDARCODIGOPAIS(3001), -1);

    EXPECT_TRUE(VALIDARCLISTSERV(101));
    EXPECT_TRUE(VALIDARCLISTSERV(4001));
    EXPECT_TRUE(VALIDARCLISTSERV(1724));
    EXPECT_FALSE(VALIDARCLISTSERV(1707));
    EXPECT_FALSE(VALIDARCLISTSERV(301));
    EXPECT_FALSE(VALIDARCLISTSERV(109));

    EXPECT_TRUE(VALIDARMOD(1, 3.10));
    EXPECT_FALSE(VALIDARMOD(2, 3.10));
    EXPECT_TRUE(VALIDARMOD(2, 4.00));
    EXPECT_FALSE(VALIDARMOD(3, 4.00));

    EXPECT_TRUE(VALIDARMUNICIPIO(9999999));
    // São Paulo 3550308: 3*1 + 5*2=10->1 + 5*1 + 0 + 3*1 + 0 = 12 -> 10 - 2 = 8.
    EXPECT_TRUE(VALIDARMUNICIPIO(3550308));
    EXPECT_FALSE(VALIDARMUNICIPIO(3550307));
    EXPECT_TRUE(VALIDARMUNICIPIO(2201919));  // listed although its digit fails
    EXPECT_FALSE(VALIDARMUNICIPIO(2201910)); // same first six digits, not listed
    EXPECT_FALSE(VALIDARMUNICIPIO(9950308)); // no such state
    EXPECT_FALSE(VALIDARMUNICIPIO(3500000));
    EXPECT_FALSE(VALIDARMUNICIPIO(355030));

    // 123456784: 1*9+2*8+3*7+4*6+5*5+6*4+7*3+8*2+4*1 = 160, 160 % 11 = 6, 11 - 6 = 5 != 4.
    EXPECT_FALSE(VALIDARISUF("123456784"));
    // 100000009: 9 + 9 = 18, 18 % 11 = 7, 11 - 7 = 4 != 9; 100000002: 9 + 2 = 11 -> 11 - 0 = 11 -> 0 != 2.
    // 100000005: 9 + 5 = 14, 14 % 11 = 3, 11 - 3 = 8 != 5. With digit d: 9 + d = sum, 11 - (9+d)%11 == d
    // holds for d = 1: 10 % 11 = 10, 11 - 10 = 1.
    EXPECT_TRUE(VALIDARISUF("10.0000.001"));
    EXPECT_FALSE(VALIDARISUF("10000000"));

    EXPECT_FALSE(VALIDARCODIGODFE(12345678, 1));
    EXPECT_TRUE(VALIDARCODIGODFE(12345679, 1));
    EXPECT_FALSE(VALIDARCODIGODFE(5, 5));
    EXPECT_FALSE(VALIDARCODIGODFE(1234567, 1, 7));
    EXPECT_FALSE(VALIDARCODIGODFE(0, 1, 8));
    EXPECT_FALSE(VALIDARCODIGODFE(11, 1, 9));
}

TEST(Auxiliar, AccessKeyCheckAndParts)
{
    // 35 1901 11222333000181 55 001 000000123 1 12345679: weighted sum 507, 507 % 11 = 1 -> digit 0.
    const QString chave = QStringLiteral("35190111222333000181550010000001231123456790");
    int digito = -1;
    EXPECT_TRUE(GERARDIGITO(digito, chave.left(43)));
    EXPECT_EQ(digito, 0);
    EXPECT_FALSE(GERARDIGITO(digito, chave.left(42)));
    EXPECT_TRUE(VALIDARCHAVE(chave));
    EXPECT_TRUE(VALIDARCHAVE(QStringLiteral("3519 0111 2223 3300 0181 5500 1000 0001 2311 2345 6790")));
    EXPECT_FALSE(VALIDARCHAVE(chave.left(43) + QLatin1Char('1')));
    EXPECT_FALSE(VALIDARCHAVE(chave.left(43)));

    EXPECT_EQ(EXTRAIRUFCHAVEACESSO(chave), 35);
    EXPECT_EQ(EXTRAIRMODELOCHAVEACESSO(chave), "55");
    EXPECT_EQ(EXTRAIRSERIECHAVEACESSO(chave), 1);
    EXPECT_EQ(EXTRAIRCODIGOCHAVEACESSO(chave), 12345679);
    EXPECT_EQ(EXTRAIRTIPOEMISSAOCHAVEACESSO(chave), 1);
    EXPECT_EQ(EXTRAIRDIGITOCHAVEACESSO(chave), 0);
    EXPECT_EQ(EXTRAIRCNPJCPFCHAVEACESSO(chave), "11222333000181");
    EXPECT_EQ(EXTRAIRUFCHAVEACESSO("xx"), 0);

    // A CPF issuer: series 920, document 00052998224725.
    QString k = QStringLiteral("351901") + QStringLiteral("00052998224725") + QStringLiteral("65920000000001") +
                QStringLiteral("1") + QStringLiteral("12345679");
    GERARDIGITO(digito, k);
    k += QString::number(digito);
    EXPECT_EQ(EXTRAIRCNPJCPFCHAVEACESSO(k), "52998224725");
    EXPECT_TRUE(VALIDARCHAVE(k));
    // Same key with emission kind 3 and character 30 not "2": the CNPJ part is taken (and fails).
    QString k3 = k.left(34) + QLatin1Char('3') + k.mid(35, 8);
    GERARDIGITO(digito, k3);
    k3 += QString::number(digito);
    EXPECT_EQ(EXTRAIRCNPJCPFCHAVEACESSO(k3), "00052998224725");
    EXPECT_FALSE(VALIDARCHAVE(k3));
}
