// Whole documents written by the NF-e/NFC-e writer: schema validity, frame, key, signature
// placement, nfeProc and determinism.
#include "nfe/xml/nfew.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <clocale>
#include <iostream>
#include <gtest/gtest.h>

#include "nfe/comum/timezoneconf.h"

#include "nfe/xml/gerador.h"
#include "nfe/txt/nfertxt.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/modelo/signature.h"
#include "nfefixtures.h"
#include "xsdvalidacao.h"

using namespace nfeteste;

namespace {

// The tests here share one pattern: a fixture fills a model, a TNFeW built on its address writes
// it, and the text is read from the writer's Gerador. The writer holds on to the model, so changes
// made between two calls show up in the next text, and the writer also stores results such as the
// key back into the model. That is why several tests write once to obtain the key and then again
// with the data that depends on it.
class NFeWDocumento : public ::testing::Test {
protected:
    // Runs before each test body, so times such as dhEmi end in -03:00 whatever the time zone of
    // the machine running the tests.
    void SetUp() override { FixarFusoHorario(); }
    static void FixarFusoHorario()
    {
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    }
    // Drops the result of GERARXML on purpose: the text is there even when alerts make the result
    // false. Tests that care about the result call GERARXML themselves.
    static QString Gerar(TNFeW &w)
    {
        w.GERARXML();
        return w.Gerador->ArquivoFormatoXML;
    }
    // The NFC-e supplement as the issuing code adds it once the key is known.
    static void PreencherQRCode(TNFe &nfe, const QString &chave)
    {
        // The key has to exist already, so callers run GERARXML once before this. The parameters
        // after "p=" are separated by "|", which needs no XML escaping, unlike the "&" of an
        // ordinary query string.
        nfe.infNFeSupl->qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + chave
            + QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
        nfe.infNFeSupl->urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    }
};

// An empty list gives an empty string, so comparing the result with QString() passes when there
// are no errors and otherwise prints the messages themselves in the failure.
QString Erros(const QStringList &l) { return l.join(QLatin1Char('\n')); }

} // namespace

