/*
 * Checks TGerador, which builds XML text piece by piece: groups open and close levels, and fields
 * are formatted by type, measured against their limits and appended to ArquivoFormatoXML. Problems
 * go to ListaDeAlertas while writing carries on, so most tests compare both the text and the
 * alerts. Two tables drive the field and document rules; the other tests cover options,
 * indentation, levels and the TXT records captured alongside the XML. Text, alerts and levels
 * build up in one generator, which is why unrelated checks start with a new one.
 */
#include "platform/base/currency.h"
#include "nfe/xml/gerador.h"
#include "diasfiscais.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// The raw value counts ten-thousandths, so 23450 is 2.3450. Wrapping the Currency itself keeps the
// writer on its money path, with no detour through a double.
QVariant money(qint64 raw) { return QVariant::fromValue(Currency::FromRaw(raw)); }

// One call of WCAMPO and its outcome. A case expects at most one alert, so a field that would
// raise two does not fit this table.
struct CampoCase {
    const char *nome;
    TQZTIPOCAMPO tipo;
    // min and max count characters. An ocorrencias of 0 lets an empty value leave the element out,
    // while 1 makes it appear as an empty tag with an alert.
    int min, max, ocorrencias;
    // The type held here matters as much as the value: with TCINT, 7.0 gives 7, 7.5 and unreadable
    // text give 0, and "42" gives 42.
    QVariant valor;
    QString xml;    // what is appended
    QString alerta; // the message part of the single alert, empty for none
};

class CampoTest : public ::testing::TestWithParam<CampoCase> {};

// Writes a single field with a new generator, so the text and the alert list hold nothing but this
// case.
TEST_P(CampoTest, FormatsChecksAndWrites)
{
    const CampoCase &c = GetParam();
    TGerador g;
    g.WCAMPO(c.tipo, QStringLiteral("X01"), QStringLiteral("x"), c.min, c.max, c.ocorrencias, c.valor,
             QStringLiteral("Campo"));
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
    if (c.alerta.isEmpty()) {
        EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    } else {
        // ASSERT rather than EXPECT, because first() must not be called on an empty list.
        ASSERT_EQ(g.ListaDeAlertas.size(), 1);
        // The table holds only the message; the default format adds the ids in front and the full
        // stop after it.
        EXPECT_EQ(g.ListaDeAlertas.first(), QStringLiteral("TAG: ID:X01/x(Campo) - ") + c.alerta + QLatin1Char('.'));
    }
}

// Shared because the cases append the offending value in brackets to it.
const QString kMaior = QStringLiteral("Tamanho maior que o máximo permitido");

