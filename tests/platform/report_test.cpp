/*
 * Takes small XML templates through the report engine: load, attach row sets and variables,
 * Prepare into pages of positioned items, then output as PDF, HTML, preview, image or print. Most
 * cases inspect the prepared items directly, where texts and millimetre positions are exact;
 * others read the PDF back, which also covers drawing. The data must be set before Prepare,
 * because bands and expressions find it by the name the template uses. Faults are expected as
 * EReportError texts.
 */
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "support/reportcheck.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The rows come in three consecutive blocks, one per weekday, which is what a group on "dia" needs
// to break just three times. Amounts are text with four decimals and repeat every ten rows; dates
// repeat every 28.
std::shared_ptr<TReportRows> Sales(int n)
{
    // Three weekdays in turn, amounts 1,50 / 2,50 / 3,50 …
    auto rows = std::make_shared<TReportRows>(QStringList{"dia", "produto", "valor", "data"});
    static const char *days[] = {"SEGUNDA", "TERÇA", "QUARTA"};
    // (i * 3) / n gives the third that row i lies in: with 300 rows, 99 gives 0 and 100 gives 1.
    // With n = 0 the loop does not run, so nothing is divided by zero.
    for (int i = 0; i < n; ++i)
        rows->AddRow({QString::fromUtf8(days[(i * 3) / n]), QStringLiteral("Produto %1").arg(i + 1, 3, 10, QLatin1Char('0')),
                      QStringLiteral("%1.5000").arg(i % 10 + 1), QDate(2026, 3, 1 + i % 28)});
    return rows;
}

// Decimal text marked exact, as a dataset's DECIMAL column is.
class DecimalRows : public TReportRows {
public:
    using TReportRows::TReportRows;
    // Only "valor" is reported as decimal, so the engine can tell an exact amount from ordinary
    // text.
    bool IsDecimal(int field) const override { return field == FieldIndex(QStringLiteral("valor")); }
};

// Copies the rows into the other type, since IsDecimal is a virtual of the row set and cannot be
// switched on for an existing one.
std::shared_ptr<DecimalRows> Exact(const std::shared_ptr<TReportRows> &src)
{
    auto rows = std::make_shared<DecimalRows>(QStringList{"dia", "produto", "valor", "data"});
    for (int r = 0; r < src->RowCount(); ++r)
        rows->AddRow({src->Value(r, 0), src->Value(r, 1), src->Value(r, 2), src->Value(r, 3)});
    return rows;
}

// Shared by several tests. The same SUM stands in the group footer and in the data footer: the
// first must cover one day, the second all rows. The titles in Colunas carry repeat="true" so that
// they return on each page. Quotes in the group condition are written as &quot; because they sit
// inside an attribute.
const char *kListing = R"(<report name="Vendas" paper="A4" margin-top="10" margin-bottom="10">
  <page-header height="12">
    <text left="0" top="0" width="120" height="6" size="12" bold="true">[ptitulo]</text>
    <text left="130" top="0" width="60" height="6" align="right">Página [Page] de [TotalPages]</text>
  </page-header>
  <data name="MasterData1" dataset="vendas">
    <group name="GrupoDia" condition="vendas.&quot;dia&quot;">
      <header name="GroupHeader1" height="7"><text left="0" top="1" width="100" height="5" bold="true">Dia: [vendas."dia"]</text></header>
      <footer name="GroupFooter1" height="7"><text left="100" top="1" width="90" height="5" align="right" format="#,##0.00">Total do dia: [SUM(vendas."valor")]</text></footer>
    </group>
    <header name="Colunas" height="6" repeat="true"><text left="0" top="0" width="60" height="5" bold="true">PRODUTO</text></header>
    <row name="Linha" height="5">
      <text left="0" top="0" width="60" height="5">[vendas."produto"]</text>
      <text left="60" top="0" width="30" height="5" format="dd/mm/yyyy">[vendas."data"]</text>
      <text left="150" top="0" width="40" height="5" align="right" format="#,##0.00">[vendas."valor"]</text>
    </row>
    <footer name="Rodape" height="8"><text left="100" top="1" width="90" height="5" align="right">TOTAL GERAL: [FORMATFLOAT('#,##0.00', SUM(vendas."valor"))] em [COUNT()] itens</text></footer>
  </data>
</report>)";