// One writer produces the document twice. The first run yields the key and a text that the schema
// must refuse; the second has the forced signature element and the QR code built from that key,
// and must validate.
TEST_F(NFeWDocumento, NFCeDeVendaNoBalcaoValidaNoEsquemaComAssinaturaVazia)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    TNFeW w(&nfe);
    ASSERT_TRUE(w.GERARXML()) << Erros(w.Gerador->ListaDeAlertas).toStdString();
    // Without the signature element the schema refuses the document.
    EXPECT_FALSE(xsdteste::Validar(w.Gerador->ArquivoFormatoXML, QStringLiteral("nfe_v4.00.xsd")).isEmpty());
    // The model holds no signature values, so taSempre is what brings the element into the text.
    // Without it the schema check below would fail as the first one did.
    w.Opcoes->GerarTagAssinatura = taSempre;
    PreencherQRCode(nfe, w.ChaveNFe);
    ASSERT_TRUE(w.GERARXML()) << Erros(w.Gerador->ListaDeAlertas).toStdString();
    const QString xml = w.Gerador->ArquivoFormatoXML;

    EXPECT_EQ(Erros(xsdteste::Validar(xml, QStringLiteral("nfe_v4.00.xsd"))), QString()) << xml.toStdString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe")));
    // The text is one single line. This also covers the line break inside infCpl, which must not
    // survive into the output.
    EXPECT_FALSE(xml.contains(QLatin1Char('\n')));
    // No recipient on a counter sale; three items, one pag with two detPag and the change.
    EXPECT_FALSE(xml.contains(QStringLiteral("<dest>")));
    EXPECT_EQ(xml.count(QStringLiteral("<det nItem=")), 3);
    // Payments of 30.00 and 20.00 with 4.96 change leave 45.04 for the sale. The second detPag has
    // no indPag, which shows that an unset indicator is left out rather than written with a
    // default.
    EXPECT_TRUE(xml.contains(QStringLiteral("<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>30.00</vPag></detPag>"
                                            "<detPag><tPag>04</tPag><vPag>20.00</vPag><card><tpIntegra>2</tpIntegra>"
                                            "<tBand>02</tBand><cAut>123456</cAut></card></detPag><vTroco>4.96</vTroco></pag>")));
    // Texts are escaped and stripped of accents; the line break becomes ";".
    EXPECT_TRUE(xml.contains(QStringLiteral("<xProd>Pao de Forma &amp; Cia &lt;integral&gt;</xProd>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<infCpl>Obrigado pela preferencia!;Volte sempre</infCpl>")));
    // Homologation: only item 1 carries the fixed description.
    EXPECT_TRUE(xml.contains(QStringLiteral("<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xProd>Queijo Minas kg</xProd>")));
    // Items without a GTIN from layout 4.00.
    EXPECT_EQ(xml.count(QStringLiteral("<cEAN>SEM GTIN</cEAN>")), 2);
    // Looks at the model, not the text. GETITEM counts from 0, so index 1 is the item written as
    // nItem 2.
    EXPECT_EQ(nfe.Det->GETITEM(1)->Prod->cEAN, QStringLiteral("SEM GTIN"));
    // Quantities and prices with their fixed decimals.
    EXPECT_TRUE(xml.contains(QStringLiteral("<qCom>0.3520</qCom><vUnCom>49.9000000000</vUnCom><vProd>17.56</vProd>")));
    // Supplement, then the empty signature, inside NFe.
    EXPECT_TRUE(xml.contains(QStringLiteral("</infNFe><infNFeSupl><qrCode>https://")));
    EXPECT_TRUE(xml.contains(QStringLiteral("</infNFeSupl><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
    // The reference must repeat the Id attribute of infNFe, that is "NFe" plus the 44 digits, with
    // "#" in front; otherwise the signature would point at no element.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Reference URI=\"#NFe") + w.ChaveNFe + QStringLiteral("\">")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</Signature></NFe>")));
    // Most expectations above don't print the document, so it is written out once at the end if
    // one of them failed.
    if (::testing::Test::HasFailure())
        std::cout << xml.toStdString() << std::endl;
}

// A single call is enough here, because no QR code has to be built from the key first. The
// signature element is still forced, since the schema requires it.
TEST_F(NFeWDocumento, NFeComDestinatarioTransporteECobrancaValidaNoEsquema)
{
    TNFe nfe;
    PreencherNFe(nfe);
    TNFeW w(&nfe);
    w.Opcoes->GerarTagAssinatura = taSempre;
    ASSERT_TRUE(w.GERARXML()) << Erros(w.Gerador->ListaDeAlertas).toStdString();
    const QString xml = w.Gerador->ArquivoFormatoXML;

    EXPECT_EQ(Erros(xsdteste::Validar(xml, QStringLiteral("nfe_v4.00.xsd"))), QString()) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>2026-12-17T10:30:15-03:00</dhEmi><dhSaiEnt>2026-12-17T14:00:00-03:00</dhSaiEnt>")));
    // In homologation the recipient's name is replaced by a fixed text, while the CNPJ stays that
    // of the recipient.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dest><CNPJ>45997418000153</CNPJ><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<indIEDest>1</indIEDest><IE>123456789110</IE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<transporta><CPF>12345678909</CPF><xNome>Jose Transportes</xNome><IE>ISENTO</IE>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vol><qVol>12</qVol><esp>CAIXA</esp><marca>QUENZA</marca><pesoL>310.500</pesoL>"
                                            "<pesoB>322.750</pesoB><lacres><nLacre>L-0001</nLacre></lacres></vol>")));
    // A discount of zero is written as 0.00 instead of being dropped. The instalment of 654.00 is
    // half of the 1308.00 billed; the expected text stops after this first dup.
    EXPECT_TRUE(xml.contains(QStringLiteral("<cobr><fat><nFat>1234</nFat><vOrig>1308.00</vOrig><vDesc>0.00</vDesc><vLiq>1308.00</vLiq></fat>"
                                            "<dup><nDup>001</nDup><dVenc>2027-01-17</dVenc><vDup>654.00</vDup></dup>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<obsCont xCampo=\"Pedido\"><xTexto>PC-778</xTexto></obsCont>")));
    // Each item of an NF-e carries PIS and COFINS; only item 1 keeps its GTIN.
    EXPECT_EQ(xml.count(QStringLiteral("<PISAliq>")), 2);
    EXPECT_TRUE(xml.contains(QStringLiteral("<cEAN>7891000315507</cEAN>")));
}

TEST_F(NFeWDocumento, MesmoModeloDaSempreOsMesmosBytesEmQualquerLocale)
{
    TNFe nfe;
    PreencherNFe(nfe);
    // With cNF at 0 the first call has to choose a code. It is stored in the model, so later
    // calls, and the second writer at the end, start from the same code; a fresh choice on each
    // call would change the key and with it the bytes.
    nfe.Ide->cNF = 0;
    TNFeW w(&nfe);
    const QString primeiro = Gerar(w);
    const QString segundo = Gerar(w);
    EXPECT_EQ(primeiro, segundo);

    // A default-constructed QLocale is the current default, kept here so that it can be put back
    // after the Portuguese run.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const char *cAnterior = std::setlocale(LC_ALL, nullptr);
    // The pointer returned by setlocale may refer to storage that a later setlocale call
    // overwrites, so the name is copied before the locale changes.
    const std::string guardado = cAnterior ? cAnterior : "C";
    // The C locale is switched as well as Qt's, because C library formatting follows this one and
    // not QLocale. If the system does not have this locale, the call returns null and changes
    // nothing.
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
    const QString emPortugues = Gerar(w);
    // Both locales apply to the whole process. They are restored as soon as the text is taken,
    // before the comparisons, so that later tests run under the earlier settings.
    std::setlocale(LC_ALL, guardado.c_str());
    QLocale::setDefault(anterior);

    EXPECT_EQ(primeiro, emPortugues);
    // Portuguese formatting uses a decimal comma, so a number formatted through the locale would
    // appear as 8,5000000000 and miss this text.
    EXPECT_TRUE(emPortugues.contains(QStringLiteral("<vUnCom>8.5000000000</vUnCom>")));
    EXPECT_TRUE(emPortugues.contains(QStringLiteral("<pICMS>18.0000</pICMS>")));

    // A second writer on the same model gives the same text as well.
    TNFeW outro(&nfe);
    EXPECT_EQ(Gerar(outro), primeiro);
}