// For decimals the limits count digits and grow by one for the point: with max 15, 13 whole digits
// and two decimals make 16 characters and pass, while 14 make 17 and raise an alert. A minimum of
// 6 likewise becomes 7, so 1.5 is padded to 0001.50. Halves go to the even neighbour: 2.3450 gives
// 2.34 and 2.3550 gives 2.36. A real is rounded from its decimal text, so 1.015 gives 1.02.
// Optional fields are dropped for an exact zero, not for 0.001, which is written as 0.00.
INSTANTIATE_TEST_SUITE_P(
    Tipos, CampoTest,
    ::testing::Values(
        CampoCase{"StrTrimmed", TCSTR, 1, 10, 1, QStringLiteral("  abc  "), "<x>abc</x>", ""},
        CampoCase{"StrBlanksRequired", TCSTR, 2, 10, 1, QStringLiteral("   "), "<x/>", "Nenhum valor informado"},
        CampoCase{"StrOptionalEmpty", TCSTR, 2, 10, 0, QString(), "", ""},
        CampoCase{"StrShort", TCSTR, 2, 10, 1, QStringLiteral("a"), "<x>a</x>",
                  "Tamanho menor que o mínimo permitido [a]"},
        CampoCase{"StrLong", TCSTR, 0, 3, 0, QStringLiteral("abcd"), "<x>abcd</x>", kMaior + " [abcd]"},
        CampoCase{"NumStrPadded", TCNUMSTR, 5, 5, 1, QStringLiteral(" 12 "), "<x>00012</x>", ""},
        CampoCase{"EspDigits", TCESP, 0, 5, 1, QStringLiteral("0123"), "<x>0123</x>", ""},
        CampoCase{"EspNotDigits", TCESP, 0, 5, 1, QStringLiteral("12a"), "<x>12a</x>", "Conteúdo inválido"},
        CampoCase{"EspEmptyIsInvalid", TCESP, 0, 5, 0, QString(), "", "Conteúdo inválido"},
        CampoCase{"IntPadded", TCINT, 8, 8, 1, 123, "<x>00000123</x>", ""},
        CampoCase{"IntFromText", TCINT, 1, 9, 1, QStringLiteral("42"), "<x>42</x>", ""},
        CampoCase{"IntUnreadable", TCINT, 1, 9, 1, QStringLiteral("abc"), "<x>0</x>", ""},
        CampoCase{"IntZeroOptional", TCINT, 1, 9, 0, 0, "", ""},
        CampoCase{"IntIntegralReal", TCINT, 1, 9, 1, 7.0, "<x>7</x>", ""},
        CampoCase{"IntFractionReal", TCINT, 1, 9, 1, 7.5, "<x>0</x>", ""},
        CampoCase{"IntOutOfRange", TCINT, 1, 12, 1, qint64(9000000000), "<x>0</x>", ""},
        CampoCase{"Int64", TCINT64, 1, 12, 1, qint64(9000000000), "<x>9000000000</x>", ""},
        CampoCase{"Dat", TCDAT, 10, 10, 1, dias(2024, 3, 5, 14, 7, 9), "<x>2024-03-05</x>", ""},
        CampoCase{"DatFromQDate", TCDAT, 10, 10, 1, QDate(2024, 3, 5), "<x>2024-03-05</x>", ""},
        CampoCase{"DatCfe", TCDATCFE, 8, 8, 1, dias(2024, 3, 5), "<x>20240305</x>", ""},
        CampoCase{"DatVcto", TCDATVCTO, 10, 10, 1, dias(2024, 3, 5), "<x>05/03/2024</x>", ""},
        CampoCase{"DatZeroOptional", TCDAT, 10, 10, 0, 0.0, "", ""},
        CampoCase{"DatZeroRequired", TCDAT, 10, 10, 1, 0.0, "<x/>", "Nenhum valor informado"},
        CampoCase{"DatHor", TCDATHOR, 19, 19, 1, dias(2024, 3, 5, 14, 7, 9), "<x>2024-03-05T14:07:09</x>", ""},
        CampoCase{"DatHorZeroDateWithTime", TCDATHOR, 19, 19, 0, 0.5, "", ""},
        CampoCase{"DatHorCfe", TCDATHORCFE, 14, 14, 1, dias(2024, 3, 5, 14, 7, 9), "<x>20240305140709</x>", ""},
        CampoCase{"Hor", TCHOR, 8, 8, 1, dias(2024, 3, 5, 14, 7, 9), "<x>14:07:09</x>", ""},
        CampoCase{"HorCfe", TCHORCFE, 6, 6, 1, dias(2024, 3, 5, 4, 5, 6), "<x>040506</x>", ""},
        CampoCase{"HorMidnightOptional", TCHOR, 8, 8, 0, dias(2024, 3, 5), "", ""},
        CampoCase{"BoolTrue", TCBOOLSTR, 0, 5, 0, true, "<x>true</x>", ""},
        CampoCase{"BoolFalseNeverEmpty", TCBOOLSTR, 0, 5, 0, false, "<x>false</x>", ""},
        CampoCase{"De2Real", TCDE2, 1, 15, 1, 1234.5, "<x>1234.50</x>", ""},
        CampoCase{"De2Negative", TCDE2, 1, 15, 1, -3.456, "<x>-3.46</x>", ""},
        CampoCase{"De2Zero", TCDE2, 1, 15, 1, 0, "<x>0.00</x>", ""},
        CampoCase{"De2ZeroOptional", TCDE2, 1, 15, 0, 0.0, "", ""},
        CampoCase{"De2SmallOptionalNotEmpty", TCDE2, 1, 15, 0, 0.001, "<x>0.00</x>", ""},
        CampoCase{"De2Unreadable", TCDE2, 1, 15, 1, QStringLiteral("abc"), "<x>0.00</x>", ""},
        CampoCase{"De2ThirteenDigits", TCDE2, 1, 15, 1, 1234567890123.0, "<x>1234567890123.00</x>", ""},
        CampoCase{"De2FourteenDigits", TCDE2, 1, 15, 1, 12345678901234.0, "<x>12345678901234.00</x>",
                  kMaior + " [12345678901234]"},
        CampoCase{"De2MoneyHalfEvenDown", TCDE2, 1, 15, 1, money(23450), "<x>2.34</x>", ""},
        CampoCase{"De2MoneyHalfEvenUp", TCDE2, 1, 15, 1, money(23550), "<x>2.36</x>", ""},
        CampoCase{"De2MoneyAboveHalf", TCDE2, 1, 15, 1, money(23451), "<x>2.35</x>", ""},
        CampoCase{"De2RealTakenAsWritten", TCDE2, 1, 15, 1, 1.015, "<x>1.02</x>", ""},
        CampoCase{"De2CarryIntoWhole", TCDE2, 1, 15, 1, 9.999, "<x>10.00</x>", ""},
        CampoCase{"De2NegativeRoundsToZero", TCDE2, 1, 15, 1, -0.001, "<x>0.00</x>", ""},
        CampoCase{"De1", TCDE1, 1, 5, 1, 2.25, "<x>2.2</x>", ""},
        CampoCase{"De3", TCDE3, 1, 15, 1, money(12345), "<x>1.234</x>", ""},
        CampoCase{"De4Money", TCDE4, 1, 15, 1, money(-12346), "<x>-1.2346</x>", ""},
        CampoCase{"De6", TCDE6, 1, 15, 1, 0.5, "<x>0.500000</x>", ""},
        CampoCase{"De7", TCDE7, 1, 15, 1, 0.5, "<x>0.5000000</x>", ""},
        CampoCase{"De8", TCDE8, 1, 15, 1, 1e-8, "<x>0.00000001</x>", ""},
        CampoCase{"De10", TCDE10, 1, 21, 1, 0.0123456789, "<x>0.0123456789</x>", ""},
        CampoCase{"De2PaddedToGrownMinimum", TCDE2, 6, 15, 1, 1.5, "<x>0001.50</x>", ""},
        CampoCase{"DatBolWritesNothingButTheElement", TCDATBOL, 0, 8, 0, dias(2024, 1, 2), "<x></x>", ""}),
    [](const ::testing::TestParamInfo<CampoCase> &i) { return std::string(i.param.nome); });

