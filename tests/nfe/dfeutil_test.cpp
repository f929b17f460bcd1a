/*
 * Checks the fiscal document helpers: building and validating the 44-digit access key, drawing its
 * numeric code, formatting, number checks, signature text, cutting a document out of its envelope
 * and looking up municipalities. Fixed inputs have literal results; drawn codes and checks that
 * depend on the current year are tested by their properties instead. The municipality test writes
 * its own small table into a temporary directory.
 */
#include "nfe/comum/dfeutil.h"

#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/comum/timezoneconf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The offsets used below follow from the key's layout: state 0, year and month 2, taxpayer 6,
// model 20, series 22, number 25, emission type 34, code 35 and check digit 43.
TEST(DFeUtil, AccessKeyOfAWorkedExample)
{
    // 35 1901 11222333000181 55 001 000000123 1 12345679: weighted sum 507, remainder 1 -> 0.
    const QString chave = GERARCHAVEACESSO(35, EncodeDate(2019, 1, 15), "11.222.333/0001-81", 1, 123, 1, 12345679);
    // Punctuation in the CNPJ is dropped, and leaving out the model gives 55.
    EXPECT_EQ(chave, "35190111222333000181550010000001231123456790");
    EXPECT_TRUE(VALIDARCHAVE(chave));
    // Model 65 with authorising site 2 and code 1234567:
    // 35 1901 11222333000181 65 001 000000123 9 2 1234567: sum 503, 503 % 11 = 8 -> 3.
    const QString k2 = GERARCHAVEACESSO(35, EncodeDate(2019, 1, 15), "11222333000181", 1, 123, 9, 1234567, 65, 2);
    // The site takes the first of the eight code positions, leaving seven digits for the code
    // itself: "2" followed by "1234567".
    EXPECT_EQ(k2, "35190111222333000181650010000001239212345673");
    EXPECT_EQ(k2.mid(35, 1), "2");
    // A code below -1 is written as zeros.
    EXPECT_EQ(GERARCHAVEACESSO(35, EncodeDate(2019, 1, 15), "11222333000181", 1, 123, 1, -2).mid(35, 8), "00000000");
    // A CPF goes zero-padded to fourteen digits.
    EXPECT_EQ(GERARCHAVEACESSO(35, EncodeDate(2019, 1, 15), "529.982.247-25", 920, 1, 1, 12345679, 65).mid(6, 14),
              "00052998224725");
}

// Passing 0 as the code has one drawn. The result changes from run to run, so the loops repeat it
// 50 times and check rules instead of a fixed key.
TEST(DFeUtil, DrawnCodes)
{
    for (int i = 0; i < 50; ++i) {
        const QString chave = GERARCHAVEACESSO(35, EncodeDate(2019, 1, 15), "11222333000181", 1, 12345678, 1, 0);
        ASSERT_EQ(chave.size(), 44);
        EXPECT_TRUE(VALIDARCHAVE(chave));
        // Reads the code back out of the finished key, which also proves that it was placed at the
        // right offset.
        const int codigo = EXTRAIRCODIGOCHAVEACESSO(chave);
        EXPECT_TRUE(VALIDARCODIGODFE(codigo, 12345678)) << codigo;
        EXPECT_LT(codigo, 99999999);
    }
    const QString comSite = GERARCHAVEACESSO(35, EncodeDate(2019, 1, 15), "11222333000181", 1, 5, 1, -1, 55, 2);
    EXPECT_EQ(comSite.mid(35, 1), "2");
    EXPECT_TRUE(VALIDARCHAVE(comSite));
    for (int i = 0; i < 50; ++i) {
        // The seven-digit form, as needed when a site occupies the first position, has its own
        // upper bound.
        const int c = GERARCODIGODFE(7, 7);
        EXPECT_TRUE(VALIDARCODIGODFE(c, 7, 7));
        EXPECT_LT(c, 9999999);
    }
    EXPECT_NE(GERARCODIGODFE(0, 1), 0); // a count without a forbidden list still avoids the number
}