TEST_F(NFeWDocumento, ChaveDeAcessoEscritaDeVoltaNoModelo)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    nfe.Ide->cNF = 0;
    TNFeW w(&nfe);
    w.GERARXML();
    // An ASSERT, because the slices below rely on the fixed layout: state 2, year and month 4,
    // CNPJ 14, model 2, series 3, number 9, emission type 1, cNF 8 and check digit 1, which add up
    // to 44.
    ASSERT_EQ(w.ChaveNFe.size(), 44);
    EXPECT_EQ(nfe.infNFe->ID, QStringLiteral("NFe") + w.ChaveNFe);
    EXPECT_NE(nfe.Ide->cNF, 0);
    // cNF starts at offset 35 (2+4+14+2+3+9+1). The number is padded with zeros to 8 digits before
    // comparing, since a code such as 123 stands in the key as 00000123.
    EXPECT_EQ(QStringLiteral("%1").arg(nfe.Ide->cNF, 8, 10, QLatin1Char('0')), w.ChaveNFe.mid(35, 8));
    EXPECT_EQ(nfe.Ide->cDV, w.ChaveNFe.right(1).toInt());
    // Splits into 35 for the state, 2612 for December 2026 and 11222333000181 for the issuer's
    // CNPJ.
    EXPECT_EQ(w.ChaveNFe.left(20), QStringLiteral("35261211222333000181"));
    // Splits into model 65, series 001 and number 000001234, both padded with zeros to their fixed
    // width.
    EXPECT_EQ(w.ChaveNFe.mid(20, 14), QStringLiteral("65001000001234"));
    EXPECT_TRUE(w.Gerador->ArquivoFormatoXML.contains(
        QStringLiteral("<cNF>") + w.ChaveNFe.mid(35, 8) + QStringLiteral("</cNF>")));
    EXPECT_TRUE(w.Gerador->ArquivoFormatoXML.contains(
        QStringLiteral("<cDV>") + w.ChaveNFe.right(1) + QStringLiteral("</cDV>")));

    // A document issued by the tax office carries that office's CNPJ in the key.
    nfe.Avulsa->CNPJ = QStringLiteral("45997418000153");
    // The key is worked out again on this call; the one from the first call is not reused. The
    // CNPJ follows the 2 state digits and the 4 of year and month, hence offset 6.
    w.GERARXML();
    EXPECT_EQ(w.ChaveNFe.mid(6, 14), QStringLiteral("45997418000153"));
}

TEST_F(NFeWDocumento, ColocacaoDaAssinaturaPorOpcao)
{
    // One row of the decision: the option, whether the model already holds signature values, and
    // whether the Signature element must appear.
    struct Caso {
        TqzTagAssinatura opcao;
        bool assinado;
        bool esperado;
    };
    const Caso casos[] = {
        {taNunca, true, false},
        {taSempre, false, true},
        {taSomenteSeAssinada, false, false},
        {taSomenteSeAssinada, true, true},
        {taSomenteParaNaoAssinada, false, true},
        {taSomenteParaNaoAssinada, true, false},
    };
    for (const Caso &c : casos) {
        // A fresh model per row, because the writer stores values in it, such as the signature's
        // URI, that would otherwise reach the next row.
        TNFe nfe;
        PreencherNFCe(nfe);
        if (c.assinado) {
            nfe.Signature->DigestValue = QStringLiteral("ZGlnZXN0");
            nfe.Signature->SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
            nfe.Signature->X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
        }
        TNFeW w(&nfe);
        w.Opcoes->GerarTagAssinatura = c.opcao;
        const QString xml = Gerar(w);
        // The space after the name matters: it matches the opening tag with its xmlns attribute
        // but not SignatureValue or SignatureMethod.
        EXPECT_EQ(xml.contains(QStringLiteral("<Signature ")), c.esperado) << int(c.opcao) << " " << c.assinado;
        if (c.esperado && c.assinado) {
            EXPECT_TRUE(xml.contains(QStringLiteral("<DigestValue>ZGlnZXN0</DigestValue>")));
            // The writer fills the URI in the model too. It comes from infNFe's ID, so it follows
            // the key written in this call.
            EXPECT_EQ(nfe.Signature->URI, QStringLiteral("#") + nfe.infNFe->ID);
        }
    }
}

