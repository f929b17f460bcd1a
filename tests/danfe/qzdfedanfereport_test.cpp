/*
 * Checks the behaviour that DANFE layouts share, through a layout that records calls instead of
 * printing. The tests cover the two-way link with the fiscal component, the routing of print calls
 * over that link, limits and formats of the settings, the PDF folder and name, and the texts and
 * amounts built from a note. The link may be set from either side, and each side must forget the
 * other when it is replaced or destroyed. Most settings tests need no fiscal component; the folder
 * scheme does, as it takes its subfolders from the loaded note.
 */
#include "danfe/qznfedanfceclass.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "support/exceptionmessage.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace danfeteste;

namespace {

// A layout that prints nothing but records what the fiscal component asked of it.
class DanfeRegistro : public TQzNFeDANFCEClass {
public:
    // A null note is recorded as number 0, which shows when the caller named no document. The call
    // is recorded before the possible throw, so a failing print is listed too.
    void IMPRIMIRDANFE(TNFe *ANFe) override
    {
        chamadas << QStringLiteral("DANFE %1").arg(ANFe ? ANFe->Ide->nNF : 0);
        if (falhar)
            throw EQzException(QStringLiteral("falhou"));
        // Sampled during the print because the cancelled print clears NFeCancelada afterwards; the
        // test could not see it otherwise.
        canceladaDurante = NFeCancelada;
    }
    // This name ends the "não implementado em" messages that the tests compare.
    QString ClassName() const override { return QStringLiteral("DanfeRegistro"); }
    QStringList chamadas;
    bool falhar = false;
    bool canceladaDurante = false;
};

} // namespace

TEST(QzDFeDANFeReport, LinkBothWays)
{
    // Held by pointer so that the component can be destroyed in the middle of the test, while d1
    // is still alive.
    auto a = std::make_unique<TQzNFe>();
    TQzNFe b;
    DanfeRegistro d1, d2;
    a->SETDANFE(&d1);
    EXPECT_EQ(d1.QzNFe(), a.get());
    // Moves the link from the DANFE's side: d1 goes from a to b, and a must lose it as well.
    d1.SETFISCALNFE(&b);
    EXPECT_EQ(a->DANFE(), nullptr) << "moving the DANFE unlinks the old component";
    EXPECT_EQ(b.DANFE(), &d1);
    // Replacing from the component's side must also clear the back pointer of the displaced d1.
    b.SETDANFE(&d2);
    EXPECT_EQ(d1.QzNFe(), nullptr);
    EXPECT_EQ(d2.QzNFe(), &b);
    {
        auto d3 = std::make_unique<DanfeRegistro>();
        a->SETDANFE(d3.get());
    }
    EXPECT_EQ(a->DANFE(), nullptr) << "a freed DANFE leaves no link behind";
    a->SETDANFE(&d1);
    // The reverse of the block above: here the fiscal component goes first and the DANFE must drop
    // its pointer.
    a.reset();
    EXPECT_EQ(d1.QzNFe(), nullptr) << "a freed fiscal component leaves no link behind";
    EXPECT_EQ(d1.TipoDANFE(), tiNFCe);
}

TEST(QzDFeDANFeReport, PrintOperationsReachTheLinkedDanfe)
{
    TQzNFe qz;
    DanfeRegistro d;
    qz.SETDANFE(&d);
    NotaFiscal &nf = qz.NotasFiscais().ADD();
    EXPECT_EQ(nf.NFe().Ide->tpImp, tiNFCe) << "a new document takes the linked DANFE's format";
    nf.NFe().Ide->nNF = 77;
    nf.IMPRIMIR();
    qz.NotasFiscais().IMPRIMIR();
    // Printing one note passes that note, while printing the whole list passes null, hence the 0.
    EXPECT_EQ(d.chamadas, (QStringList{"DANFE 77", "DANFE 0"}));
    // An operation that the layout does not override raises an error naming the class, instead of
    // silently doing nothing.
    EXPECT_EQ(messageOf([&] { qz.NotasFiscais().IMPRIMIRPDF(); }), "ImprimirDANFEPDF não implementado em: DanfeRegistro");
    EXPECT_EQ(messageOf([&] { qz.IMPRIMIRINUTILIZACAO(); }), "ImprimirINUTILIZACAO não implementado em: DanfeRegistro");

    // The flag is set only for the duration of the print, and it must be cleared even if
    // IMPRIMIRDANFE throws, or the next ordinary print would count as cancelled.
    d.IMPRIMIRDANFECANCELADO(&nf.NFe());
    EXPECT_TRUE(d.canceladaDurante);
    EXPECT_FALSE(d.NFeCancelada);
    d.falhar = true;
    EXPECT_EQ(messageOf([&] { d.IMPRIMIRDANFECANCELADO(); }), "falhou");
    EXPECT_FALSE(d.NFeCancelada) << "cleared also when the print fails";
}