// SuprimirDecimais drops the decimals only when they are all zero: 12.0 becomes 12, but 12.5 keeps
// both places. DecimalChar replaces the point in the output.
TEST(Gerador, SuppressedDecimalsAndDecimalChar)
{
    TGerador g;
    g.Opcoes.SuprimirDecimais = true;
    g.WCAMPO(TCDE2, "a", "a", 1, 15, 1, 12.0);
    g.WCAMPO(TCDE2, "b", "b", 1, 15, 1, 12.5);
    g.WCAMPO(TCDE2, "c", "c", 1, 4, 1, 1234.5); // limits do not grow: 7 characters > 4
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>12</a><b>12.50</b><c>1234.50</c>");
    EXPECT_EQ(g.ListaDeAlertas.size(), 1);

    TGerador v;
    v.Opcoes.DecimalChar = QLatin1Char(',');
    v.WCAMPO(TCDE3, "a", "a", 1, 15, 1, 1234.5);
    EXPECT_EQ(v.ArquivoFormatoXML, "<a>1234,500</a>");
}

TEST(Gerador, MoneyIsWrittenAsItsDecimalText)
{
    // Money and the same amount given as text round alike: halfway to the even neighbour, signs
    // kept only on what is not zero, decimals suppressed only when there are none.
    const qint64 brutos[] = {0, 1, 5, 49, 50, 51, 150, 250, 12345, 12350, 12355, 99995, -5, -50, -150, -12355,
                             -1, 10000, -10000, 1234567890125, -999999995};
    // Runs through each mix of option, number of decimals and amount, so rounding and suppression
    // are tested together.
    for (bool suprimir : {false, true})
        for (TQZTIPOCAMPO tipo : {TCDE1, TCDE2, TCDE3, TCDE4, TCDE6, TCDE10})
            for (qint64 bruto : brutos) {
                const Currency valor = Currency::FromRaw(bruto);
                TGerador a, b;
                a.Opcoes.SuprimirDecimais = b.Opcoes.SuprimirDecimais = suprimir;
                a.WCAMPO(tipo, "v", "v", 1, 30, 1, QVariant::fromValue(valor));
                // Four decimals carry the full raw value, so no rounding happens before the writer
                // sees the text: raw 150 is passed as 0.0150 and must round to 0.02 on both sides.
                b.WCAMPO(tipo, "v", "v", 1, 30, 1, valor.ToString(4));
                EXPECT_EQ(a.ArquivoFormatoXML, b.ArquivoFormatoXML) << bruto << " " << int(tipo) << " " << suprimir;
            }
}