TEST_F(NFeWDocumento, QRCodeSemParametroPVaiEmCDATAEVersoesAntigasNaoTemUrlChave)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    // This address has no "p=" parameter and joins its fields with "&". It goes into a CDATA
    // section, where the "&" can stand unescaped.
    nfe.infNFeSupl->qrCode = QStringLiteral("https://nfce.exemplo/qrcode?chNFe=123&nVersao=100&tpAmb=2&dhEmi=abc&vNF=1.00&x=y&z=w");
    nfe.infNFeSupl->urlChave = QStringLiteral("https://nfce.exemplo/consulta");
    TNFeW w(&nfe);
    QString xml = Gerar(w);
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCode><![CDATA[https://nfce.exemplo/qrcode?chNFe=123&nVersao=100")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<urlChave>https://nfce.exemplo/consulta</urlChave>")));
    // Checks well-formedness, not the schema: a bare "&" outside CDATA would make the parser stop
    // here.
    EXPECT_TRUE(xsdteste::BemFormado(xml));

    // With "p=" the value is written as plain text. The key comes from the call above, so the
    // order of the two calls matters.
    nfe.infNFeSupl->qrCode = QStringLiteral("https://nfce.exemplo/qrcode?p=") + w.ChaveNFe + QStringLiteral("|2|2|1|ABC");
    xml = Gerar(w);
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCode>https://nfce.exemplo/qrcode?p=")));

    // urlChave is still filled in the model, so its absence below comes from the version alone.
    nfe.infNFe->Versao = 3.10;
    xml = Gerar(w);
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCode>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<urlChave>")));
}

TEST_F(NFeWDocumento, GruposPresentesPorVersaoEModelo)
{
    // Each row gives a version and a model and says which groups must appear. For instance, pag
    // appears in version 3.00 for model 65 but not for 55, while in 4.00 both have it.
    struct Caso {
        double versao;
        int modelo;
        bool pag, intermed, respTec, dest;
    };
    const Caso casos[] = {
        {4.00, 65, true, true, true, false},
        {4.00, 55, true, true, true, true},
        {3.10, 65, true, false, false, false},
        {3.00, 65, true, false, false, false},
        {3.00, 55, false, false, false, true},
        {2.00, 65, false, false, false, false},
        {0, 55, false, false, false, true},
    };
    for (const Caso &c : casos) {
        TNFe nfe;
        PreencherNFCe(nfe);
        nfe.infNFe->Versao = c.versao;
        nfe.Ide->modelo = c.modelo;
        // The intermediary and technical contact are filled for all rows, so a missing group is
        // the effect of version or model and not of empty data.
        nfe.infIntermed->CNPJ = QStringLiteral("11222333000181");
        nfe.infIntermed->idCadIntTran = QStringLiteral("loja-quenza");
        nfe.infRespTec->CNPJ = QStringLiteral("11222333000181");
        nfe.infRespTec->xContato = QStringLiteral("Suporte");
        nfe.infRespTec->email = QStringLiteral("suporte@quenza.com.br");
        nfe.infRespTec->fone = QStringLiteral("1133334444");
        TNFeW w(&nfe);
        const QString xml = Gerar(w);
        // Label for failure messages; the number is shortened, so 3.10 with model 65 reads
        // "3.1/65".
        const QString rotulo = QStringLiteral("%1/%2").arg(c.versao).arg(c.modelo);
        EXPECT_EQ(xml.contains(QStringLiteral("<pag>")), c.pag) << rotulo.toStdString();
        EXPECT_EQ(xml.contains(QStringLiteral("<infIntermed>")), c.intermed) << rotulo.toStdString();
        EXPECT_EQ(xml.contains(QStringLiteral("<infRespTec>")), c.respTec) << rotulo.toStdString();
        EXPECT_EQ(xml.contains(QStringLiteral("<dest>")), c.dest) << rotulo.toStdString();
        // A version of 0 is written as 2.00. The two fixed decimals matter as well: 3.1 has to
        // become "3.10" in the attribute.
        const QString versao = c.versao > 0 ? QString::number(c.versao, 'f', 2) : QStringLiteral("2.00");
        EXPECT_TRUE(xml.contains(QStringLiteral("<infNFe versao=\"") + versao + QStringLiteral("\" Id=\"NFe")))
            << rotulo.toStdString();
        EXPECT_EQ(w.Versao, versao);
    }
}

TEST_F(NFeWDocumento, DocumentoAutorizadoViraNfeProcComProtocoloEscapado)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    TNFeW w(&nfe);
    // The first call serves to obtain the key, which the QR code and the protocol's chNFe need
    // before the final text is written.
    w.GERARXML();
    PreencherQRCode(nfe, w.ChaveNFe);
    nfe.Signature->DigestValue = QStringLiteral("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGlnZXM=");
    nfe.Signature->SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
    nfe.Signature->X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    // Points at the protocol object inside the model, so filling it changes what the next call
    // writes: the NFe is then wrapped in nfeProc and followed by protNFe.
    TProcNFe *p = nfe.procNFe;
    p->tpAmb = taHomologacao;
    p->verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
    p->chNFe = w.ChaveNFe;
    p->dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 30, 20));
    p->nProt = QStringLiteral("135260000012345");
    p->digVal = QStringLiteral("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGlnZXM=");
    p->cStat = 100;
    p->xMotivo = QStringLiteral("Autorizado o uso da NF-e <teste> & cia");
    const QString xml = Gerar(w);

    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=")));
    EXPECT_TRUE(xml.contains(QStringLiteral("</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhRecbto>2026-12-17T10:30:20-03:00</dhRecbto><nProt>135260000012345</nProt>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e &lt;teste&gt; &amp; cia</xMotivo></infProt></protNFe></nfeProc>")));
    // cMsg is still 0 here, which counts as no message, so neither a zero nor an empty element may
    // appear.
    EXPECT_FALSE(xml.contains(QStringLiteral("<cMsg>")));
    EXPECT_EQ(Erros(xsdteste::Validar(xml, QStringLiteral("procNFe_v4.00.xsd"))), QString()) << xml.toStdString();

    // With a message number set, the pair is expected right at the end of infProt.
    p->cMsg = 5;
    p->xMsg = QStringLiteral("Mensagem da SEFAZ");
    EXPECT_TRUE(Gerar(w).contains(QStringLiteral("<cMsg>5</cMsg><xMsg>Mensagem da SEFAZ</xMsg></infProt>")));
}