// The name of the row set must be "vendas", as in the template. A variable's text is itself an
// expression, hence the inner quotes around the title. The result is returned by value and is used
// after the TReport is gone.
TPreparedReport Prepare(const QByteArray &xml, const std::shared_ptr<const TReportData> &rows, const QString &name = QStringLiteral("teste.xml"))
{
    TReport rep;
    rep.LoadFromXml(xml, name);
    rep.SetData(QStringLiteral("vendas"), rows);
    rep.SetVariable(QStringLiteral("ptitulo"), QStringLiteral("'Relatório de Vendas'"));
    return rep.Prepare();
}

// Keeps the order of the page's items and skips those that are not text. A wrapped text stays one
// entry, its lines joined by a line feed.
QStringList PageTexts(const TPreparedPage &page)
{
    QStringList out;
    for (const TReportItem &it : page.items)
        if (it.kind == TReportItem::Kind::Text)
            out << it.lines.join(QLatin1Char('\n'));
    return out;
}

// Returns an empty string when nothing was thrown, so comparing with a message also catches a
// missing error. Exceptions of other types are not caught.
QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EReportError &e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(ReportFormat, BrazilianNumbersAndDates)
{
    // The exact flag asks for rounding on the decimal digits. 100.0050 has no exact binary form,
    // so going through a double could land just below the half and give 100,00 in place of 100,01.
    // A negative value that rounds to zero loses its sign.
    struct Case { const char *mask; QVariant value; bool exact; const char *expected; };
    const Case cases[] = {
        {"#,##0.00", 1234.5, false, "1.234,50"},
        {"#,##0.00", QStringLiteral("1234567.8900"), true, "1.234.567,89"},
        {"#,##0.00", QStringLiteral("100.0050"), true, "100,01"},   // half away from zero on the exact value
        {"#,##0.00", QStringLiteral("-2.0050"), true, "-2,01"},
        {"#,##0.00", QStringLiteral("-0.0040"), true, "0,00"},
        {"0.000", 2, false, "2,000"},
        {"#,##0", 1250, false, "1.250"},
        {"R$ #,##0.00", 3.5, false, "R$ 3,50"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatReportNumber(QLatin1String(c.mask), c.value, c.exact), QString::fromUtf8(c.expected)) << c.mask << " " << c.value.toString().toStdString();
    // In these masks nn stands for minutes, since mm is the month.
    EXPECT_EQ(FormatReportDate(QStringLiteral("dd/mm/yyyy hh:nn"), QDateTime(QDate(2026, 3, 7), QTime(9, 5))), QStringLiteral("07/03/2026 09:05"));
    EXPECT_EQ(FormatReportDate(QStringLiteral("dd/mm/yyyy"), QDate(2026, 12, 31)), QStringLiteral("31/12/2026"));
}

TEST(ReportEngine, ExpressionsVariablesAndFunctions)
{
    auto rows = std::make_shared<DecimalRows>(QStringList{"nome", "valor", "qtd"});
    // "valor" is decimal text and "qtd" an integer, so their product tests mixed arithmetic:
    // 10.0050 * 3 = 30.015, which rounds to 30,02. The accented name checks that LENGTH counts
    // characters, 11 here, and not UTF-8 bytes.
    rows->AddRow({QStringLiteral("Ana d'Ávila"), QStringLiteral("10.0050"), 3});
    struct Case { const char *text; const char *expected; };
    const Case cases[] = {
        {"[d.\"nome\"]", "Ana d'Ávila"},
        {"[UPPERCASE(d.nome)] [LENGTH(d.nome)]", "ANA D'ÁVILA 11"},
        {"[FORMATFLOAT('#,##0.00', d.\"valor\" * d.\"qtd\")]", "30,02"},     // 30,015 exact
        {"[FORMATFLOAT('0.00', d.valor / 4)]", "2,50"},
        {"[IIF(d.qtd > 2, 'muitos', 'poucos')]", "muitos"},
        {"[IIF(not (d.qtd = 3) or d.nome = '', 'x', 'y')]", "y"},
        {"[COPY(d.nome, 1, 3)]-[TRIM('  a ')]", "Ana-a"},
        {"[pvia]|[pnum + 1]", "Via do Cliente|43"},
        {"[FORMATDATETIME('dd/mm/yyyy', pdata)]", "05/01/2027"},
        {"[SUM(d.valor)] [COUNT()]", "10,005 1"},
    };
    for (const Case &c : cases) {
        // The expressions contain quotes and comparison signs, so they are escaped before they go
        // into the XML.
        const QByteArray xml = QByteArray("<report><data dataset=\"d\"><row height=\"5\"><text left=\"0\" top=\"0\" width=\"180\" height=\"5\">")
                               + QString::fromUtf8(c.text).toHtmlEscaped().toUtf8() + "</text></row></data></report>";
        TReport rep;
        rep.LoadFromXml(xml, QStringLiteral("expr.xml"));
        rep.SetData(QStringLiteral("d"), rows);
        rep.SetVariable(QStringLiteral("pvia"), QStringLiteral("'Via do Cliente'"));
        // SetVariable takes an expression, so "42" becomes a number and pnum + 1 gives 43.
        // SetValue below hands over the value itself, here a date that FORMATDATETIME can use.
        rep.SetVariable(QStringLiteral("pnum"), QStringLiteral("42"));
        rep.SetValue(QStringLiteral("pdata"), QDate(2027, 1, 5));
        const TPreparedReport r = rep.Prepare();
        ASSERT_EQ(r.pages.size(), 1);
        EXPECT_EQ(PageTexts(r.pages[0]).join(QLatin1Char('|')), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(ReportEngine, GroupsTotalsAndPageBreaksOfALongList)
{
    // Exact rows are used so that the totals are summed as decimals.
    const TPreparedReport r = Prepare(kListing, Exact(Sales(300)));
    const QString pdf = WriteReportPdf(r, QStringLiteral("lista300"));
    const int pages = PdfPageCount(pdf);
    ASSERT_GT(pages, 5);
    EXPECT_EQ(pages, r.pages.size());
    // The PDF text separates pages with a form feed; the empty part after the last one must not
    // count as a page.
    const QStringList pageTexts = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QString t = Squeeze(pageTexts[p]);
        // Even the first page has to show the final page count, which is not known until the list
        // has been laid out to its end.
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Relatório de Vendas")));
        EXPECT_TRUE(t.contains(QStringLiteral("PRODUTO"))) << "column titles repeat on page " << p + 1;
    }
    const QString all = Squeeze(PdfText(pdf));
    // Each line once, in order, across the pages.
    int at = 0;
    // Each search starts at the previous hit, so a line that is missing or out of order is not
    // found and next becomes -1.
    for (int i = 1; i <= 300; ++i) {
        const int next = all.indexOf(QStringLiteral("Produto %1").arg(i, 3, 10, QLatin1Char('0')), at);
        ASSERT_GE(next, 0) << "line " << i;
        at = next;
    }
    // Rows 0-99 MONDAY, 100-199 TUESDAY, 200-299 WEDNESDAY; values cycle 1,5 … 10,5 (sum 60 per 10 rows).
    EXPECT_EQ(all.count(QStringLiteral("Total do dia: 600,00")), 3);
    // 100 rows are ten cycles of 60, so each day totals 600 and the three days 1.800. A group sum
    // that did not restart would show 1.200 for the second day.
    EXPECT_TRUE(all.contains(QStringLiteral("TOTAL GERAL: 1.800,00 em 300 itens")));
    EXPECT_TRUE(all.contains(QStringLiteral("Dia: TERÇA")));
    EXPECT_TRUE(all.contains(QStringLiteral("01/03/2026")));
}

TEST(ReportEngine, StretchedTextPushesWhatIsBelowAndKeepTogetherMovesAWholeGroup)
{
    auto rows = std::make_shared<TReportRows>(QStringList{"obs"});
    rows->AddRow({QStringLiteral("uma observação bem comprida que não cabe numa linha só e precisa quebrar em várias linhas de texto")});
    // FIM starts at 5 mm, exactly where the unstretched text above it ends, so growth of the first
    // text by even one line would overlap it unless it is moved.
    const char *xml = R"(<report paper="custom" width="100" height="60" margin-top="5" margin-bottom="5">
      <data dataset="d">
        <row height="10">
          <text left="0" top="0" width="40" height="5" stretch="true">[d.obs]</text>
          <text left="0" top="5" width="40" height="5">FIM</text>
        </row>
      </data>
    </report>)";
    TReport rep;
    rep.LoadFromXml(xml, QStringLiteral("stretch.xml"));
    rep.SetData(QStringLiteral("d"), rows);
    const TPreparedReport r = rep.Prepare();
    ASSERT_EQ(r.pages.size(), 1);
    const TReportItem &obs = r.pages[0].items[0];
    const TReportItem &fim = r.pages[0].items[1];
    EXPECT_GT(obs.lines.size(), 2);
    // The small tolerance absorbs rounding in the millimetre arithmetic; touching edges are
    // allowed.
    EXPECT_GE(fim.rect.top() + 1e-6, obs.rect.bottom()) << "the text below moves down";

    // Four groups of 3 rows of 5 mm with a 5 mm header: 20 mm a group, 50 mm a page.
    auto g = std::make_shared<TReportRows>(QStringList{"grupo", "item"});
    // i / 3 numbers the groups 0 to 3, with three rows each.
    for (int i = 0; i < 12; ++i)
        g->AddRow({i / 3, i});
    const char *keep = R"(<report paper="custom" width="100" height="60" margin-top="5" margin-bottom="5">
      <data dataset="d"><group condition="d.grupo"><header height="5" keep-together="true"><text left="0" top="0" width="50" height="5">G[d.grupo]</text></header></group>
        <row height="5"><text left="0" top="0" width="50" height="5">I[d.item]</text></row></data></report>)";
    TReport rk;
    rk.LoadFromXml(keep, QStringLiteral("keep.xml"));
    rk.SetData(QStringLiteral("d"), g);
    const TPreparedReport kr = rk.Prepare();
    // Two groups take 40 of the 50 mm. The header and first row of G2 would still fit in the
    // remaining 10 mm, but the whole group needs 20, so it starts the second page, where G3 fits
    // as well.
    ASSERT_EQ(kr.pages.size(), 2);
    EXPECT_EQ(PageTexts(kr.pages[0]), (QStringList{"G0", "I0", "I1", "I2", "G1", "I3", "I4", "I5"}));
    EXPECT_EQ(PageTexts(kr.pages[1]).first(), QStringLiteral("G2"));
}

TEST(ReportEngine, RollPaperGrowsWithItsContentAndBandsShowOrHide)
{
    const char *xml = R"(<report paper="roll" width="80">
      <band name="Child_logo" height="10"><text left="0" top="0" width="76" height="5">LOGO</text></band>
      <band name="Child_cabecalho" height="5" visible="[pmostra = 1]"><text left="0" top="0" width="76" height="5">CABEÇALHO</text></band>
      <data dataset="vendas"><row height="4"><text left="0" top="0" width="76" height="4">[vendas.produto]</text></row></data>
      <summary height="6"><text left="0" top="0" width="76" height="5" align="center">FIM DO CUPOM</text></summary>
    </report>)";
    // Builds the same receipt with n rows and the chosen bands, checks that it stays one page 80
    // mm wide, and returns the height of that page; the texts go out through the pointer.
    const auto height = [&](int n, bool logo, int mostra, QStringList *texts) {
        TReport rep;
        rep.LoadFromXml(xml, QStringLiteral("rolo.xml"));
        rep.SetData(QStringLiteral("vendas"), Sales(n));
        // Two ways to hide a band are covered: this call by band name, and the visible expression
        // that reads pmostra.
        rep.SetBandVisible(QStringLiteral("Child_logo"), logo);
        rep.SetVariable(QStringLiteral("pmostra"), QString::number(mostra));
        const TPreparedReport r = rep.Prepare();
        EXPECT_EQ(r.pages.size(), 1);
        EXPECT_DOUBLE_EQ(r.pages[0].size.width(), 80);
        *texts = PageTexts(r.pages[0]);
        return r.pages[0].size.height();
    };
    QStringList small, large;
    const double h5 = height(5, true, 1, &small);
    const double h50 = height(50, false, 0, &large);
    // The second receipt has 45 more rows of 4 mm, or 180 mm, and lacks the bands of 10 and 5 mm,
    // so it must be 165 mm longer. The summary is in both and cancels out.
    EXPECT_NEAR(h50 - h5, 45 * 4 - 10 - 5, 1e-6);
    EXPECT_TRUE(small.contains(QStringLiteral("LOGO")) && small.contains(QStringLiteral("CABEÇALHO")));
    EXPECT_FALSE(large.contains(QStringLiteral("LOGO")) || large.contains(QStringLiteral("CABEÇALHO")));
    EXPECT_EQ(large.last(), QStringLiteral("FIM DO CUPOM"));
}