// Text passes through several steps before it is written: markup characters are escaped, control
// characters and repeated blanks shrink to a single space, and accents and line breaks are
// removed.
TEST(Gerador, EscapesAndFiltersText)
{
    TGerador g;
    g.WCAMPO(TCSTR, "a", "a", 0, 60, 1, QStringLiteral("A & <b> \"c\" 'd'"));
    g.WCAMPO(TCSTR, "b", "b", 0, 60, 1, QStringLiteral("x\x01y  z"));
    g.WCAMPO(TCSTR, "c", "c", 0, 60, 1, QStringLiteral("Ação\r\nfim"));
    // The last argument switches the treatment off, so markup goes in as it is; the caller then
    // answers for the result being well formed.
    g.WCAMPO(TCSTR, "d", "d", 0, 60, 1, QStringLiteral("<raw>"), "", false);
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>A &amp; &lt;b&gt; &quot;c&quot; &#39;d&#39;</a>"
                                   "<b>x y z</b>"
                                   "<c>Acaofim</c>"
                                   "<d><raw></d>");

    TGerador q;
    // With a replacement set, a line break turns into it instead of vanishing and joining the two
    // words.
    q.Opcoes.QuebraLinha = QStringLiteral(";");
    q.WCAMPO(TCSTR, "c", "c", 0, 60, 1, QStringLiteral("linha1\nlinha2"));
    EXPECT_EQ(q.ArquivoFormatoXML, "<c>linha1;linha2</c>");
}

// A required empty field can be written as a pair of tags or in the short form. Attributes survive
// in either, and blanks around them are trimmed so that exactly one separates them from the name.
TEST(Gerador, EmptyElementForms)
{
    TGerador g;
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.WCAMPO(TCSTR, "a", "a", 0, 10, 1, QString(), "", true, QStringLiteral(" k=\"1\" "));
    EXPECT_EQ(g.ArquivoFormatoXML, "<a k=\"1\"></a>");

    TGerador h;
    h.WCAMPO(TCSTR, "a", "a", 0, 10, 1, QString(), "", true, QStringLiteral("k=\"1\""));
    h.WCAMPO(TCSTR, "b", "b", 0, 10, 1, QStringLiteral("v"), "", true, QStringLiteral("k=\"2\""));
    EXPECT_EQ(h.ArquivoFormatoXML, "<a k=\"1\"/><b k=\"2\">v</b>");
}

// An occurrence below zero turns the call off entirely, with no element, no alert and no change to
// the TXT record.
TEST(Gerador, NegativeOccurrenceIsANoOp)
{
    TGerador g;
    // A layout and an open record are needed for the TXT check to mean anything; without them that
    // text would be empty before and after.
    g.LayoutArquivoTXT << QStringLiteral("<X>  X|A\u00a8");
    g.GTNIVEL("X");
    const QString txt = g.ArquivoFormatoTXT;
    // The value is shorter than the minimum of 5, so an alert would appear if the checks ran at
    // all.
    g.WCAMPO(TCSTR, "a", "a", 5, 10, -1, QStringLiteral("x"));
    EXPECT_TRUE(g.ArquivoFormatoXML.isEmpty());
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());
    EXPECT_EQ(g.ArquivoFormatoTXT, txt);
}

// In validation mode the limits are still checked and alerts raised, but text already in the
// generator is left as it was.
TEST(Gerador, SomenteValidarAlertsWithoutWriting)
{
    TGerador g;
    g.Opcoes.SomenteValidar = true;
    g.ArquivoFormatoXML = QStringLiteral("<antes/>");
    g.WCAMPO(TCSTR, "a", "a", 2, 10, 1, QString(), "A");
    // The maximum of 3 grows to 4 for the point, and 100.00 has 6 characters. The alert quotes the
    // value as 100, without the decimals added for writing.
    g.WCAMPO(TCDE2, "b", "b", 1, 3, 1, 100.0, "B");
    EXPECT_EQ(g.ArquivoFormatoXML, "<antes/>");
    ASSERT_EQ(g.ListaDeAlertas.size(), 2);
    EXPECT_EQ(g.ListaDeAlertas[0], "TAG: ID:a/a(A) - Nenhum valor informado.");
    EXPECT_EQ(g.ListaDeAlertas[1], "TAG: ID:b/b(B) - Tamanho maior que o máximo permitido [100].");
}