// Here a separate TProcNFe joins an already written NFe file with a protocol, instead of TNFeW
// writing both from the model. The four cases vary where the protocol data comes from and whether
// a message or a digest is present.
TEST_F(NFeWDocumento, NfeProcMontadoPeloProtocoloValidaNoSchema)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    TNFeW w(&nfe);
    w.GERARXML();
    PreencherQRCode(nfe, w.ChaveNFe);
    nfe.Signature->DigestValue = QStringLiteral("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGlnZXM=");
    nfe.Signature->SignatureValue = QStringLiteral("YXNzaW5hdHVyYQ==");
    nfe.Signature->X509Certificate = QStringLiteral("Y2VydGlmaWNhZG8=");
    const QString doc = Gerar(w);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Closing happens in the QFile destructor on return, so the content is on disk before the
    // caller uses the path. WriteOnly truncates, so a case that writes sit.xml again leaves
    // nothing of the earlier text. EXPECT is used because ASSERT cannot appear in a function that
    // returns a value.
    auto gravar = [&](const QString &nome, const QString &texto) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return f.fileName();
    };
    const QString arqNFe = gravar(QStringLiteral("nfe.xml"), doc);
    // The %1 is a slot at the end of infProt. The cases fill it with nothing, or with an empty
    // digVal and cMsg.
    const QString situacao = QStringLiteral("<retConsSitNFe><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><cStat>100</cStat>"
                                            "<xMotivo>Autorizado o uso da NF-e</xMotivo><chNFe>")
        + w.ChaveNFe + QStringLiteral("</chNFe><protNFe><infProt><dhRecbto>2026-12-17T10:00:00-03:00</dhRecbto>"
                                      "<nProt>135260000012345</nProt>%1</infProt></protNFe></retConsSitNFe>");

    // Built from the answer's fields (cMsg 0 and an empty xMsg mean none) or from a situation answer.
    const struct {
        const char *nome;
        int cMsg;
        const char *xMsg;
        // Empty means that no situation file is written and the protocol relies on the fields set
        // below.
        QString respostaSituacao;
    } casos[] = {
        {"sem mensagem", 0, "", {}},
        {"com mensagem", 5, "Mensagem da SEFAZ", {}},
        {"situacao sem digVal nem mensagem", 0, "", situacao.arg(QString())},
        {"situacao com digVal vazio", 0, "", situacao.arg(QStringLiteral("<digVal></digVal><cMsg></cMsg>"))},
    };
    for (const auto &c : casos) {
        // A new object for each case, so that a message or a situation path from the case before
        // cannot carry over.
        TProcNFe p;
        p.PathNFe = arqNFe;
        p.Versao = QStringLiteral("4.00");
        p.tpAmb = taHomologacao;
        p.verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
        p.dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 30, 20));
        p.nProt = QStringLiteral("135260000012345");
        p.digVal = QStringLiteral("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGlnZXM=");
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        p.cMsg = c.cMsg;
        p.xMsg = QString::fromUtf8(c.xMsg);
        if (!c.respostaSituacao.isEmpty())
            p.PathRetConsSitNFe = gravar(QStringLiteral("sit.xml"), c.respostaSituacao);
        EXPECT_TRUE(p.GERARXML()) << c.nome;
        const QString proc = p.Gerador->ArquivoFormatoXML;
        EXPECT_EQ(Erros(xsdteste::Validar(proc, QStringLiteral("procNFe_v4.00.xsd"))), QString()) << c.nome << "\n"
                                                                                               << proc.toStdString();
    }
}