TEST(ReportEngine, MasterDetailFilterPrintsEachMastersOwnLines)
{
    auto master = std::make_shared<TReportRows>(QStringList{"id", "nome"});
    master->AddRow({1, QStringLiteral("Mesa 1")});
    master->AddRow({2, QStringLiteral("Mesa 2")});
    auto detail = std::make_shared<TReportRows>(QStringList{"id", "item"});
    // The detail rows are not sorted by id, so the filter has to run over all of them for each
    // master row. Matching rows keep their own order: Suco before Pão.
    detail->AddRow({2, QStringLiteral("Suco")});
    detail->AddRow({1, QStringLiteral("Café")});
    detail->AddRow({2, QStringLiteral("Pão")});
    const char *xml = R"(<report><data dataset="m"><row height="5"><text left="0" top="0" width="50" height="5">[m.nome]</text></row>
      <data dataset="d" filter="d.id = m.id"><row height="5"><text left="5" top="0" width="50" height="5">[d.item]</text></row>
        <footer height="5"><text left="5" top="0" width="50" height="5">[COUNT()] itens</text></footer></data></data></report>)";
    TReport rep;
    rep.LoadFromXml(xml, QStringLiteral("md.xml"));
    rep.SetData(QStringLiteral("m"), master);
    rep.SetData(QStringLiteral("d"), detail);
    // COUNT in the detail footer starts again for each master: 1 for the first table, 2 for the
    // second.
    EXPECT_EQ(PageTexts(rep.Prepare().pages[0]), (QStringList{"Mesa 1", "Café", "1 itens", "Mesa 2", "Suco", "Pão", "2 itens"}));
}