TEST(QzDFeDANFeReport, SettingsAndFormats)
{
    DanfeRegistro d;
    d.CasasDecimais.SetqCom(7);
    d.CasasDecimais.SetvUnCom(15);
    d.CasasDecimais.SetAliquota(-1);
    // Out-of-range decimals are brought to the nearest limit: 7 becomes 4, 15 becomes 10 and -1
    // becomes 0. A negative number of copies is ignored instead, so the earlier 3 stays.
    EXPECT_EQ(d.CasasDecimais.qCom(), 4);
    EXPECT_EQ(d.CasasDecimais.vUnCom(), 10);
    EXPECT_EQ(d.CasasDecimais.Aliquota(), 0);
    d.SetNumCopias(3);
    d.SetNumCopias(-1);
    EXPECT_EQ(d.NumCopias(), 3);

    DanfeRegistro f;
    struct Caso {
        double valor;
        bool forcar;
        int casas;
        const char *esperado;
    };
    // Without forcing, a whole quantity prints bare, even with no thousands separator (1250), and
    // decimals appear only for a fraction (5,50). Forcing applies the configured places to whole
    // values too, so 2 with three places gives 2,000.
    for (const Caso &c : {Caso{5, false, 2, "5"}, Caso{1250, false, 2, "1250"}, Caso{5.5, false, 2, "5,50"},
                          Caso{5, true, 0, "5"}, Caso{2, true, 3, "2,000"}, Caso{1234.5, true, 2, "1.234,50"}}) {
        f.CasasDecimais.SetqCom(c.casas);
        EXPECT_EQ(f.FORMATARQUANTIDADE(c.valor, c.forcar), c.esperado) << c.valor;
    }
    f.CasasDecimais.SetvUnCom(4);
    EXPECT_EQ(f.FORMATARVALORUNITARIO(8.99), "8,9900");
    // In mask format the mask decides and the four places set above no longer count: 1234.5678 is
    // rounded to three places, 1.234,568.
    f.CasasDecimais.Formato = tdetMascara;
    f.CasasDecimais.MaskvUnCom = ",0.000";
    EXPECT_EQ(f.FORMATARVALORUNITARIO(1234.5678), "1.234,568");
}

TEST(QzDFeDANFeReport, PdfFolderAndName)
{
    DanfeRegistro d;
    EXPECT_TRUE(d.PathPDF().endsWith("/pdf/"));
    QTemporaryDir dir;
    // A path ending in a file name is split: the folder goes to PathPDF and the name to
    // NomeDocumento. SETNOMEDOCUMENTO below splits the same way and adds .pdf when the extension
    // is missing.
    d.SETPATHPDF(dir.filePath("Notas/danfe.pdf"));
    EXPECT_EQ(d.PathPDF(), dir.filePath("Notas") + "/");
    EXPECT_EQ(d.NomeDocumento(), "danfe.pdf");
    d.SETNOMEDOCUMENTO(dir.filePath("X/nota"));
    EXPECT_EQ(d.PathPDF(), dir.filePath("X") + "/");
    EXPECT_EQ(d.NomeDocumento(), "nota.pdf");
    d.SETPATHPDF("");
    EXPECT_EQ(d.PathPDF(), dir.filePath("X") + "/") << "an empty path keeps the folder";

    // With the fiscal folder scheme: subfolders by CNPJ and model under the PDF folder.
    TQzNFe qz;
    qz.SETDANFE(&d);
    d.UsaSeparadorPathPDF = true;
    // The subfolders come from a loaded note, so with none the scheme has nothing to add.
    EXPECT_EQ(d.PathPDF(), dir.filePath("X") + "/") << "no loaded document: the folder is unchanged";
    PreencherAutorizada(qz.NotasFiscais().ADD().NFe());
    qz.Configuracoes().Arquivos().SepararPorCNPJ = true;
    qz.Configuracoes().Arquivos().SepararPorModelo = true;
    EXPECT_EQ(d.PathPDF(), dir.filePath("X/11222333000181/NFCe") + "/");
    // The folder must already exist on disk once its path has been asked for, with no PDF written
    // yet.
    EXPECT_TRUE(QDir(dir.filePath("X/11222333000181/NFCe")).exists());
}