TEST_F(NFeWDocumento, AlertasNaoImpedemAEscritaEDeixamResultadoFalso)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    // Three different problems are set up together: a required text left empty, an NCM of 4 digits
    // and, with the loop, 11 autXML entries where the limit is 10.
    nfe.Emit->xNome.clear();
    nfe.Det->GETITEM(0)->Prod->NCM = QStringLiteral("2202");
    for (int k = 0; k < 11; ++k)
        nfe.autXML->NEW()->CNPJCPF = QStringLiteral("11222333000181");
    TNFeW w(&nfe);
    // False reports the alerts; the text is still written in full, as the checks below show.
    EXPECT_FALSE(w.GERARXML());
    const QString xml = w.Gerador->ArquivoFormatoXML;
    const QStringList &a = w.Gerador->ListaDeAlertas;
    EXPECT_TRUE(a.contains(QStringLiteral("TAG:<emit> ID:C03/xNome(Razão Social ou Nome) - Nenhum valor informado.")))
        << Erros(a).toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("TAG:<det nItem=\"1\"><prod> ID:I05/NCM(Código NCM) - Conteúdo inválido.")))
        << Erros(a).toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral(
        "TAG: ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10.")))
        << Erros(a).toStdString();
    // The empty required field is kept as an empty element, and the short NCM and the eleventh
    // autXML are written as they stand. An alert neither removes nor corrects data.
    EXPECT_TRUE(xml.contains(QStringLiteral("<xNome/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NCM>2202</NCM>")));
    EXPECT_EQ(xml.count(QStringLiteral("<autXML>")), 11);

    // A new call starts from an empty alert list.
    nfe.Emit->xNome = QStringLiteral("Mercearia Quenza Ltda");
    nfe.Det->GETITEM(0)->Prod->NCM = QStringLiteral("22021000");
    nfe.autXML->Clear();
    EXPECT_TRUE(w.GERARXML()) << Erros(w.Gerador->ListaDeAlertas).toStdString();
}

// A terminal writes one document several times (fill, sign, send): the path of open groups must not
// carry over from the last time (it grew by the signature's groups on every call).
TEST_F(NFeWDocumento, EscreverDeNovoNaoAcumulaCaminhoNemAlertas)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    nfe.Emit->xNome.clear();
    TNFeW w(&nfe);
    // With no signature values in the model, the forced element opens and closes the signature's
    // groups on each pass, which is the path being watched.
    w.Opcoes->GerarTagAssinatura = taSempre; // the unsigned template: its empty values raise alerts
    QStringList alertas;
    // -1 is a size no list can have, so the comparisons cannot pass by accident without the first
    // pass having stored its values.
    qsizetype caminho = -1, caminhoAssinatura = -1;
    QString xml;
    for (int vez = 0; vez < 3; ++vez) {
        EXPECT_FALSE(w.GERARXML());
        // The first pass sets the reference and the next two must match it, so a path that grows
        // by a few entries per call shows up on the second pass.
        if (vez == 0) {
            xml = w.Gerador->ArquivoFormatoXML;
            alertas = w.Gerador->ListaDeAlertas;
            caminho = w.Gerador->TagNivel.size();
            // The signature has a Gerador of its own, so its path of open groups is measured apart
            // from the writer's.
            caminhoAssinatura = nfe.Signature->Gerador->TagNivel.size();
            continue;
        }
        EXPECT_EQ(w.Gerador->ArquivoFormatoXML, xml) << vez;
        EXPECT_EQ(w.Gerador->ListaDeAlertas, alertas) << vez;
        EXPECT_EQ(w.Gerador->TagNivel.size(), caminho) << vez;
        EXPECT_EQ(nfe.Signature->Gerador->TagNivel.size(), caminhoAssinatura) << vez;
    }
    EXPECT_TRUE(alertas.contains(QStringLiteral("TAG:<emit> ID:C03/xNome(Razão Social ou Nome) - Nenhum valor informado.")))
        << Erros(alertas).toStdString();
}