TEST(ReportEngine, ColumnsPutRowsSideBySide)
{
    auto rows = std::make_shared<TReportRows>(QStringList{"n"});
    for (int i = 1; i <= 6; ++i)
        rows->AddRow({i});
    // The 110 mm page less two margins of 5 leaves 100, so each of the four columns is 25 mm wide.
    // The text sits 1 mm inside its column: 5 + 1 = 6, then 31, 56 and 81. The fifth row returns
    // to the first column, 10 mm lower.
    const char *xml = R"(<report paper="custom" width="110" height="100" margin-left="5" margin-right="5">
      <data dataset="d" columns="4"><row height="10"><text left="1" top="0" width="20" height="5">E[d.n]</text></row></data></report>)";
    TReport rep;
    rep.LoadFromXml(xml, QStringLiteral("colunas.xml"));
    rep.SetData(QStringLiteral("d"), rows);
    const TPreparedReport r = rep.Prepare();
    ASSERT_EQ(r.pages.size(), 1);
    QStringList where;
    // The template gives no top margin; taking 10 mm off makes the first line of rows read as 0.
    for (const TReportItem &it : r.pages[0].items)
        where << QStringLiteral("%1@%2,%3").arg(it.lines.join(QString())).arg(it.rect.left()).arg(it.rect.top() - 10);
    EXPECT_EQ(where, (QStringList{"E1@6,0", "E2@31,0", "E3@56,0", "E4@81,0", "E5@6,10", "E6@31,10"}));
    // A group inside a data band with columns is refused already when the template is loaded.
    EXPECT_NE(ErrorOf([] {
                  TReport t;
                  t.LoadFromXml(R"(<report><data dataset="d" columns="2"><group condition="d.n"/><row height="5"/></data></report>)", QStringLiteral("x.xml"));
              }), QString());
}