TEST(QzDFeDANFeReport, SharedTexts)
{
    DanfeRegistro d;
    TNFe nfe;
    PreencherAutorizada(nfe);
    d.ImprimeCodigoEan = true;
    // "SEM GTIN" counts as having no bar code, so the product's own code is used, trimmed; a real
    // code wins over it.
    EXPECT_EQ(d.MANTERCODIGO("SEM GTIN", " 123 "), "123");
    EXPECT_EQ(d.MANTERCODIGO("7891000315507", "123"), "7891000315507");

    nfe.InfAdic->infAdFisco = "Fisco;";
    EXPECT_EQ(d.MANTERINFADFISCO(nfe), "Fisco;");
    nfe.InfAdic->infAdFisco = "Fisco";
    // A separator is added only when the text does not already end in a semicolon, which avoids a
    // doubled one.
    EXPECT_EQ(d.MANTERINFADFISCO(nfe), "Fisco; ");

    auto *p1 = nfe.InfAdic->procRef->New();
    p1->nProc = "111";
    auto *p2 = nfe.InfAdic->procRef->New();
    p2->nProc = "222";
    p2->indProc = IPJUSTICAFEDERAL;
    // Entries are joined by a semicolon, and a closing "; " lets more text follow. p1 keeps its
    // default origin, so the expected text reads it from the item.
    EXPECT_EQ(d.MANTERPROCREFERENCIADO(nfe), "PROCESSO OU ATO CONCESSÓRIO Nº: 111 - ORIGEM: " + INDPROCTODESCRSTR(p1->indProc)
                                                 + ";PROCESSO OU ATO CONCESSÓRIO Nº: 222 - ORIGEM: "
                                                 + INDPROCTODESCRSTR(IPJUSTICAFEDERAL) + "; ");

    nfe.Det->GETITEM(0)->infAdProd = "lote 1;val 12/27";
    d.QuebraLinhaEmDetalhamentos = false;
    // With line breaks turned off, each semicolon of the item's extra text becomes " - ". An index
    // outside the items gives an empty text.
    EXPECT_EQ(d.MANTERXPROD(nfe, 0), "Refrigerante Cola 2L - lote 1 - val 12/27");
    EXPECT_EQ(d.MANTERXPROD(nfe, 3), "");
    EXPECT_EQ(d.MANTERXPROD(nfe, -1), "");

    auto *prod = nfe.Det->GETITEM(0)->Prod;
    prod->vFrete = M("2");
    prod->vSeg = M("1");
    prod->vDesc = M("0.98");
    prod->vOutro = M("0.5");
    EXPECT_EQ(d.CALCULARVALORLIQUIDOITEM(nfe, 0, {TVLFRETE}), M("20.98")) << "freight also brings insurance";
    // The item is worth 17.98: asking for freight alone adds 2 and the insurance of 1, giving
    // 20.98. With the default set all four count: 17.98 + 2 + 1 - 0.98 + 0.50 = 20.50. An index
    // past the items gives zero.
    EXPECT_EQ(d.CALCULARVALORLIQUIDOITEM(nfe, 0), M("20.50"));
    EXPECT_EQ(d.CALCULARVALORLIQUIDOITEM(nfe, 9), Currency());
    d.ExibeICMSDesoneradoComoDesconto = true;
    nfe.Det->GETITEM(0)->Imposto->ICMS->vICMSDeson = M("1");
    // With the option on, the relieved ICMS joins the discount: 0.98 + 1 = 1.98.
    EXPECT_EQ(d.CALCULARVALORDESCONTOITEM(nfe, 0), M("1.98"));
}

TEST(QzNFeDANFCEClass, OneOrTwoLinesAndPaymentText)
{
    DanfeRegistro d;
    d.SetImprimeEmDuasLinhas(true);
    d.SetImprimeEmUmaLinha(true);
    // Choosing one line turns two lines off, but turning one line off does not bring two lines
    // back, so both may be false together.
    EXPECT_FALSE(d.ImprimeEmDuasLinhas());
    d.SetImprimeEmUmaLinha(false);
    EXPECT_FALSE(d.ImprimeEmDuasLinhas());
    EXPECT_FALSE(d.ImprimeEmUmaLinha());

    TpagCollectionItem cartao;
    cartao.tPag = FPCARTAOCREDITO;
    cartao.tBand = BCVISA;
    d.DescricaoPagamentos = icaTipo | icaBandeira | icaAutorizacao;
    // Each flag adds its own part, yet the authorisation appears only when cAut has a value.
    // Without it the text keeps the space after the card brand.
    EXPECT_EQ(d.MANTERDESCRICAOPAGAMENTOS(cartao), "Cartão de Crédito Visa ");
    cartao.cAut = "999";
    EXPECT_EQ(d.MANTERDESCRICAOPAGAMENTOS(cartao), "Cartão de Crédito Visa - Aut: 999");
    d.DescricaoPagamentos = 0;
    EXPECT_EQ(d.MANTERDESCRICAOPAGAMENTOS(cartao), "");
}