TEST_F(NFeWDocumento, NFeComGruposOpcionaisValidaNoEsquema)
{
    TNFe nfe;
    PreencherNFe(nfe);
    nfe.Ide->idDest = DOINTERESTADUAL;
    nfe.Ide->NFref->NEW()->refNFe = QStringLiteral("35261211222333000181550010000012341012345674");

    auto *ret = nfe.Retirada;
    ret->CNPJCPF = QStringLiteral("11222333000181");
    ret->xLgr = QStringLiteral("Rua do Deposito");
    ret->nro = QStringLiteral("10");
    ret->xBairro = QStringLiteral("Industrial");
    ret->cMun = 3550308;
    ret->xMun = QStringLiteral("Sao Paulo");
    ret->UF = QStringLiteral("SP");
    auto *ent = nfe.Entrega;
    ent->CNPJCPF = QStringLiteral("45997418000153");
    ent->xLgr = QStringLiteral("Avenida Brasil");
    ent->nro = QStringLiteral("2000");
    ent->xBairro = QStringLiteral("Jardim America");
    ent->cMun = 3509502;
    ent->xMun = QStringLiteral("Campinas");
    ent->UF = QStringLiteral("SP");
    nfe.autXML->NEW()->CNPJCPF = QStringLiteral("12345678909");

    // Imported item with its declaration, ST, IPI, import tax and batch traceability.
    auto *det = nfe.Det->GETITEM(1);
    auto *p = det->Prod;
    p->CFOP = QStringLiteral("6102");
    p->CEST = QStringLiteral("0300200");
    p->indEscala = IERELEVANTE;
    p->xPed = QStringLiteral("PC-778");
    p->nItemPed = QStringLiteral("2");
    auto *di = p->DI->NEW();
    di->nDI = QStringLiteral("2612345678");
    di->dDI = EncodeDate(2026, 11, 30);
    di->xLocDesemb = QStringLiteral("Porto de Santos");
    di->UFDesemb = QStringLiteral("SP");
    di->dDesemb = EncodeDate(2026, 12, 2);
    di->tpViaTransp = TVMARITIMA;
    di->vAFRMM = M("12.5");
    di->tpIntermedio = TICONTAPROPRIA;
    di->cExportador = QStringLiteral("EXP-01");
    auto *adi = di->adi->NEW();
    adi->nAdicao = 1;
    adi->nSeqAdi = 1;
    adi->cFabricante = QStringLiteral("FAB-01");
    auto *r = p->rastro->NEW();
    r->nLote = QStringLiteral("L2026");
    r->qLote = M("240");
    r->dFab = EncodeDate(2026, 10, 1);
    r->dVal = EncodeDate(2027, 10, 1);
    auto *icms = det->Imposto->ICMS;
    icms->CST = CST10;
    icms->modBCST = DBISMARGEMVALORAGREGADO;
    // The margin of 40% on 288 gives the base of 403.20. At 18% that is 72.576; less 51.84, which
    // is 18% of 288, it leaves 20.736, rounded to 20.74. The FCP is 2% of 403.20, so 8.064 becomes
    // 8.06.
    icms->pMVAST = M("40");
    icms->vBCST = M("403.2");
    icms->pICMSST = M("18");
    icms->vICMSST = M("20.74");
    icms->vBCFCPST = M("403.2");
    icms->pFCPST = M("2");
    icms->vFCPST = M("8.06");
    auto *ipi = det->Imposto->IPI;
    ipi->CST = IPI50;
    ipi->cEnq = QStringLiteral("999");
    ipi->vBC = M("288");
    // 5% of the 288 base gives the 14.40 below.
    ipi->pIPI = M("5");
    ipi->vIPI = M("14.4");
    auto *ii = det->Imposto->II;
    ii->vBC = M("250");
    ii->vII = M("25");
    det->infAdProd = QStringLiteral("Importado");
    det->obsFisco->xCampo = QStringLiteral("DI");
    det->obsFisco->xTexto = QStringLiteral("2612345678");

    // Interstate sale to a final consumer share on item 1.
    auto *u = nfe.Det->GETITEM(0)->Imposto->ICMSUFDest;
    // The difference between the 18% and 12% rates is 6%, and 6% of 1020 is 61.20, all of it for
    // the destination state since the share is 100%. The FCP is 2% of 1020, so 20.40.
    u->vBCUFDest = M("1020");
    u->vBCFCPUFDest = M("1020");
    u->pFCPUFDest = M("2");
    u->pICMSUFDest = M("18");
    u->pICMSInter = M("12");
    u->pICMSInterPart = M("100");
    u->vFCPUFDest = M("20.4");
    u->vICMSUFDest = M("61.2");

    // These totals are set by hand to match the items. Each of these taxes was given to a single
    // item above, so the total equals that item's value.
    auto *t = nfe.Total->ICMSTot;
    t->vBCST = M("403.2");
    t->vST = M("20.74");
    t->vFCPST = M("8.06");
    t->vIPI = M("14.4");
    t->vII = M("25");
    t->vFCPUFDest = M("20.4");
    t->vICMSUFDest = M("61.2");
    auto *rt = nfe.Total->retTrib;
    rt->vRetPIS = M("1.5");

    auto *reb = nfe.Transp->Reboque->NEW();
    reb->placa = QStringLiteral("XYZ1234");
    reb->UF = QStringLiteral("SP");

    nfe.infIntermed->CNPJ = QStringLiteral("11222333000181");
    nfe.infIntermed->idCadIntTran = QStringLiteral("loja-quenza");
    nfe.Ide->indIntermed = IIOPERACAOCOMINTERMEDIADOR;
    auto *of = nfe.InfAdic->obsFisco->NEW();
    of->xCampo = QStringLiteral("Regime");
    of->xTexto = QStringLiteral("Especial");
    auto *pr = nfe.InfAdic->procRef->NEW();
    pr->nProc = QStringLiteral("PROC-1");
    pr->indProc = IPSEFAZ;
    pr->tpAto = TATERMOACORDO;
    nfe.exporta->UFSaidaPais = QStringLiteral("SP");
    nfe.exporta->xLocExporta = QStringLiteral("Porto de Santos");
    nfe.compra->xPed = QStringLiteral("PC-778");
    nfe.infRespTec->CNPJ = QStringLiteral("11222333000181");
    nfe.infRespTec->xContato = QStringLiteral("Suporte Quenza");
    nfe.infRespTec->email = QStringLiteral("suporte@quenza.com.br");
    nfe.infRespTec->fone = QStringLiteral("1133334444");

    TNFeW w(&nfe);
    // The CSRT pair is set on the writer and not in the model. Together with the technical contact
    // above it yields the idCSRT element looked for below.
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    w.Opcoes->GerarTagAssinatura = taSempre;
    ASSERT_TRUE(w.GERARXML()) << Erros(w.Gerador->ListaDeAlertas).toStdString();
    const QString xml = w.Gerador->ArquivoFormatoXML;
    EXPECT_EQ(Erros(xsdteste::Validar(xml, QStringLiteral("nfe_v4.00.xsd"))), QString()) << xml.toStdString();
    // These groups are optional, so a document that lost one could still validate; hence the
    // search by name. The xCampo "Regime" tells the obsFisco of the whole document from the one of
    // item 2, whose xCampo is "DI".
    for (const char *grupo : {"<NFref>", "<retirada>", "<entrega>", "<autXML>", "<DI>", "<adi>", "<rastro>", "<ICMS10>",
                              "<IPITrib>", "<II>", "<ICMSUFDest>", "<obsItem>", "<retTrib>", "<reboque>", "<infIntermed>",
                              "<obsFisco xCampo=\"Regime\">", "<procRef>", "<exporta>", "<compra>", "<idCSRT>"})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(grupo))) << grupo;
}