TEST(ReportEngine, BarcodesAndQRCodeDecodeBack)
{
    auto rows = std::make_shared<TReportRows>(QStringList{"ean", "cod", "url"});
    const QString url = QStringLiteral("https://www.fazenda.sp.gov.br/nfce/qrcode?p=35260311222333000181650010000000011000000019|2|1|1|ABCDEF0123");
    // The EAN is given with 12 digits, and the engine must add the check digit: the weighted sum
    // is 135, so 5 completes it to 140. The 7-digit EAN-8 below sums to 60 and gets 0.
    rows->AddRow({QStringLiteral("789123456789"), QStringLiteral("QZ-12345"), url});
    // This band stands outside any data band and still reads fields of "d", which holds a single
    // row.
    const char *xml = R"(<report><band height="150">
      <barcode left="10" top="5" width="60" height="25" type="ean13" value="[d.ean]"/>
      <barcode left="10" top="45" width="40" height="20" type="ean8" value="1234567"/>
      <barcode left="10" top="80" width="80" height="20" type="code128" value="[d.cod]"/>
      <qrcode left="110" top="5" width="50" height="50" value="[d.url]"/>
    </band></report>)";
    TReport rep;
    rep.LoadFromXml(xml, QStringLiteral("codigos.xml"));
    rep.SetData(QStringLiteral("d"), rows);
    const TPreparedReport r = rep.Prepare();
    const QString pdf = WriteReportPdf(r, QStringLiteral("codigos"));
    // The decoded codes are compared in alphabetical order, not in the order of the template. The
    // check digits prove that the bars, and not just the printed text, are complete.
    EXPECT_EQ(DecodePdfPage(pdf), (QStringList{"CODE-128:QZ-12345", "EAN-13:7891234567895", "EAN-8:12345670", QStringLiteral("QR-Code:") + url}));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("7891234567895"))) << "digits printed under the bars";
}