TEST(DFeUtil, Formats)
{
    // Existing separators are removed before grouping in fours. The second case has 45 digits:
    // nothing is cut off, and the surplus digit forms a group of its own.
    EXPECT_EQ(FORMATARCHAVEACESSO("3519.0111 2223330001815500100000012311234567 90"),
              "3519 0111 2223 3300 0181 5500 1000 0001 2311 2345 6790");
    EXPECT_EQ(FORMATARCHAVEACESSO("351901112223330001815500100000012311234567901"),
              "3519 0111 2223 3300 0181 5500 1000 0001 2311 2345 6790 1");
    EXPECT_EQ(FORMATARNUMERODOCUMENTOFISCAL("123"), "000.000.123");
    EXPECT_EQ(FORMATARNUMERODOCUMENTOFISCAL("1234"), "000.001.234");
}

TEST(DFeUtil, NumberChecks)
{
    // VALIDARE and VALIDADRAWBACK are given numbers that begin with a two-digit year. It is taken
    // from today's date, because a fixed year would make the results change as time passes.
    const int yy = QDate::currentDate().year() % 100;
    const QString ano = QString::number(yy).rightJustified(2, '0');
    // Empty and all-zero numbers count as valid; otherwise twelve digits are expected, and a final
    // sequence of 000 is refused.
    EXPECT_TRUE(VALIDARE(""));
    EXPECT_TRUE(VALIDARE("000000000000"));
    EXPECT_TRUE(VALIDARE(ano + "1234567001"));
    EXPECT_FALSE(VALIDARE(ano + "1234567000"));
    EXPECT_FALSE(VALIDARE(ano + "123456700"));
    EXPECT_FALSE(VALIDARE(ano + "12345670a1"));
    // A year five ahead of today must be refused; the modulo keeps it at two digits around a
    // century change.
    EXPECT_FALSE(VALIDARE(QString::number((yy + 5) % 100).rightJustified(2, '0') + "1234567001"));

    // Drawback: year + 6 digits + check digit with weights 2..9 from the right.
    auto drawback = [&](const QString &oito) {
        // For "24123456" the sum is 127, 127 % 11 = 6, and the digit is 11 - 6 = 5.
        int soma = 0, peso = 2;
        for (int i = 7; i >= 0; --i) {
            soma += oito[i].digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become
        // 0.
        const int r = soma % 11;
        return oito + QString::number(r <= 1 ? 0 : 11 - r);
    };
    const QString db = drawback(ano + "123456");
    EXPECT_TRUE(VALIDADRAWBACK(db));
    EXPECT_TRUE(VALIDADRAWBACK("20" + db)); // eleven digits: the first two are dropped
    // Adding one modulo 10 always yields a different digit, so the check digit is certainly wrong.
    EXPECT_FALSE(VALIDADRAWBACK(db.left(8) + QString::number((db[8].digitValue() + 1) % 10)));
    EXPECT_FALSE(VALIDADRAWBACK(db.left(8)));

    // RECOPI: 18 digits of 1. Digit 19: sum of weights 18..1 = 171, 171 % 11 = 6 -> 5.
    // Digit 20: 18 ones weighted 19..2 = 189, plus 5*1 = 194, 194 % 11 = 7 -> 4.
    EXPECT_TRUE(VALIDARECOPI("11111111111111111154"));
    EXPECT_FALSE(VALIDARECOPI("11111111111111111155"));
    EXPECT_FALSE(VALIDARECOPI("1111111111111111115"));

    // Two letters and four digits, in either case; an accented letter does not count as a letter
    // here.
    EXPECT_TRUE(VALIDANVE("AB1234"));
    EXPECT_TRUE(VALIDANVE("ab1234"));
    EXPECT_FALSE(VALIDANVE("A12345"));
    EXPECT_FALSE(VALIDANVE("AB123"));
    EXPECT_FALSE(VALIDANVE(QStringLiteral("ÁB1234")));
}

TEST(DFeUtil, SignatureHelpers)
{
    EXPECT_TRUE(XMLESTAASSINADO("<NFe><SIGNATURE xmlns=\"x\"/></NFe>"));
    EXPECT_FALSE(XMLESTAASSINADO("<NFe/>"));

    const QString sig = SIGNATUREELEMENT("NFe3519", true, " Id=\"s1\"", dgstSHA256);
    EXPECT_TRUE(sig.startsWith("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"s1\"><SignedInfo>"));
    EXPECT_TRUE(sig.contains("<Reference URI=\"#NFe3519\">"));
    EXPECT_TRUE(sig.contains("xmldsig-more#rsa-sha256"));
    EXPECT_TRUE(sig.contains("xmlenc#sha256"));
    EXPECT_TRUE(sig.contains("<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>"));
    // No blank may stand directly before a tag.
    EXPECT_FALSE(sig.contains(' ' + QString("<")));
    // Without further arguments the digest is SHA-1, and false leaves KeyInfo empty.
    const QString sha1 = SIGNATUREELEMENT("", false);
    EXPECT_TRUE(sha1.contains("<Reference URI=\"\">"));
    EXPECT_TRUE(sha1.contains("xmldsig#rsa-sha1"));
    EXPECT_TRUE(sha1.contains("<KeyInfo></KeyInfo>"));

    // The search starts at the named element, so the outer Id "x" is passed over. A missing
    // element or attribute gives an empty text, while a missing quote throws.
    EXPECT_EQ(ENCONTRARURI("<a Id=\"x\"><infNFe versao=\"4.00\" Id=\"NFe35\"/></a>", "infNFe"), "NFe35");
    EXPECT_EQ(ENCONTRARURI("<infEvento id=\"ID1\"/>", "infEvento", "id"), "ID1");
    EXPECT_EQ(ENCONTRARURI("<infNFe versao=\"4.00\"/>", "infNFe"), "");
    EXPECT_EQ(ENCONTRARURI("<infEvento Id=\"ID1\"/>", "infNFe"), "");
    EXPECT_EQ(ENCONTRARURI("<a Id=\"A1\"/>", ""), "A1");
    EXPECT_THROW(ENCONTRARURI("<infNFe Id=NFe35>", "infNFe"), EQzDFeException);
    // Written as try and catch because the message is checked too; ADD_FAILURE covers the case
    // where nothing is thrown.
    try {
        ENCONTRARURI("<infNFe Id=\"NFe35>", "infNFe");
        ADD_FAILURE();
    } catch (const EQzDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não encontrei inicio do URI: aspas final"));
    }

    // SHA-1 of "ab" + "cd" ("abcd") in Base64.
    EXPECT_EQ(CALCULARHASHCSRT("ab", "cd"), "gf6L/odXbD7LIkJvjleEc4KRes8=");
}

TEST(DFeUtil, ObterDFeXml)
{
    const QString decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QString nfe = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/></NFe>";
    // The document keeps its own namespace, so "ns" goes unused. In the next case the prefix and
    // attributes are replaced by the given namespace.
    EXPECT_EQ(OBTERDFEXML(decl + "<nfeProc>" + nfe + "<protNFe/></nfeProc>", "NFe", "ns"), decl + nfe);
    EXPECT_EQ(OBTERDFEXML("<x:nfe a=\"1\"><infNFe/></x:NFe>", "NFe", "http://ns"),
              "<NFe xmlns=\"http://ns\"><infNFe/></NFe>");
    EXPECT_EQ(OBTERDFEXML(decl + "<a/>", "NFe", "ns"), "");
}

TEST(DFeUtil, MunicipalityDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(QDir(dir.path()).filePath("QzIBGE.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("3550308;São Paulo;SP\n3304557;Rio de Janeiro;RJ\n").toUtf8());
    // Closing flushes the buffered text to disk before the lookups open the file.
    f.close();
    QString uf;
    EXPECT_EQ(OBTERNOMEMUNICIPIO(3550308, uf, dir.path()), QStringLiteral("São Paulo"));
    EXPECT_EQ(uf, "SP");
    // uf still holds "SP" from the first lookup, so this also proves that a failed one clears it.
    EXPECT_EQ(OBTERNOMEMUNICIPIO(9950308, uf, dir.path()), "");
    EXPECT_EQ(uf, "");
    EXPECT_EQ(OBTERNOMEMUNICIPIO(3550309, uf, dir.path()), "");
    // Names match without regard to case or accents, but the state must agree: Rio de Janeiro
    // under SP gives 0.
    EXPECT_EQ(OBTERCODIGOMUNICIPIO("sao paulo", "SP", dir.path()), 3550308);
    EXPECT_EQ(OBTERCODIGOMUNICIPIO("Rio de Janeiro", "SP", dir.path()), 0);
}