// Covers the round trip: the writer produces XML and TXT in one run, and the TXT reader rebuilds a
// model that is compared with the first one.
TEST_F(NFeWDocumento, TXTSimultaneoLidoDeVoltaPeloLeitorTXT)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    TNFeW w(&nfe);
    const QString xml = Gerar(w);
    EXPECT_TRUE(w.Gerador->ArquivoFormatoTXT.isEmpty());

    w.Opcoes->GerarTXTSimultaneamente = true;
    // Turning the TXT on must not change a byte of the XML.
    EXPECT_EQ(Gerar(w), xml);
    const QString txt = w.Gerador->ArquivoFormatoTXT;
    EXPECT_TRUE(txt.startsWith(QStringLiteral("NOTA FISCAL|1\r\nA|4.00|") + nfe.infNFe->ID
                               + QStringLiteral("\r\nB|35|12345670|VENDA|65|1|1234|2026-12-17T10:30:15-03:00|")))
        << txt.toStdString();
    // The TXT keeps the accents and the raw "&", "<" and ">", whereas the XML of the same item
    // strips the accents and escapes those characters.
    EXPECT_TRUE(txt.contains(QStringLiteral("\r\nH|2|\r\nI|1002|SEM GTIN|Pão de Forma & Cia <integral>|")));
    EXPECT_TRUE(txt.contains(QStringLiteral("\r\nYA01|0|01|30.00\r\n")));

    TNFe lido;
    TNFeRTXT leitor(&lido);
    // The reader takes a list of lines, so the text is cut at the CR LF pairs the writer puts
    // between records.
    leitor.ConteudoArquivo = txt.split(QStringLiteral("\r\n"));
    ASSERT_TRUE(leitor.LERTXT());
    EXPECT_EQ(lido.infNFe->ID, nfe.infNFe->ID);
    EXPECT_EQ(lido.Det->Count(), 3);
    // The quantity appears with 4 decimals, as 0.3520, and must read back equal to 0.352.
    EXPECT_EQ(lido.Det->GETITEM(2)->Prod->qCom, M("0.352"));
    EXPECT_EQ(lido.pag->Count(), 2);
    EXPECT_EQ(lido.Total->ICMSTot->vNF, nfe.Total->ICMSTot->vNF);
}
