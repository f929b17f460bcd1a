/*
 * Tests TLeitor, which reads values out of XML text by searching for tags. The usual path is to
 * set Arquivo or call CARREGARARQUIVO, cut a group out with REXTRAI, which stores it in Nivel and
 * Grupo, and then read fields and attributes of Grupo with RCAMPO and RATRIBUTO. Tests that care
 * only about field conversion assign Grupo directly and skip the extraction. The last test closes
 * the loop by feeding the output of TGerador to the reader.
 */
#include "platform/base/currency.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "diasfiscais.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Puts the text straight into Grupo, where RCAMPO and RATRIBUTO look, so neither Arquivo nor
// REXTRAI is involved.
TLeitor comGrupo(const QString &grupo)
{
    TLeitor l;
    l.Grupo = grupo;
    return l;
}

// The type held by esperado matters as well as its value: a double, which includes the dates and
// times made by dias, is compared with a tolerance, and anything else must be equal.
struct LeituraCase {
    const char *nome;
    TQZTIPOCAMPO tipo;
    QString grupo;
    QVariant esperado;
};

// Holds no state and only ties the parameter type to the suite; each case builds its own reader.
class RCampoTest : public ::testing::TestWithParam<LeituraCase> {};

TEST_P(RCampoTest, ConvertsByKind)
{
    const LeituraCase &c = GetParam();
    TLeitor l = comGrupo(c.grupo);
    const QVariant v = l.RCAMPO(c.tipo, QStringLiteral("x"));
    // Decimals such as 1234.56 have no exact binary form, so doubles may differ by up to 1e-9.
    if (c.esperado.metaType().id() == QMetaType::Double)
        EXPECT_NEAR(v.toDouble(), c.esperado.toDouble(), 1e-9) << v.toString().toStdString();
    else
        EXPECT_EQ(v, c.esperado) << v.toString().toStdString();
}

// Rules worth knowing before changing a conversion: tag names match in any letter case; TCSTR
// trims and resolves entities while TCESP only trims; TCINT drops the sign, so -12 reads as 12.
// When both separators occur the last one is the decimal mark, so 1.234,56 and 1,234.56 both give
// 1234.56. An unreadable decimal gives 0, not an exception. Date-times ignore offset and fraction,
// and a time alone is placed on 1899-12-30. The closing lambda turns nome into the test name, so
// it must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Tipos, RCampoTest,
    ::testing::Values(
        LeituraCase{"StrUnescaped", TCSTR, "<a><x> A &amp; B </x></a>", QStringLiteral("A & B")},
        LeituraCase{"StrOtherCase", TCSTR, "<a><X>v</X></a>", QStringLiteral("v")},
        LeituraCase{"StrAbsent", TCSTR, "<a><y>v</y></a>", QString()},
        LeituraCase{"StrWithAttributes", TCSTR, "<a><x k=\"1\">v</x></a>", QStringLiteral("v")},
        LeituraCase{"EspUnchanged", TCESP, "<x> 0&amp;1 </x>", QStringLiteral("0&amp;1")},
        LeituraCase{"IntDropsSign", TCINT, "<x>-12</x>", 12},
        LeituraCase{"IntEmpty", TCINT, "<x></x>", 0},
        LeituraCase{"IntAbsent", TCINT, "<y>5</y>", 0},
        LeituraCase{"Int64", TCINT64, "<x>9000000000</x>", qint64(9000000000)},
        LeituraCase{"De2Comma", TCDE2, "<x>10,50</x>", 10.5},
        LeituraCase{"De2Point", TCDE2, "<x>1234.56</x>", 1234.56},
        LeituraCase{"De2BothSeparators", TCDE2, "<x>1.234,56</x>", 1234.56},
        LeituraCase{"De2BothSeparatorsOtherWay", TCDE2, "<x>1,234.56</x>", 1234.56},
        LeituraCase{"De10", TCDE10, "<x>0.0123456789</x>", 0.0123456789},
        LeituraCase{"DeUnreadable", TCDE4, "<x>abc</x>", 0.0},
        LeituraCase{"DeEmpty", TCDE3, "<x/>", 0.0},
        LeituraCase{"Dat", TCDAT, "<x>2024-03-05</x>", dias(2024, 3, 5)},
        LeituraCase{"DatEmpty", TCDAT, "<x></x>", 0.0},
        LeituraCase{"DatCfe", TCDATCFE, "<x>20240305</x>", dias(2024, 3, 5)},
        LeituraCase{"DatVcto", TCDATVCTO, "<x>05/03/2024</x>", dias(2024, 3, 5)},
        LeituraCase{"DatBol", TCDATBOL, "<x>05032024</x>", dias(2024, 3, 5)},
        LeituraCase{"DatHorOffsetIgnored", TCDATHOR, "<x>2024-03-05T14:07:09-03:00</x>", dias(2024, 3, 5, 14, 7, 9)},
        LeituraCase{"DatHorFraction", TCDATHOR, "<x>2024-03-05T14:07:09.123</x>", dias(2024, 3, 5, 14, 7, 9)},
        LeituraCase{"DatHorNoSeconds", TCDATHOR, "<x>2024-03-05T14:07</x>", dias(2024, 3, 5, 14, 7, 0)},
        LeituraCase{"DatHorDayFirstT", TCDATHOR, "<x>05/03/2024T14:07:09</x>", dias(2024, 3, 5, 14, 7, 9)},
        LeituraCase{"DatHorDayFirstBlank", TCDATHOR, "<x>05/03/2024 14:07:09</x>", dias(2024, 3, 5, 14, 7, 9)},
        LeituraCase{"DatHorDayFirstJoined", TCDATHOR, "<x>05/03/202414:07:09</x>", dias(2024, 3, 5, 14, 7, 9)},
        LeituraCase{"Hor", TCHOR, "<x>14:07:09</x>", dias(1899, 12, 30, 14, 7, 9)},
        LeituraCase{"HorCfe", TCHORCFE, "<x>140709</x>", dias(1899, 12, 30, 14, 7, 9)},
        LeituraCase{"DatHorCfe", TCDATHORCFE, "<x>20240305140709</x>", dias(2024, 3, 5, 14, 7, 9)}),
    [](const ::testing::TestParamInfo<LeituraCase> &i) { return std::string(i.param.nome); });