TEST(ReportEngine, FaultsNameTheFileAndTheirCause)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("NaoExiste.xml"));
    // expected is only a part of the message. Some faults show up while loading, such as a
    // misspelt attribute, others only in Prepare, when fields, row sets and values are looked up.
    struct Case { const char *xml; const char *expected; };
    const Case cases[] = {
        {"<report><band height=\"5\">", "XML inválido"},
        {"<relatorio/>", "o elemento principal deve ser <report>"},
        {"<report><band heigth=\"5\"/></report>", "atributo desconhecido \"heigth\""},
        {"<report><band height=\"5\"><texto/></band></report>", "objeto desconhecido <texto>"},
        {"<report><band height=\"5\"><text width=\"10\">[d.nome +]</text></band></report>", "expressão incompleta"},
        {"<report><band height=\"5\"><barcode width=\"10\" height=\"5\" type=\"upc\" value=\"1\"/></band></report>", "tipo de código de barras inválido"},
        {"<report><data dataset=\"d\"><row height=\"5\"><text width=\"10\">[d.\"preco\"]</text></row></data></report>", "campo desconhecido \"preco\" nos dados \"d\""},
        {"<report><data dataset=\"x\"><row height=\"5\"/></data></report>", "os dados \"x\" da banda"},
        {"<report><band height=\"5\"><text width=\"10\">[semvalor]</text></band></report>", "variável desconhecida \"semvalor\""},
        {"<report><band height=\"9\"><barcode width=\"30\" height=\"9\" type=\"ean13\" value=\"ABC\"/></band></report>", "código de barras inválido"},
    };
    for (const Case &c : cases) {
        // Loading and preparing run inside one call, so a case passes whichever step reports it.
        // All cases get the same row set "d" with the single field nome, which makes "preco" an
        // unknown field and "x" an unknown row set.
        const QString msg = ErrorOf([&] {
            TReport rep;
            rep.LoadFromXml(c.xml, QStringLiteral("Reports/Modelo.xml"));
            auto d = std::make_shared<TReportRows>(QStringList{"nome"});
            d->AddRow({QStringLiteral("a")});
            rep.SetData(QStringLiteral("d"), d);
            rep.Prepare();
        });
        // The name handed to LoadFromXml has to appear in the message together with the cause.
        EXPECT_TRUE(msg.contains(QStringLiteral("Reports/Modelo.xml")) && msg.contains(QString::fromUtf8(c.expected))) << c.xml << " -> " << msg.toStdString();
    }
    const QString m = ErrorOf([&] { TReport().LoadFromFile(missing); });
    EXPECT_EQ(m, QStringLiteral("Modelo de relatório não encontrado: \"%1\"").arg(missing));
}

TEST(ReportEngine, EmptyDataIsToldApart)
{
    TReport rep;
    rep.LoadFromXml(kListing, QStringLiteral("vazio.xml"));
    rep.SetData(QStringLiteral("vendas"), Sales(0));
    // Asked without Prepare and without ptitulo being set, so the answer depends on the attached
    // rows alone. Setting "vendas" a second time replaces the first rows.
    EXPECT_TRUE(rep.DataEmpty());
    rep.SetData(QStringLiteral("vendas"), Sales(1));
    EXPECT_FALSE(rep.DataEmpty());
}