// Follows an alert from its parts to the final text: the level shown, the trimming of the parts, a
// custom format and the handling of markers.
TEST(Gerador, AlertTemplateAndWalerta)
{
    TGerador g;
    // Names between bars are groups that do not count for the level, so NFe and infNFe leave no
    // trace and the alert below shows <ide> alone.
    g.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    g.WGRUPO(QStringLiteral("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    g.WGRUPO(QStringLiteral("infNFe versao=\"4.00\" Id=\"NFe1\""));
    g.WGRUPO(QStringLiteral("ide"), QStringLiteral("B01"));
    g.WCAMPO(TCSTR, " B04 ", " natOp ", 1, 60, 1, QString(), QStringLiteral(" Natureza da operação "));
    EXPECT_EQ(g.ListaDeAlertas.value(0), "TAG:<ide> ID:B04/natOp(Natureza da operação) - Nenhum valor informado.");

    // A message of blanks is dropped, so the list keeps its single entry.
    g.WALERTA("Z", "z", "d", QStringLiteral("   "));
    EXPECT_EQ(g.ListaDeAlertas.size(), 1);

    g.Opcoes.FormatoAlerta = QStringLiteral("%MSG%|%ID%|%TAG%|%DESCRICAO%|%TAGNIVEL%");
    g.WALERTA("Z", "z", " d ", "m");
    EXPECT_EQ(g.ListaDeAlertas.value(1), "m|Z|z|d|<ide>");
    // Markers are replaced where the format has them, never inside a value; a lone % stays.
    g.WALERTA("Z", "z", "d", "100% de %ID%");
    EXPECT_EQ(g.ListaDeAlertas.value(2), "100% de %ID%|Z|z|d|<ide>");
    // Only a complete marker is replaced: in %%MSG%% the inner %MSG% becomes m and the outer signs
    // stay, and %TAG without its closing sign is left alone.
    g.Opcoes.FormatoAlerta = QStringLiteral("%%MSG%% %TAG");
    g.WALERTA("Z", "z", "d", "m");
    EXPECT_EQ(g.ListaDeAlertas.value(3), "%m% %TAG");

    // The prefix goes on the opening and the closing tag alike.
    g.Prefixo = QStringLiteral("ns:");
    g.WCAMPO(TCSTR, "c", "c", 0, 5, 1, QStringLiteral("v"));
    EXPECT_TRUE(g.ArquivoFormatoXML.endsWith("<ns:c>v</ns:c>"));
}

// Opening a group appends its tag, attributes included, to TagNivel, and closing it by bare name
// takes the level back to what it was before. Closing names must therefore match the innermost
// open group.
TEST(Gerador, TagNivelFollowsGroups)
{
    TGerador g;
    g.WGRUPO("infNFe");
    const QString antes = g.TagNivel;
    g.WGRUPO("det nItem=\"3\"", "H01");
    EXPECT_EQ(g.TagNivel, antes + "<det nItem=\"3\">");
    g.WGRUPO("prod");
    g.WGRUPO("/prod");
    EXPECT_EQ(g.TagNivel, antes + "<det nItem=\"3\">");
    g.WGRUPO("/det");
    EXPECT_EQ(g.TagNivel, antes);
    g.WGRUPO("total");
    g.WGRUPO("/total");
    EXPECT_EQ(g.TagNivel, "<infNFe>");
    g.WGRUPO("/infNFe");
    EXPECT_EQ(g.TagNivel, "");
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<infNFe><det nItem=\"3\"><prod></prod></det><total></total></infNFe>");
}