TEST(Leitor, ImpliedDecimals)
{
    TLeitor l = comGrupo("<a><x>1050</x><y>5</y><z>123</z></a>");
    // With this flag the text has no separator and the kind says how many digits are decimals:
    // 1050 as TCDE2 is 10.50, 5 is 0.05, and 123 as TCDE4 is 0.0123. Short texts count as if led
    // by zeros.
    l.FloatIsIntString = true;
    EXPECT_DOUBLE_EQ(l.RCAMPO(TCDE2, "x").toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(l.RCAMPO(TCDE2, "y").toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(l.RCAMPO(TCDE4, "z").toDouble(), 0.0123);
}

TEST(Leitor, InvalidContentRaises)
{
    // Two sorts of failure are mixed here. TCBOOLSTR, TCSTRORIG, TCNUMSTR and TCDE1 are refused as
    // kinds, even with plausible content such as 1.5. The date and time kinds are refused for
    // their content: month 13, a letter in the year, a date-time lacking its time, hour 25.
    struct {
        TQZTIPOCAMPO tipo;
        const char *grupo;
    } casos[] = {{TCBOOLSTR, "<x>true</x>"},        {TCSTRORIG, "<x>a</x>"}, {TCNUMSTR, "<x>1</x>"},
                 {TCDE1, "<x>1.5</x>"},             {TCDAT, "<x>2024-13-01</x>"}, {TCDAT, "<x>20x4-01-01</x>"},
                 {TCDATHOR, "<x>2024-01-01</x>"},   {TCHOR, "<x>25:00:00</x>"}};
    for (const auto &c : casos) {
        TLeitor l = comGrupo(QString::fromUtf8(c.grupo));
        // Caught by hand because the message is checked too. It names the tag in upper case
        // although the field was asked for as x.
        try {
            l.RCAMPO(c.tipo, "x");
            ADD_FAILURE() << c.grupo << " did not raise";
        } catch (const EQzException &e) {
            EXPECT_TRUE(e.Message().startsWith("Tag <X> com conteúdo inválido. ")) << e.Message().toStdString();
        }
    }
}

TEST(Leitor, StopTag)
{
    // The third argument of RCAMPO names a tag at which the search ends. With det, nNF is found
    // because it stands before that tag, while xProd and vNF come after it and read as empty. A
    // stop tag that does not occur, such as semTag, sets no limit, so vNF gives 9.00.
    TLeitor l = comGrupo("<infNFe><ide><nNF>1</nNF></ide><det><xProd>A</xProd></det>"
                         "<total><vNF>9.00</vNF></total></infNFe>");
    EXPECT_EQ(l.RCAMPO(TCSTR, "xProd", "det").toString(), "");
    EXPECT_EQ(l.RCAMPO(TCINT, "nNF", "det").toInt(), 1);
    EXPECT_EQ(l.RCAMPO(TCSTR, "vNF", "det").toString(), "");
    EXPECT_EQ(l.RCAMPO(TCSTR, "vNF", "semTag").toString(), "9.00");
}

// Letters whose upper case is longer ("ß" is "SS") must not shift the fields read after them.
TEST(Leitor, TextWhoseUpperCaseIsLongerKeepsLaterFieldsInPlace)
{
    // Each of ß, ﬁ and ŉ grows from one character to two in upper case. A position found in an
    // upper-cased copy would thus be three too far for NCM and the fields behind it.
    TLeitor l = comGrupo(QStringLiteral("<prod><xProd>STRAßE ﬁna ŉ</xProd><NCM>22021000</NCM><uCom>un</uCom>"
                                        "<qCom>2.5000</qCom></prod>"));
    EXPECT_EQ(l.RCAMPO(TCSTR, "xProd").toString(), QStringLiteral("STRAßE ﬁna ŉ"));
    EXPECT_EQ(l.RCAMPO(TCSTR, "NCM").toString(), "22021000");
    EXPECT_EQ(l.RCAMPO(TCSTR, "ucom").toString(), "un");
    EXPECT_DOUBLE_EQ(l.RCAMPO(TCDE4, "qCom").toDouble(), 2.5);
}

TEST(Leitor, ExtractsGroupsByLevelAndOccurrence)
{
    TLeitor l;
    // Three det groups that differ only in nItem and cProd, so a wrong occurrence or level shows
    // up at once in the text returned.
    l.Arquivo = "<NFe xmlns=\"x\"><infNFe Id=\"NFe1\" versao=\"4.00\">"
                "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
                "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>"
                "<det nItem=\"3\"><prod><cProd>C</cProd></prod></det>"
                "</infNFe></NFe>   ";

    const QString inf = l.REXTRAI(1, "infNFe");
    EXPECT_TRUE(inf.startsWith("<infNFe Id=\"NFe1\""));
    EXPECT_TRUE(inf.endsWith("</infNFe>"));
    EXPECT_EQ(l.Nivel[0], l.Arquivo);
    EXPECT_EQ(l.Nivel[1], inf);

    // Level 2 searches the text kept in Nivel[1], and the last argument picks the occurrence,
    // counted from 1. The result lands in Nivel[2] and also becomes Grupo, which is what the
    // attribute and field reads below use.
    EXPECT_EQ(l.REXTRAI(2, "det", "", 2), "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>");
    EXPECT_EQ(l.Grupo, l.Nivel[2]);
    EXPECT_EQ(l.RATRIBUTO("nItem").toString(), "2");
    EXPECT_EQ(l.REXTRAI(3, "prod"), "<prod><cProd>B</cProd></prod>");
    EXPECT_EQ(l.RCAMPO(TCSTR, "cProd").toString(), "B");

    // Going back to level 2 after a level 3 read still finds the third det, because the search
    // uses Nivel[1] and not the current Grupo.
    EXPECT_EQ(l.REXTRAI(2, "det", "", 3), "<det nItem=\"3\"><prod><cProd>C</cProd></prod></det>");
    // A miss returns an empty text and empties Grupo but leaves Nivel[2] as it was, so the return
    // value, not Nivel, tells whether the group exists.
    EXPECT_EQ(l.REXTRAI(2, "det", "", 4), "");
    EXPECT_EQ(l.Grupo, "");
    EXPECT_EQ(l.Nivel[2], "<det nItem=\"3\"><prod><cProd>C</cProd></prod></det>"); // kept on a miss
    EXPECT_EQ(l.REXTRAI(2, "cobr"), "");

    // A nested group of the same name is cut at the inner closing tag.
    l.Arquivo = "<a><g><g>x</g>y</g></a>";
    EXPECT_EQ(l.REXTRAI(1, "g"), "<g><g>x</g>");

    // Prefixed closing tag.
    l.Arquivo = "<r><ret>1</ret:x></r>";
    EXPECT_EQ(l.REXTRAI(1, "ret"), "<ret>1</ret:x>");

    // Levels 0 and 11 are outside the accepted range and raise, unlike a missing group, which just
    // returns empty.
    EXPECT_THROW(l.REXTRAI(0, "a"), EQzException);
    EXPECT_THROW(l.REXTRAI(11, "a"), EQzException);
}

TEST(Leitor, ManyRepeatedGroupsInAnyOrder)
{
    // An answer with 2 000 protocols: each read resumes where the last ended, in order or not,
    // and a new text is never read with the positions of the old one.
    constexpr int n = 2000;
    QString texto = QStringLiteral("<retConsReciNFe>");
    for (int i = 1; i <= n; ++i)
        texto += QStringLiteral("<protNFe versao=\"4.00\"><infProt><nProt>%1</nProt></infProt></protNFe>").arg(i);
    texto += QStringLiteral("</retConsReciNFe>");
    TLeitor l;
    l.Arquivo = texto;
    int lidos = 0;
    // The loop has no upper bound of its own: it ends when occurrence 2001 comes back empty. The
    // count checked after it proves that it did not end early.
    for (int i = 1; !l.REXTRAI(1, "protNFe", "", i).isEmpty(); ++i) {
        ASSERT_EQ(l.RCAMPO(TCSTR, "nProt").toString(), QString::number(i));
        ++lidos;
    }
    EXPECT_EQ(lidos, n);
    // Covers a jump back (1500 to 3), the same group twice in a row (2000), a return to the start
    // and a jump near the end.
    for (int i : {1500, 3, 2000, 2000, 1, 1999}) {
        l.REXTRAI(1, "protNFe", "", i);
        EXPECT_EQ(l.RCAMPO(TCSTR, "nProt").toString(), QString::number(i));
    }
    // Leaves the reader remembering group 10 of the long text just before that text is replaced.
    // The new one has three groups, so 2 and 3 must be found from its beginning, and 11, the
    // natural successor of 10, must be a miss.
    l.REXTRAI(1, "protNFe", "", 10);
    l.Arquivo = QStringLiteral("<r><protNFe><nProt>a</nProt></protNFe><protNFe><nProt>b</nProt></protNFe>"
                               "<protNFe><nProt>c</nProt></protNFe></r>");
    l.REXTRAI(1, "protNFe", "", 2);
    EXPECT_EQ(l.RCAMPO(TCSTR, "nProt").toString(), "b");
    l.REXTRAI(1, "protNFe", "", 3);
    EXPECT_EQ(l.RCAMPO(TCSTR, "nProt").toString(), "c");
    EXPECT_EQ(l.REXTRAI(1, "protNFe", "", 11), "");
}

TEST(Leitor, Attributes)
{
    // Single quotes work like double ones and entities are resolved. The name may be given with
    // blanks around it or a trailing equals sign; an unknown or empty name yields an empty text.
    TLeitor l = comGrupo("<infNFe versao='4.00' Id='NFe35&amp;1'><ide/></infNFe>");
    EXPECT_EQ(l.RATRIBUTO("Id").toString(), "NFe35&1");
    EXPECT_EQ(l.RATRIBUTO(" versao ").toString(), "4.00");
    EXPECT_EQ(l.RATRIBUTO("Id=").toString(), "NFe35&1");
    EXPECT_EQ(l.RATRIBUTO("nada").toString(), "");
    EXPECT_EQ(l.RATRIBUTO("").toString(), "");

    // Two tags with the same attribute: without a second argument the first one wins. The blanks
    // around the equals sign in b are accepted as well.
    TLeitor m = comGrupo("<a Id=\"1\"><b Id = \"2\"/></a>");
    EXPECT_EQ(m.RATRIBUTO("Id").toString(), "1");
    EXPECT_EQ(m.RATRIBUTO("Id", "<b").toString(), "2"); // the search restarts at the group tag
    EXPECT_EQ(comGrupo("<c Id=3/>").RATRIBUTO("Id").toString(), ""); // no quotes
}

TEST(Leitor, CnpjOrCpf)
{
    // CNPJ is preferred when it has content. An empty CNPJ element counts as absent, so the third
    // case falls through to the CPF.
    EXPECT_EQ(comGrupo("<emit><CNPJ>1</CNPJ><CPF>2</CPF></emit>").RCAMPOCNPJCPF(), "1");
    EXPECT_EQ(comGrupo("<emit><CPF>2</CPF></emit>").RCAMPOCNPJCPF(), "2");
    EXPECT_EQ(comGrupo("<emit><CNPJ/><CPF>2</CPF></emit>").RCAMPOCNPJCPF(), "2");
}

TEST(Leitor, PosLast)
{
    // Positions count from 1, with 0 for not found: the last ab in xabyab begins at the fifth
    // character.
    EXPECT_EQ(TLeitor::POSLAST("ab", "xabyab"), 5);
    EXPECT_EQ(TLeitor::POSLAST("z", "xab"), 0);
}

TEST(Leitor, LoadsFilesAndNeverResolvesEntities)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("nota.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes are written out so that the file really begins with a UTF-8 byte order mark and holds
    // the accents as UTF-8, whatever the encoding of the source.
    f.write("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
            "<r><n>A\xC3\xA7\xC3\xA3o &e;</n></r>\n");
    // Closing flushes the text to disk before the reader opens the same path.
    f.close();

    TLeitor l;
    EXPECT_TRUE(l.CARREGARARQUIVO(path));
    // Loading drops the byte order mark and turns each LF into CR LF, including the last. The
    // DOCTYPE stays as plain text, and &e; is never replaced by the content of the file it refers
    // to.
    EXPECT_EQ(l.Arquivo, "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\r\n"
                         "<r><n>Ação &e;</n></r>\r\n");
    l.REXTRAI(1, "r");
    EXPECT_EQ(l.RCAMPO(TCSTR, "n").toString(), QStringLiteral("Ação &e;"));

    EXPECT_THROW(l.CARREGARARQUIVO(dir.filePath("falta.xml")), EQzException);
}

// Every kind the writer formats reads back as the value written.
TEST(Leitor, RoundTripFromWriter)
{
    // Every part of the moment is non-zero and different, so a lost or swapped part cannot go
    // unnoticed.
    const double dh = dias(2023, 11, 30, 23, 59, 58);
    // lido is what must come back, which is not always valor: TCSTR loses the accents of Pão on
    // writing, date kinds lose the time, and time kinds lose the date. Currency raw values count
    // ten-thousandths, so -123450 is -12.345 and returns as -12.34 with two decimals.
    struct {
        TQZTIPOCAMPO tipo;
        QVariant valor;
        QVariant lido;
    } casos[] = {
        {TCSTR, QStringLiteral("Pão & <vinho> \"tinto\" 'seco'"), QStringLiteral("Pao & <vinho> \"tinto\" 'seco'")},
        {TCESP, QStringLiteral("0012"), QStringLiteral("0012")},
        {TCINT, 4321, 4321},
        {TCINT64, qint64(123456789012), qint64(123456789012)},
        {TCDAT, dh, dias(2023, 11, 30)},
        {TCDATCFE, dh, dias(2023, 11, 30)},
        {TCDATVCTO, dh, dias(2023, 11, 30)},
        {TCDATHOR, dh, dh},
        {TCDATHORCFE, dh, dh},
        {TCHOR, dh, dias(1899, 12, 30, 23, 59, 58)},
        {TCHORCFE, dh, dias(1899, 12, 30, 23, 59, 58)},
        {TCDE2, QVariant::fromValue(Currency::FromRaw(-123450)), -12.34},
        {TCDE3, 1.5, 1.5},
        {TCDE4, QVariant::fromValue(Currency::FromRaw(12345)), 1.2345},
        {TCDE5, 0.12345, 0.12345},
        {TCDE6, 2.0, 2.0},
        {TCDE7, 0.1234567, 0.1234567},
        {TCDE8, 12.5, 12.5},
        {TCDE10, 0.0123456789, 0.0123456789},
    };
    for (const auto &c : casos) {
        TGerador g;
        g.WGRUPO("g");
        g.WCAMPO(c.tipo, "id", "campo", 0, 100, 1, c.valor);
        g.WGRUPO("/g");
        // An alert would mean the writer objected to the sample itself, so the test stops before
        // blaming the reader.
        ASSERT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join(' ').toStdString();

        TLeitor l;
        l.Arquivo = g.ArquivoFormatoXML;
        l.REXTRAI(1, "g");
        const QVariant v = l.RCAMPO(c.tipo, "campo");
        if (c.lido.metaType().id() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), c.lido.toDouble(), 1e-9) << int(c.tipo) << " " << g.ArquivoFormatoXML.toStdString();
        else
            EXPECT_EQ(v, c.lido) << int(c.tipo) << " " << g.ArquivoFormatoXML.toStdString();
    }
}

} // namespace
