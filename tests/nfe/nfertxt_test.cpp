/*
 * Exercises the TXT form of an invoice: the layout tables, the reader that fills a TNFe from
 * bar-separated records, and the records that the XML writer can produce on the side. The reader
 * gets its lines from a file through CARREGARARQUIVO() or straight into ConteudoArquivo, and
 * LERTXT() then checks the header and version and applies the records in order, later ones
 * completing what earlier ones opened. Whole documents are judged by writing the model as XML and
 * comparing it with the XML of a model built in code; short ones are judged field by field.
 */
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/txt/layouttxt.h"
#include "nfe/txt/nfertxt.h"
#include "nfe/xml/nfew.h"
#include "nfe/comum/timezoneconf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

#include "nfefixtures.h"

using namespace nfeteste;

namespace {

// Entries are separated by LF followed by CR, the reverse of the usual line end. The table also
// ends with that pair, so empty parts are skipped; otherwise each count would be one too high.
QStringList entradas(const QString &versao)
{
    return CARREGARLAYOUTTXT(versao).split(QStringLiteral("\n\r"), Qt::SkipEmptyParts);
}

TEST(LayoutTXT, EntriesPerVersion)
{
    EXPECT_EQ(entradas(QStringLiteral("4.00")).size(), 130);
    EXPECT_EQ(entradas(QStringLiteral("3.10")).size(), 118);
    EXPECT_EQ(entradas(QStringLiteral("2.00")).size(), 105);
    EXPECT_EQ(entradas(QStringLiteral("1.10")).size(), 87);
    // The version has to match exactly: a shorter form, a leading blank or an unknown number gives
    // an empty table and no error.
    for (const char *v : {"4.0", "", "5.00", " 4.00"})
        EXPECT_TRUE(CARREGARLAYOUTTXT(QString::fromLatin1(v)).isEmpty()) << v;
}

TEST(LayoutTXT, StoredUpperCaseWithLineEnds)
{
    const QString t = CARREGARLAYOUTTXT(QStringLiteral("4.00"));
    EXPECT_TRUE(t.startsWith(QStringLiteral("<B>       NOTA FISCAL|1\n\r<B01>     A|4.00|^ID^\n\r")));
    // The character U+00A8 closes each field name, which lets a lookup tell a whole name from the
    // beginning of a longer one.
    EXPECT_TRUE(t.contains(QStringLiteral("\n\r<I05A> I05A|NVE\u00A8\n\r")));
    EXPECT_TRUE(t.contains(QStringLiteral("\n\r<C01>  C02A|CPF\u00A8\n\r")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("<ZD07> ZD07|IDCSRT\u00A8|HASHCSRT\u00A8\n\r")));
    // Names in the table are upper case throughout, so whatever searches it has to use upper case
    // as well.
    EXPECT_EQ(t, t.toUpper());

    // Version differences, spot checks of each derived table.
    const QString v310 = CARREGARLAYOUTTXT(QStringLiteral("3.10"));
    // The line end directly after VICMS is part of the check: in this version the record stops
    // there, with no further columns.
    EXPECT_TRUE(v310.contains(QStringLiteral("<N02>   N02|ORIG\u00A8|CST\u00A8|MODBC\u00A8|VBC\u00A8|PICMS\u00A8|VICMS\u00A8\n\r")));
    // In 3.10 the payment is a single YA record following the instalments, while 4.00 spreads it
    // over YA01, YA04 and YA09.
    EXPECT_TRUE(v310.contains(QStringLiteral("<Y07>   Y07|NDUP\u00A8|DVENC\u00A8|VDUP\u00A8\n\r<YA>     YA|TPAG\u00A8")));
    EXPECT_FALSE(v310.contains(QStringLiteral("YA01")));
    const QString v200 = CARREGARLAYOUTTXT(QStringLiteral("2.00"));
    EXPECT_TRUE(v200.startsWith(QStringLiteral("<B01>       NOTA FISCAL|1\n\r")));
    EXPECT_TRUE(v200.contains(QStringLiteral("<N10>   N10|ORIG\u00A8|CST\u00A8|MODBC\u00A8|PREDBC\u00A8|VBC\u00A8|PICMS\u00A8")));
    // Column order is what this guards. Fields are found by position, so PREDBC before or after
    // VBC decides which number lands where; in N10 the 1.10 table has them the other way round
    // from 2.00.
    EXPECT_TRUE(v200.contains(QStringLiteral("<N04>   N04|ORIG\u00A8|CST\u00A8|MODBC\u00A8|PREDBC\u00A8|VBC\u00A8|PICMS\u00A8|VICMS\u00A8\n\r")));
    EXPECT_TRUE(v200.contains(QStringLiteral("<LA07> LA07") ) == false);
    EXPECT_TRUE(v200.contains(QStringLiteral("<L117> L117|VBCICMSSTCONS\u00A8")));
    const QString v110 = CARREGARLAYOUTTXT(QStringLiteral("1.10"));
    EXPECT_TRUE(v110.contains(QStringLiteral("<N10>   N10|ORIG\u00A8|CST\u00A8|MODBC\u00A8|VBC\u00A8|PREDBC\u00A8")));
    EXPECT_FALSE(v110.contains(QStringLiteral("N10A")));
    EXPECT_TRUE(v110.contains(QStringLiteral("<F01>     F|CNPJ\u00A8|XLGR\u00A8")));
}

// Writes the text as Windows-1252 and returns its path. The QFile is closed when it goes out of
// scope, so the bytes are on disk before a reader opens the file. The name is fixed, so a second
// call in the same directory overwrites the first.
QString arquivo(QTemporaryDir &dir, const QString &texto)
{
    const QString path = dir.filePath(QStringLiteral("nota.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QzStringToWindows1252(texto));
    return path;
}

// Sets the process-wide zone for tests that write XML and gives the mode back afterwards. The
// temporary directory is a member, so the file lasts for the whole test and is deleted with the
// object.
class NFeRTXTDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    }
    void TearDown() override { TIMEZONECONF().SETMODODETECCAO(tzSistema); }
    QTemporaryDir dir;
};

// Returns the text by value because the writer that holds it ends with the function.
QString Escrever(TNFe &nfe)
{
    TNFeW w(&nfe);
    w.GERARXML();
    return w.Gerador->ArquivoFormatoXML;
}

// The counter sale of the writer tests, as the TXT import receives it (CR LF, Windows-1252).
const char *const kVendaTXT =
    "NOTA FISCAL|1\r\n"
    "A|4.00|NFe35261211222333000181650010000012341123456706\r\n"
    "B|35|12345670|VENDA|65|1|1234|2026-12-17T10:30:15-03:00||1|1|3550308|4|1|6|2|1|1|1|0|Quenza PDV 1.0||\r\n"
    "C|Mercearia Quenza Ltda|Quenza|111.111.111.119||||3\r\n"
    "C02|11222333000181\r\n"
    "C05|Rua das Flores|100||Centro|3550308|São Paulo|SP|01001000|||(11) 3333-4444\r\n"
    "H|1|\r\n"
    "I|1001|7891000315507|Refrigerante Cola 2L|22021000||5102|UN|2.0000|8.9900000000|17.98|7891000315507|UN|2.0000|8.9900000000|||||1||||||\r\n"
    "M|5.39\r\n"
    "N|\r\n"
    "N02|0|00|3|17.98|18.0000|3.24||\r\n"
    "Q|\r\n"
    "Q02|01|17.98|1.6500|0.30\r\n"
    "S|\r\n"
    "S02|01|17.98|7.6000|1.37\r\n"
    "H|2|\r\n"
    "I|1002||Pão de Forma &amp; Cia &lt;integral&gt;|22021000||5102|UN|1,0000|9.5|9,50||UN|1.0000|9.50|||||1||||||\r\n"
    "M|2.85\r\n"
    "N02|0|00|3|9.50|18.0000|1.71||\r\n"
    "Q02|01|9.50|1.6500|0.16\r\n"
    "S02|01|9.50|7.6000|0.72\r\n"
    "H|3|\r\n"
    "I|2001||Queijo Minas kg|22021000||5102|UN|0.3520|49.9000000000|17.56||UN|0.3520|49.9000000000|||||1||||||\r\n"
    "M|5.27\r\n"
    "N02|0|00|3|17.56|18.0000|3.16||\r\n"
    "Q02|01|17.56|1.6500|0.29\r\n"
    "S02|01|17.56|7.6000|1.33\r\n"
    "W|\r\n"
    "W02|45.04|8.11|0.00|0.00|0.00|0.00|0.00|0.00|45.04|0.00|0.00|0.00|0.00|0.00|0.00|0.75|3.42|0.00|45.04|13.51\r\n"
    "X|9\r\n"
    "YA|\r\n"
    "YA01|0|01|30.00\r\n"
    "YA01||04|20.00\r\n"
    "YA04||02|123456\r\n"
    "YA09|4.96\r\n"
    "Z||Obrigado pela preferência!;Volte sempre\r\n";

// The sale text is deliberately uneven: a dotted state registration, decimal commas beside decimal
// points, and items that leave out the N, Q and S lines. All of it has to end in the same XML as
// the model built in code.
TEST_F(NFeRTXTDoc, ReadsTheSameDocumentAsBuiltInCode)
{
    TNFe codigo;
    PreencherNFCe(codigo);
    // What the TXT layout cannot carry or carries its own way.
    codigo.Ide->indIntermed = TINDINTERMED{};
    // YA04 has no column for this. As PaymentsAndCard also shows, reading that record in a 4.00
    // file marks the payment as integrated.
    codigo.pag->GETITEM(1)->tpIntegra = TIPAGINTEGRADO;
    // Takes the figures of the text, where the items' 5.39, 2.85 and 5.27 add up to 13.51.
    codigo.Det->GETITEM(2)->Imposto->vTotTrib = M("5.27");
    codigo.Total->ICMSTot->vTotTrib = M("13.51");

    TNFe txt;
    TNFeRTXT r(&txt);
    // ASSERT and not EXPECT, because the checks below mean nothing if the file was not loaded or
    // read.
    ASSERT_TRUE(r.CARREGARARQUIVO(arquivo(dir, QString::fromUtf8(kVendaTXT))));
    ASSERT_TRUE(r.LERTXT());
    EXPECT_EQ(txt.infNFe->ID, QStringLiteral("NFe35261211222333000181650010000012341123456706"));
    // The accented letter comes back intact only if the reader decodes the file as Windows-1252.
    EXPECT_EQ(txt.Emit->EnderEmit->xMun, QStringLiteral("São Paulo"));
    // Entities in a TXT field are turned into plain characters in the model; the XML writer
    // escapes them again itself.
    EXPECT_EQ(txt.Det->GETITEM(1)->Prod->xProd, QStringLiteral("Pão de Forma & Cia <integral>"));

    const QString esperado = Escrever(codigo);
    EXPECT_EQ(Escrever(txt), esperado);
}

// The sale to a company: recipient, carrier, volumes with a seal, invoice and instalments.
const char *const kEmpresaTXT =
    "NOTAFISCAL|1\n"
    "A|4.00|NFe35261211222333000181550010000012341123456709\n"
    "B|35|12345670|VENDA|55|1|1234|2026-12-17T10:30:15-03:00|2026-12-17T14:00:00-03:00|1|1|3550308|1|1|9|2|1|0|1|0|Quenza PDV 1.0||\n"
    "C|Mercearia Quenza Ltda|Quenza|111111111119||||3\n"
    "C02|11222333000181\n"
    "C05|Rua das Flores|100||Centro|3550308|São Paulo|SP|01001000|1058|BRASIL|1133334444\n"
    "E|Distribuidora Cliente S.A.|1|123456789110|||compras@cliente.com.br\n"
    "E02|45997418000153\n"
    "E05|Avenida Brasil|2000|Galpão 3|Jardim América|3509502|Campinas|SP|13010000|1058|BRASIL|1932321010\n"
    "H|1|\n"
    "I|1001|7891000315507|Refrigerante Cola 2L|22021000||5102|UN|120.0000|8.5000000000|1020.00|7891000315507|UN|120.0000|8.5000000000|||||1||||||\n"
    "M|306.00\n"
    "N|\n"
    "N02|0|00|3|1020.00|18.0000|183.60||\n"
    "Q\n"
    "Q02|01|1020.00|1.6500|16.83\n"
    "S\n"
    "S02|01|1020.00|7.6000|77.52\n"
    "H|2|\n"
    "I|3001|SEM GTIN|Água Mineral 500ml|22021000||5102|UN|240.0000|1.2000000000|288.00|SEM GTIN|UN|240.0000|1.2000000000|||||1||||||\n"
    "M|86.40\n"
    "N|\n"
    "N02|0|00|3|288.00|18.0000|51.84||\n"
    "Q\n"
    "Q02|01|288.00|1.6500|4.75\n"
    "S\n"
    "S02|01|288.00|7.6000|21.89\n"
    "W\n"
    "W02|1308.00|235.44|0.00|0.00|0.00|0.00|0.00|0.00|1308.00|0.00|0.00|0.00|0.00|0.00|0.00|21.58|99.41|0.00|1308.00|392.40\n"
    "X|0\n"
    "X03|José Transportes|ISENTO|Rua do Porto, 5|Santos|SP\n"
    "X05|12345678909\n"
    "X18|ABC1D23|SP|\n"
    "X26|12|CAIXA|QUENZA||310.500|322.750\n"
    "X33|L-0001\n"
    "Y\n"
    "Y02|1234|1308.00|0.00|1308.00\n"
    "Y07|001|2027-01-17|654.00\n"
    "Y07|002|2027-02-17|654.00\n"
    "YA\n"
    "YA01|1|15|1308.00\n"
    "Z|Documento emitido por ME ou EPP|\n"
    "Z04|Pedido|PC-778\n";

// Uses the other accepted shape of the file: header without the blank, bare LF line ends, and
// group records such as Q and S without a closing bar. The comma in the carrier's address must
// stay in the text, since only bars separate fields.
TEST_F(NFeRTXTDoc, ReadsACompanySaleAsBuiltInCode)
{
    TNFe codigo;
    PreencherNFe(codigo);
    codigo.Ide->indIntermed = TINDINTERMED{};

    TNFe txt;
    TNFeRTXT r(&txt);
    ASSERT_TRUE(r.CARREGARARQUIVO(arquivo(dir, QString::fromUtf8(kEmpresaTXT))));
    ASSERT_TRUE(r.LERTXT());
    EXPECT_EQ(Escrever(txt), Escrever(codigo));
}

TEST(NFeRTXT, MissingFileAndUnknownTexts)
{
    TNFe nfe;
    TNFeRTXT r(&nfe);
    EXPECT_FALSE(r.CARREGARARQUIVO(QStringLiteral("/nonexistent/nota.txt")));
    // After the failed load there are no lines at all, and that is answered with false, not with
    // an exception.
    EXPECT_FALSE(r.LERTXT());

    struct Caso {
        const char *texto;
        bool aceito;
    };
    // The header may have text in front of it and may be written with or without the blank, but
    // only in capitals. The version on the second line must be one of the known texts, so 4.0 is
    // refused although the number is the same.
    const Caso casos[] = {
        {"NOTAFISCAL|1\nA|4.00|NFe1", true},
        {"NOTA FISCAL|1\nA|4.00|NFe1", true},
        {"xyz NOTAFISCAL|\nA|4.00|NFe1", true},
        {"nota fiscal|1\nA|4.00|NFe1", false},
        {"A|4.00|NFe1\nB|35", false},
        {"NOTA FISCAL|1\nA|4.01|NFe1", false},
        {"NOTA FISCAL|1\nA|4.0|NFe1", false},
        {"NOTA FISCAL|1\nA|5.00|NFe1", false},
    };
    for (const Caso &c : casos) {
        TNFe n;
        n.Ide->natOp = QStringLiteral("antes");
        TNFeRTXT t(&n);
        // Assigning the lines directly skips the file and its decoding.
        t.ConteudoArquivo = QString::fromLatin1(c.texto).split(QLatin1Char('\n'));
        const QStringList antes = t.ConteudoArquivo;
        EXPECT_EQ(t.LERTXT(), c.aceito) << c.texto;
        if (!c.aceito) {
            // A refusal happens before anything is touched: the lines, the layout and the model
            // stay as they were, so the caller can still use them.
            EXPECT_EQ(t.ConteudoArquivo, antes);
            EXPECT_TRUE(t.LayoutArquivoTXT.isEmpty());
            EXPECT_TRUE(n.infNFe->ID.isEmpty());
        }
    }

    // One line with a valid header: there is no identification line to read.
    TNFe um;
    TNFeRTXT t(&um);
    t.ConteudoArquivo = QStringList{QStringLiteral("NOTA FISCAL|1")};
    // A good header with nothing after it throws instead of returning false. Code that fills
    // ConteudoArquivo itself has to allow for both outcomes.
    EXPECT_THROW(t.LERTXT(), std::out_of_range);
}

TEST(NFeRTXT, IdentificationAndSecondRead)
{
    TNFe nfe;
    TNFeRTXT r(&nfe);
    r.ConteudoArquivo = QStringList{QStringLiteral("NOTA FISCAL|1"), QStringLiteral("A|4.00|NFe123|")};
    ASSERT_TRUE(r.LERTXT());
    // Everything after the version is taken as the identification, including the closing bar of
    // the line.
    EXPECT_EQ(nfe.infNFe->ID, QStringLiteral("NFe123|"));
    EXPECT_DOUBLE_EQ(nfe.infNFe->Versao, 4.0);
    EXPECT_EQ(r.LayoutArquivoTXT.first(), QStringLiteral("\u00A7NOTA FISCAL|1"));
    // Reading rewrites the lines in place: a section sign goes in front and a bar behind, so
    // A|4.00|NFe123| ends with two bars. To read again, ConteudoArquivo has to be filled anew.
    EXPECT_EQ(r.ConteudoArquivo.at(1), QStringLiteral("\u00A7A|4.00|NFe123||"));
    EXPECT_FALSE(r.LERTXT()); // the rewritten lines no longer carry the version in place
}

// Records of a 4.00 file (after the header and identification lines) and what they leave.
struct RegistroCaso {
    // Ends up in the test's name, so it has to be unique and free of blanks and punctuation.
    const char *nome;
    // Inserted in the identification line, and so decides which layout table the records are read
    // with.
    const char *versao;
    // Records joined by a bare LF; the two opening lines are added by the test.
    const char *registros;
    std::function<void(const TNFe &)> confere;
};

// Has no set-up of its own, so these cases run under the system's time zone and their expectations
// must not depend on it.
class NFeRTXTRecords : public ::testing::TestWithParam<RegistroCaso> {};

TEST_P(NFeRTXTRecords, Read)
{
    const RegistroCaso &c = GetParam();
    TNFe nfe;
    // A value put in beforehand shows whether a record touches the field: the 4.00 case expects it
    // unchanged, the 2.00 case expects it replaced.
    nfe.Ide->indPag = IPOUTRAS;
    TNFeRTXT r(&nfe);
    r.ConteudoArquivo = QStringList{QStringLiteral("NOTA FISCAL|1"),
                                    QStringLiteral("A|%1|NFe1").arg(QString::fromLatin1(c.versao))}
                        + QString::fromUtf8(c.registros).split(QLatin1Char('\n'));
    ASSERT_TRUE(r.LERTXT());
    c.confere(nfe);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, NFeRTXTRecords,
    ::testing::Values(
        RegistroCaso{"IdeOf400", "4.00", "B|35|1|VENDA|65|1|9|2026-12-17T10:30:15-03:00",
                     [](const TNFe &n) {
                         EXPECT_EQ(n.Ide->indPag, IPOUTRAS);
                         // The clock time is taken as it stands in the record; the -03:00 behind
                         // it does not shift it.
                         EXPECT_EQ(n.Ide->dEmi, EncodeDateTime(QDate(2026, 12, 17), QTime(10, 30, 15)));
                         EXPECT_EQ(n.Ide->nNF, 9);
                     }},
        RegistroCaso{"IdeOf200", "2.00", "B|35|1|VENDA|1|55|1|9|2026-12-17|2026-12-18|08:15:00",
                     [](const TNFe &n) {
                         // The 2.00 record has a payment column after VENDA, where the 1 gives
                         // IPPRAZO, and keeps the exit date and time in separate columns.
                         EXPECT_EQ(n.Ide->indPag, IPPRAZO);
                         EXPECT_EQ(n.Ide->dEmi, EncodeDate(2026, 12, 17));
                         EXPECT_EQ(n.Ide->dSaiEnt, EncodeDate(2026, 12, 18));
                         EXPECT_EQ(n.Ide->hSaiEnt, EncodeTime(8, 15, 0));
                     }},
        RegistroCaso{"IdeOf110WithoutExitTime", "1.10", "B|35|1|VENDA|0|55|1|9|2026-12-17",
                     [](const TNFe &n) { EXPECT_EQ(n.Ide->hSaiEnt, 0.0); }},
        RegistroCaso{"ItemsNumberedByPosition", "4.00", "H|7|\nI|A\nH|7|\nI|B|x\nH|9|",
                     [](const TNFe &n) {
                         ASSERT_EQ(n.Det->Count(), 3);
                         // The numbers given in H are 7, 7 and 9, but items are numbered by their
                         // place. The repeated 7 opens a second item and is not merged with the
                         // first.
                         EXPECT_EQ(n.Det->GETITEM(1)->Prod->nItem, 2);
                         EXPECT_EQ(n.Det->GETITEM(2)->Prod->nItem, 3);
                         EXPECT_EQ(n.Det->GETITEM(1)->Prod->cProd, QStringLiteral("B"));
                         EXPECT_EQ(n.Det->GETITEM(1)->Prod->cEAN, QStringLiteral("x"));
                     }},
        RegistroCaso{"IssuerCnpjAfterC", "4.00", "C|Loja\nC02|11222333000181\nC02a|12345678909",
                     [](const TNFe &n) { EXPECT_EQ(n.Emit->CNPJCPF, QStringLiteral("11222333000181")); }},
        RegistroCaso{"AddressDefaults", "4.00", "C05|Rua|1||B|3550308|SP|SP|1000|\nF|Rua|1||B|3550308|SP|SP|1000|",
                     [](const TNFe &n) {
                         // An empty country becomes 1058 and BRASIL for the issuer only; the
                         // pick-up address keeps zero and an empty name.
                         EXPECT_EQ(n.Emit->EnderEmit->cPais, 1058);
                         EXPECT_EQ(n.Emit->EnderEmit->xPais, QStringLiteral("BRASIL"));
                         EXPECT_EQ(n.Retirada->cPais, 0);
                         EXPECT_TRUE(n.Retirada->xPais.isEmpty());
                     }},
        RegistroCaso{"IcmsVariantsById", "4.00", "H|1|\nN10a|0|90\nH|2|\nN10b|0|60\nH|3|\nN10|0|20\nN11|0|00",
                     [](const TNFe &n) {
                         // The suffix of the record tells the variant: code 90 under N10a and code
                         // 60 under N10b give their own CST values, while plain N10 gives the
                         // ordinary one. The N11 that follows in item 3 leaves its CST alone.
                         EXPECT_EQ(n.Det->GETITEM(0)->Imposto->ICMS->CST, CSTPART90);
                         EXPECT_EQ(n.Det->GETITEM(1)->Imposto->ICMS->CST, CSTREP60);
                         EXPECT_EQ(n.Det->GETITEM(2)->Imposto->ICMS->CST, CST20);
                     }},
        RegistroCaso{"IpiValueKeptWhenEmpty", "4.00", "H|1|\nO07|50|7.50\nO10|100.00|7.5000|\nO11|1|2|0.00",
                     [](const TNFe &n) {
                         const TIPI *p = n.Det->GETITEM(0)->Imposto->IPI;
                         // O07 brings 7.50. Neither the empty value in O10 nor the 0.00 in O11
                         // replaces it, although the other columns of both records are stored.
                         EXPECT_EQ(p->vIPI, M("7.5"));
                         EXPECT_EQ(p->vBC, M("100"));
                         EXPECT_EQ(p->qUnid, M("1"));
                     }},
        RegistroCaso{"NumbersAndTexts", "4.00", "H|1|\nI|P|||||||1.234,56|12,5|7.00||||||||| 1|\nD|||&amp;",
                     [](const TNFe &n) {
                         const TProd *p = n.Det->GETITEM(0)->Prod;
                         // With a comma present, the point only groups thousands: 1.234,56 becomes
                         // 1234.56.
                         EXPECT_EQ(p->qCom, M("1234.56"));
                         EXPECT_DOUBLE_EQ(p->vUnCom, 12.5);
                         // The column holds a blank before the 1, which must not hinder the match.
                         EXPECT_EQ(p->indTot, ITSOMATOTALNFE);
                         EXPECT_EQ(n.Avulsa->matr, QStringLiteral("&"));
                     }},
        RegistroCaso{"IntegerLosesSign", "4.00", "X26|-5", [](const TNFe &n) { EXPECT_EQ(n.Transp->Vol->GETITEM(0)->qVol, 5); }},
        RegistroCaso{"PaymentsAndCard", "4.00", "YA|\nYA01|1|03|10.00\nYA04|01027058000191|01|AUT9\nYA09|0.50",
                     [](const TNFe &n) {
                         // The bare YA record opens no payment; only YA01 does. YA04 then
                         // completes that same entry, and YA09 sets the change for the whole
                         // document.
                         ASSERT_EQ(n.pag->Count(), 1);
                         EXPECT_EQ(n.pag->GETITEM(0)->indPag, IPPRAZO);
                         EXPECT_EQ(n.pag->GETITEM(0)->tPag, FPCARTAOCREDITO);
                         EXPECT_EQ(n.pag->GETITEM(0)->tpIntegra, TIPAGINTEGRADO);
                         EXPECT_EQ(n.pag->GETITEM(0)->tBand, BCVISA);
                         EXPECT_EQ(n.pag->vTroco, M("0.5"));
                     }},
        RegistroCaso{"PaymentOf310", "3.10", "YA|04|20.00|2|01027058000191|02|AUT",
                     [](const TNFe &n) {
                         // Type, amount, integration and card data all come from this one record
                         // in 3.10.
                         ASSERT_EQ(n.pag->Count(), 1);
                         EXPECT_EQ(n.pag->GETITEM(0)->tPag, FPCARTAODEBITO);
                         EXPECT_EQ(n.pag->GETITEM(0)->tpIntegra, TIPAGNAOINTEGRADO);
                     }},
        RegistroCaso{"ReferencesAndVolumes", "4.00",
                     "BA02|3526\nBA10|35|2611|ISENTO|04|1|44|3527\nBA13|11222333000181\nX26|2|CX\nX33|L1\nX33|L2",
                     [](const TNFe &n) {
                         ASSERT_EQ(n.Ide->NFref->Count(), 2);
                         // BA13 opens no reference of its own; it completes the one that BA10
                         // opened.
                         EXPECT_EQ(n.Ide->NFref->GETITEM(1)->RefNFP->CNPJCPF, QStringLiteral("11222333000181"));
                         EXPECT_EQ(n.Ide->NFref->GETITEM(1)->refCTe, QStringLiteral("3527"));
                         EXPECT_EQ(n.Transp->Vol->GETITEM(0)->Lacres->Count(), 2);
                     }},
        RegistroCaso{"ShortRecordAndTrailingBar", "4.00", "ZB|E1|\nZD01|11222333000181",
                     [](const TNFe &n) {
                         // A record may end early. Columns that are missing leave their fields
                         // empty and raise no error.
                         EXPECT_EQ(n.compra->xNEmp, QStringLiteral("E1"));
                         EXPECT_TRUE(n.compra->xPed.isEmpty());
                         EXPECT_TRUE(n.infRespTec->email.isEmpty());
                     }}),
    [](const ::testing::TestParamInfo<RegistroCaso> &i) { return std::string(i.param.nome); });

// Bad content stops the read with the field's message; records read before it stay.
TEST(NFeRTXT, FieldErrorsAndMisplacedRecords)
{
    struct Caso {
        const char *registros;
        const char *mensagem;
    };
    // The message gives the field and the content as written. Amounts may not be negative, months
    // and hours must exist, and an integer must fit: 99999999999 is beyond the 2147483647 of 32
    // bits.
    const Caso casos[] = {
        {"ZB|E1\nH|1|\nI|P|||||||1|1|abc", "Erro ao ler o campo vProd. Conteúdo inválido = abc"},
        {"H|1|\nI|P|||||||1|1|-5", "Erro ao ler o campo vProd. Conteúdo inválido = -5"},
        {"Y07|1|2026-13-01|1", "Erro ao ler o campo dVenc. Conteúdo inválido = 2026-13-01"},
        {"Y07|1|2026-1x-01|1", "Erro ao ler o campo dVenc. Conteúdo inválido = 2026-1x-01"},
        {"B|35|1|V|65|1|9|2026-12-17T25:00:00", "Erro ao ler o campo dhEmi. Conteúdo inválido = 2026-12-17T25:00:00"},
        {"X26|99999999999", "Erro ao ler o campo qVol. Conteúdo inválido = 99999999999"},
    };
    for (const Caso &c : casos) {
        TNFe nfe;
        TNFeRTXT r(&nfe);
        r.ConteudoArquivo = QStringList{QStringLiteral("NOTA FISCAL|1"), QStringLiteral("A|4.00|NFe1")}
                            + QString::fromUtf8(c.registros).split(QLatin1Char('\n'));
        try {
            r.LERTXT();
            // Without this line a read that went through without an exception would count as a
            // pass.
            ADD_FAILURE() << "no error for " << c.registros;
        } catch (const EQzException &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
        if (QString::fromLatin1(c.registros).startsWith(QStringLiteral("ZB"))) {
            // The ZB record precedes the faulty one and stays applied, so after an exception the
            // model is partly filled and not empty.
            EXPECT_EQ(nfe.compra->xNEmp, QStringLiteral("E1"));
        }
    }

    // Each text holds a record whose parent has not been opened, such as a product without an
    // item, a seal without a volume or card data without a payment. These end in
    // std::out_of_range, a different exception from the one for bad content, so a caller has to
    // handle both.
    for (const char *registros : {"I|P", "I25|1", "H|1|\nI25|1", "H|1|\nI52|1", "X33|L", "YA04|1", "M|1"}) {
        TNFe nfe;
        TNFeRTXT r(&nfe);
        r.ConteudoArquivo = QStringList{QStringLiteral("NOTA FISCAL|1"), QStringLiteral("A|4.00|NFe1")}
                            + QString::fromLatin1(registros).split(QLatin1Char('\n'));
        EXPECT_THROW(r.LERTXT(), std::out_of_range) << registros;
    }
}

TEST(NFeRTXT, FieldLookupByName)
{
    const QString entrada = QStringLiteral("\u00A7C05|XLGR\u00A8|NRO\u00A8|XCPL\u00A8");
    // The position counts columns after the record's name, so the first field is 1 and 0 is free
    // to mean not found.
    EXPECT_EQ(TNFeRTXT::LOCALIZARPOSICAOTAG(QStringLiteral("NRO"), entrada), 2);
    // Blanks around the name asked for are ignored.
    EXPECT_EQ(TNFeRTXT::LOCALIZARPOSICAOTAG(QStringLiteral(" XCPL "), entrada), 3);
    EXPECT_EQ(TNFeRTXT::LOCALIZARPOSICAOTAG(QStringLiteral("CEP"), entrada), 0);
    // Only whole names match; the beginning of XLGR is not enough.
    EXPECT_EQ(TNFeRTXT::LOCALIZARPOSICAOTAG(QStringLiteral("XLG"), entrada), 0);
}

} // namespace

namespace {
// The writer fills the TXT records from the same layout only when asked to.
TEST(LayoutTXT, WriterCapturesRecordsWhenAsked)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    TNFeW w(&nfe);
    w.GERARXML();
    // The first pass runs with the option untouched and shows that neither the records nor the
    // layout are filled by default.
    EXPECT_TRUE(w.Gerador->ArquivoFormatoTXT.isEmpty());
    EXPECT_TRUE(w.Gerador->LayoutArquivoTXT.isEmpty());

    // The same writer runs again, so the option takes effect on the next GERARXML() without a new
    // object.
    w.Opcoes->GerarTXTSimultaneamente = true;
    w.GERARXML();
    const QStringList linhas = w.Gerador->ArquivoFormatoTXT.split(QStringLiteral("\r\n"));
    // On failure all the records are printed, one to a line.
    EXPECT_TRUE(linhas.contains(QStringLiteral("A|4.00|") + nfe.infNFe->ID)) << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("C02|11222333000181")));
    // The same line as in the sale text above, so what the writer puts out here has the form the
    // reader accepts.
    EXPECT_TRUE(linhas.contains(QStringLiteral("YA01|0|01|30.00")));
    // The sale has three items, so three H records are expected in all.
    EXPECT_EQ(linhas.count(QStringLiteral("H|1|")) + linhas.count(QStringLiteral("H|2|")) + linhas.count(QStringLiteral("H|3|")), 3);
}
} // namespace