// Each group normally moves its contents one step to the right and its closing tag brings the
// level back. Passing false as the third argument keeps the level, so f lines up with e.
TEST(Gerador, IndentsGroupsAndFields)
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Opcoes.TamanhoIdentacao = 2;
    g.WGRUPO("a");
    g.WGRUPO("b");
    g.WCAMPO(TCSTR, "c", "c", 0, 5, 1, QStringLiteral("v"), "", true, "k=\"1\"");
    g.WCAMPO(TCSTR, "d", "d", 0, 5, 1, QString(), "", true, "k=\"1\"");
    g.WGRUPO("/b");
    g.WGRUPO("e", "", false); // no indentation step
    g.WCAMPO(TCSTR, "f", "f", 0, 5, 1, QStringLiteral("w"));
    // Must repeat the false given on opening; a normal closing would take back a step that was
    // never made.
    g.WGRUPO("/e", "", false);
    g.WGRUPO("/a");
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n"
                                   "  <b>\r\n"
                                   "    <c k=\"1\">v</c>\r\n"
                                   "    <d/>\r\n"
                                   "  </b>\r\n"
                                   "  <e>\r\n"
                                   "  <f>w</f>\r\n"
                                   "  </e>\r\n"
                                   "</a>\r\n");
    // Back at zero, which shows that openings and closings balanced.
    EXPECT_EQ(g.Opcoes.NivelIdentacao, 0);

    TGerador s;
    s.Opcoes.IdentarXML = true;
    // A listed group does not raise the level: it stays at the 1 set by Signature, and Reference
    // is written without leading blanks.
    s.IgnorarTagIdentacao = QStringLiteral("|Reference URI|");
    s.WGRUPO("Signature");
    s.WGRUPO("Reference URI=\"#x\"");
    EXPECT_EQ(s.Opcoes.NivelIdentacao, 1);
    EXPECT_EQ(s.ArquivoFormatoXML, "<Signature>\r\n<Reference URI=\"#x\">\r\n");
}

// A document as typed, whether it is required, whether it is filled with zeros to full length, and
// what that yields.
struct DocCase {
    const char *nome;
    QString doc;
    bool obrigatorio, zeros;
    QString xml;
    QStringList alertas;
};

class CnpjCpfTest : public ::testing::TestWithParam<DocCase> {};

TEST_P(CnpjCpfTest, ChoosesTagByLength)
{
    const DocCase &c = GetParam();
    TGerador g;
    g.WCAMPOCNPJCPF("C02", "C02a", c.doc, c.obrigatorio, c.zeros);
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
    // The lists are compared whole, so both the number and the order of the alerts count.
    EXPECT_EQ(g.ListaDeAlertas, c.alertas);
}

const QString kCpfInv = QStringLiteral("TAG: ID:C02a/CPF(CPF) - Conteúdo inválido.");
const QString kCnpjInv = QStringLiteral("TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido.");
// The length alert names both ids, since a document of the wrong size cannot be pinned to either
// tag.
const QString kTamInv = QStringLiteral("TAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.");