TEST(ReportEngine, HtmlExportAndPreviewShowThePages)
{
    // Plain rows this time, so "valor" is ordinary text and not marked as decimal.
    const TPreparedReport r = Prepare(kListing, Sales(120));
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("vendas.html"));
    ExportHtml(r, html);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Each page is written as one element of class pg, so counting the attribute counts the pages.
    EXPECT_EQ(text.count(QStringLiteral("class=\"pg\"")), r.pages.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Vendas")));
    EXPECT_TRUE(text.contains(QStringLiteral("Produto 120")));

    TReportPreview preview(r);
    // The label is found by its object name; renaming it in the preview breaks this test.
    auto *label = preview.findChild<QLabel *>(QStringLiteral("lbPagina"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Página 1 de %1").arg(r.pages.size()));
    // A page index beyond the end goes to the last page. CurrentPage counts from 0 while the label
    // counts from 1.
    preview.ShowPage(99);
    EXPECT_EQ(preview.CurrentPage(), r.pages.size() - 1);
    // Both places marked %1 are filled by the single arg, so current page and total are the same
    // number.
    EXPECT_EQ(label->text(), QStringLiteral("Página %1 de %1").arg(r.pages.size()));
}

TEST(ReportEngine, LogoFromABlobAndPageBreaks)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    auto rows = std::make_shared<TReportRows>(QStringList{"logo", "nome"});
    rows->AddRow({png, QStringLiteral("COM LOGO")});
    // Bytes that no image format recognises: the picture must be dropped without an error and
    // without losing the text beside it.
    rows->AddRow({QByteArray("not a picture"), QStringLiteral("SEM LOGO")});
    const char *xml = R"(<report paper="custom" width="100" height="100">
      <data dataset="d"><row height="30" page-break-after="true">
        <image left="0" top="0" width="40" height="40" source="[d.logo]"/>
        <text left="50" top="0" width="40" height="5">[d.nome]</text></row></data></report>)";
    TReport rep;
    rep.LoadFromXml(xml, QStringLiteral("logo.xml"));
    rep.SetData(QStringLiteral("d"), rows);
    const TPreparedReport r = rep.Prepare();
    // The break after the last row must not add an empty third page.
    ASSERT_EQ(r.pages.size(), 2) << "each row on its own page";
    ASSERT_EQ(r.pages[0].items.size(), 2);
    EXPECT_EQ(r.pages[0].items[0].kind, TReportItem::Kind::Image);
    // The prepared item keeps the picture in its own 40 x 20 pixels; fitting it to the box happens
    // when the page is drawn.
    EXPECT_EQ(r.pages[0].items[0].image.size(), QSize(40, 20));
    // 40 x 40 mm box at the 10 mm margins: the 2:1 picture fills 40 x 20 mm in the middle.
    const QImage page = RenderPage(r, 0, 96);
    // Converts millimetres to pixels at the 96 dpi used for rendering: 30 mm is 113 pixels.
    const auto at = [&](double xmm, double ymm) { return page.pixelColor(int(xmm / 25.4 * 96), int(ymm / 25.4 * 96)); };
    // The box runs from 10 to 50 mm both ways, and the picture fills 20 to 40 mm of its height. So
    // 30 mm down is red, while 15 mm down is inside the box but above the picture.
    EXPECT_EQ(at(30, 30), QColor(Qt::red));
    EXPECT_EQ(at(30, 15), QColor(Qt::white)) << "kept in proportion";
    ASSERT_EQ(r.pages[1].items.size(), 1) << "an unreadable logo prints nothing";
    EXPECT_EQ(r.pages[1].items[0].lines, QStringList{"SEM LOGO"});
}

TEST(ReportEngine, UnknownPrinterIsToldByName)
{
    TReport rep;
    rep.LoadFromXml("<report><band height=\"5\"><text width=\"10\">x</text></band></report>", QStringLiteral("p.xml"));
    // A template without data bands can be prepared with no row set attached.
    const TPreparedReport r = rep.Prepare();
    // The printer name is checked when printing starts, and the error repeats it; Prepare needs no
    // printer.
    EXPECT_EQ(ErrorOf([&] { PrintReport(r, QStringLiteral("QZ-impressora-inexistente")); }),
              QStringLiteral("Impressora \"QZ-impressora-inexistente\" não encontrada"));
}