// Up to 11 digits count as CPF, more as CNPJ, and an empty required document as CNPJ. With zero
// filling, 12345 grows to 11 digits and fails only on its check digits; without it, the length is
// wrong too and a second alert follows. 12 digits get two leading zeros to reach 14.
INSTANTIATE_TEST_SUITE_P(
    Documentos, CnpjCpfTest,
    ::testing::Values(
        DocCase{"CpfWithPunctuation", " 529.982.247-25 ", true, true, "<CPF>52998224725</CPF>", {}},
        DocCase{"CpfWrongDigits", "529.982.247-24", true, true, "<CPF>52998224724</CPF>", {kCpfInv}},
        DocCase{"CpfFiveDigitsZeroFilled", "12345", true, true, "<CPF>00000012345</CPF>", {kCpfInv}},
        DocCase{"CpfFiveDigitsKept", "12345", true, false, "<CPF>12345</CPF>", {kCpfInv, kTamInv}},
        DocCase{"Cnpj", "11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        DocCase{"CnpjWrongDigits", "11222333000182", true, true, "<CNPJ>11222333000182</CNPJ>", {kCnpjInv}},
        DocCase{"EmptyRequiredNoFill", "", true, false, "<CNPJ/>", {}},
        DocCase{"EmptyOptional", "", false, true, "", {}},
        DocCase{"TwelveDigitsZeroFilled", "112223330001", false, true, "<CNPJ>00112223330001</CNPJ>",
                {kCnpjInv}},
        DocCase{"TwelveDigitsKept", "112223330001", false, false, "<CNPJ>112223330001</CNPJ>",
                {kCnpjInv, kTamInv}}),
    [](const ::testing::TestParamInfo<DocCase> &i) { return std::string(i.param.nome); });

// Zero filling applies to an empty document as well, giving 14 zeros where the table's case
// without filling gives an empty tag.
TEST(Gerador, EmptyRequiredDocumentBecomesZeroCnpj)
{
    TGerador g;
    g.WCAMPOCNPJCPF("C02", "C02a", "", true, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>00000000000000</CNPJ>");
}

// The country decides whether the number is used. With 1058 it is cleaned and its check digits
// verified; with 249 an empty tag is written whatever the number, with no alert even though the
// field is required.
TEST(Gerador, CnpjByCountry)
{
    TGerador g;
    g.WCAMPOCNPJ("X", "11.222.333/0001-81", 1058, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>11222333000181</CNPJ>");
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());

    g.WCAMPOCNPJ("X", "11222333000180", 1058, true);
    EXPECT_EQ(g.ListaDeAlertas, QStringList{"TAG: ID:X/CNPJ(CNPJ(MF)) - Conteúdo inválido."});

    TGerador f;
    f.WCAMPOCNPJ("X", "123", 249, true);
    EXPECT_EQ(f.ArquivoFormatoXML, "<CNPJ/>");
    EXPECT_TRUE(f.ListaDeAlertas.isEmpty());
}

// Both calls append the text as given, so the bare & is not escaped; whatever is passed must
// already be fit for the document.
TEST(Gerador, TextAppendsUnchanged)
{
    TGerador g;
    g.WTEXTO("<a>&</a>");
    g.ADDSTRINGARQUIVOXML("<b/>");
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>&</a><b/>");
}

// Follows the TXT side of the generator. Opening a group whose id is in the layout starts a record
// from that line, and each field then fills the slot bearing its name. BA never opens, so its
// record does not appear.
TEST(Gerador, TxtCaptureFillsAndAdjustsRecords)
{
    // Ends the name of each slot in the layout, so a slot can be found and replaced as a whole.
    const QChar t(0x00A8);
    TGerador g;
    g.LayoutArquivoTXT << QStringLiteral("<B>       NOTA FISCAL|1") << QStringLiteral("<B01>     A|4.00|^ID^")
                       << QString("<B01>     B|CUF%1|NATOP%1|DHEMI%1").arg(t)
                       << QString("<BA>   BA02|REFNFE%1").arg(t)
                       << QString("<H01>     H|NITEM%1|INFADPROD%1").arg(t)
                       << QString("<I05C> I05C|CEST%1").arg(t)
                       << QStringLiteral("<N01>     N|");
    g.WGRUPO("NFe", "B");
    g.WGRUPO("ide", "B01");
    g.WCAMPO(TCINT, "B02", "cUF", 2, 2, 1, 35);
    // The TXT text keeps the & as it is; only the XML is escaped.
    g.WCAMPO(TCSTR, "B04", "natOp", 1, 60, 1, QStringLiteral("VENDA & CIA"));
    // An optional date of zero writes no element, but its slot must still be emptied, leaving
    // nothing after the last bar of record B.
    g.WCAMPO(TCDATHOR, "B09", "dhEmi", 0, 30, 0, 0.0);
    g.WGRUPO("/ide");
    // The attribute fills the NITEM slot, giving H|1|; INFADPROD gets no value and ends up blank.
    g.WGRUPO("det nItem=\"1\"", "H01");
    g.WGRUPO("I05c", "I05C");
    g.WCAMPO(TCSTR, "I05c", "CEST", 7, 7, 1, QStringLiteral("0100100"));
    g.WGRUPO("/I05c");
    g.WGRUPO("icms", "N01");
    // Comes after all fields. The argument takes the place of ^ID^ in record A, and the finished
    // text has no slot names left in it.
    g.GTAJUSTARREGISTROS(QStringLiteral("NFe35240112345678000195650010000000011000000015"));

    EXPECT_EQ(g.ArquivoFormatoTXT, "NOTA FISCAL|1\r\n"
                                   "A|4.00|NFe35240112345678000195650010000000011000000015\r\n"
                                   "B|35|VENDA & CIA|\r\n"
                                   "H|1|\r\n"
                                   "I05c|0100100\r\n"
                                   "N|\r\n");
}

// Without a layout, groups and fields leave the TXT text empty and the final adjustment has
// nothing to do. IDNivel still follows the groups, since it does not depend on the layout.
TEST(Gerador, NoTxtCaptureWithoutLayout)
{
    TGerador g;
    g.WGRUPO("ide", "B01");
    g.WCAMPO(TCINT, "B02", "cUF", 2, 2, 1, 35);
    g.GTAJUSTARREGISTROS("x");
    EXPECT_TRUE(g.ArquivoFormatoTXT.isEmpty());
    EXPECT_EQ(g.IDNivel, "B01");
}

} // namespace
