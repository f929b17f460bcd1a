// Round trip over whole documents: model -> writer -> reader -> writer gives the same bytes.
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/xml/nfer.h"
#include "nfe/xml/nfew.h"
#include "nfe/comum/timezoneconf.h"

#include <gtest/gtest.h>

#include <functional>

#include "nfefixtures.h"

using namespace nfeteste;

namespace {

// Declared ahead because the parameter table below names it, while its long body stands after that
// table.
void UmDeCada(TNFe &nfe); // every optional group at least once

// GERARXML() leaves the finished text in the writer's Gerador, and the text is returned by value
// because the writer is destroyed on return. The hand-filled model and the one read back both pass
// through here, so the two texts compared come from the same writing path.
QString Escrever(TNFe &nfe)
{
    TNFeW w(&nfe);
    w.GERARXML();
    return w.Gerador->ArquivoFormatoXML;
}

// As the document collection hands a text to the reader: without the default namespace.
void Ler(TNFe &nfe, const QString &xml)
{
    // The reader fills the TNFe it is given, so the caller passes an empty one. Arquivo has to be
    // assigned before LerXML(), which takes no text of its own.
    TNFeR r(&nfe);
    QString texto = xml;
    // Works on a copy, since the caller still needs the original text for the comparison. remove()
    // drops every occurrence of exactly this attribute, with the blank before it, so that the
    // start tag closes up without a gap. A declaration of another namespace does not match and
    // stays.
    texto.remove(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    r.Leitor->Arquivo = texto;
    r.LerXML();
}

// Builds the failure message: the index of the first unequal character and a short excerpt of both
// texts around it, since a whole document would be too long to compare by eye.
QString Diferenca(const QString &a, const QString &b)
{
    qsizetype i = 0;
    // Both bounds are tested before the characters. When one text is the beginning of the other,
    // the loop stops at the length of the shorter, and that length is reported as the difference.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Starts the excerpt 120 characters before the difference, but never below zero. A difference
    // at 500 shows characters 380 to 619; one at 50 shows 0 to 239.
    const qsizetype de = std::max<qsizetype>(0, i - 120);
    // The index is filled in first, then both excerpts in a single two-argument call. That call
    // replaces %2 and %3 together, so a percent sign followed by a digit inside the first excerpt
    // is not taken for a place marker.
    return QStringLiteral("first difference at %1\n  written: ...%2\n  again:   ...%3")
        .arg(i)
        .arg(a.mid(de, 240), b.mid(de, 240));
}

// Gives the document a signature made of fixed texts. Nothing is computed from the content, so
// these values suit tests that compare text and not ones that verify a signature.
void Assinar(TNFe &nfe)
{
    nfe.Signature->DigestValue = QStringLiteral("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=");
    nfe.Signature->SignatureValue = QStringLiteral("c2lnbmF0dXJl");
    nfe.Signature->X509Certificate = QStringLiteral("Y2VydGlmaWNhdGU=");
}

// Adds the authorisation protocol. The access key is a fixed literal, the same for each caller,
// and is not taken from the document being filled; digVal repeats the DigestValue that Assinar()
// sets.
void Autorizar(TNFe &nfe)
{
    auto *p = nfe.procNFe;
    p->tpAmb = taHomologacao;
    p->verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
    p->chNFe = QStringLiteral("35261211222333000181650010000012341123456706");
    p->dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 30, 20));
    p->nProt = QStringLiteral("135260000012345");
    p->digVal = QStringLiteral("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=");
    p->cStat = 100;
    p->xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// One row of the parameter table. nome becomes the last part of the test's name, so it must be
// unique in the table and hold only letters, digits and underscores, as GoogleTest requires.
// preencher receives a freshly made TNFe and must fill it completely.
struct Construtor {
    const char *nome;
    std::function<void(TNFe &)> preencher;
};

// Runs one round trip for each row. The time zone setting is shared by the whole process, so it is
// set before each test and the detection mode goes back to the system's afterwards; otherwise
// later tests would run under the manual zone.
class NFeRRoundTrip : public ::testing::TestWithParam<Construtor> {
protected:
    void SetUp() override
    {
        // A fixed offset keeps the date-times in the text independent of the zone of the machine
        // that runs the tests.
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    }
    void TearDown() override { TIMEZONECONF().SETMODODETECCAO(tzSistema); }
};

// Compares texts and not models, so a value that the reader loses or alters shows up when the
// second text is written. A group that the writer leaves out of both texts cannot show up here;
// CoversEveryGroup further down looks for that.
TEST_P(NFeRRoundTrip, WritesTheSameBytesAgain)
{
    TNFe original;
    GetParam().preencher(original);
    const QString primeiro = Escrever(original);
    // Two empty texts would be equal, so without this check a writer that produced nothing would
    // pass.
    ASSERT_FALSE(primeiro.isEmpty());

    // A separate, empty model: whatever the second text contains can only have come through the
    // reader.
    TNFe lido;
    Ler(lido, primeiro);
    const QString segundo = Escrever(lido);
    // The streamed message is evaluated only when the comparison fails, so Diferenca() costs
    // nothing on a passing run.
    EXPECT_EQ(primeiro, segundo) << Diferenca(primeiro, segundo).toStdString();
}

// Each row first calls a filler for a complete document and then changes it. The order matters:
// the later assignments replace or extend what the filler has set.
INSTANTIATE_TEST_SUITE_P(
    Documentos, NFeRRoundTrip,
    ::testing::Values(
        Construtor{"CounterSaleNfce", [](TNFe &n) { PreencherNFCe(n); }},
        Construtor{"CompanySaleNfe", [](TNFe &n) { PreencherNFe(n); }},
        Construtor{"AuthorisedNfceWithQrCode",
                   [](TNFe &n) {
                       PreencherNFCe(n);
                       // This address separates its values with bars and holds no ampersand,
                       // unlike the one in QrCodeInCdata.
                       n.infNFeSupl->qrCode = QStringLiteral(
                           "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35261211222333000181650010000012341123456706|2|2|1|ABCDEF");
                       n.infNFeSupl->urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
                       Assinar(n);
                       Autorizar(n);
                   }},
        Construtor{"QrCodeInCdata",
                   [](TNFe &n) {
                       PreencherNFCe(n);
                       // The ampersands in the query cannot stand bare in XML text, so the writer
                       // has to protect them and the reader has to give them back as single
                       // characters. Escaping them once more on the second pass would lengthen the
                       // text and fail the comparison.
                       n.infNFeSupl->qrCode = QStringLiteral("https://nfce.example/qr?chNFe=3526&nVersao=100&tpAmb=2");
                       n.infNFeSupl->urlChave = QStringLiteral("https://nfce.example/consulta");
                   }},
        Construtor{"ZeroNumericCode",
                   [](TNFe &n) {
                       PreencherNFCe(n);
                       // Replaces the code set by the filler. Whatever the reader makes of the
                       // number written for -2 has to lead the writer to the same digits again.
                       n.Ide->cNF = -2;
                   }},
        Construtor{"EveryOptionalGroup", UmDeCada},
        Construtor{"EveryOptionalGroupLayout310",
                   [](TNFe &n) {
                       UmDeCada(n);
                       // Set after the fill, so the same model with all its groups is written
                       // under an older layout. The case asks only that both texts agree, not
                       // which groups that layout keeps.
                       n.infNFe->Versao = 3.10;
                   }},
        Construtor{"EveryOptionalGroupLayout300",
                   [](TNFe &n) {
                       UmDeCada(n);
                       n.infNFe->Versao = 3.00;
                   }},
        Construtor{"EveryOptionalGroupLayout200",
                   [](TNFe &n) {
                       UmDeCada(n);
                       n.infNFe->Versao = 2.00;
                       // In layout 2.00 the time of leaving is a field of its own beside the date,
                       // so it needs a value here; the later layouts carry both in one date-time.
                       n.Ide->hSaiEnt = EncodeTime(9, 15, 0);
                   }},
        Construtor{"EveryIcmsSituation",
                   [](TNFe &n) {
                       PreencherNFe(n);
                       // Drops the filler's items. If they stayed, GETITEM(k - 1) in the loop
                       // would return one of them and not the item just added.
                       n.Det->Clear();
                       // One item is made for each tax situation, so a single document takes the
                       // reader through all 19 of them.
                       const TQZCSTICMS csts[] = {CST00, CST10, CST20, CST30, CST40, CST41, CST50, CST51,
                                                  CST60, CST70, CST90, CSTPART10, CSTPART90, CSTREP41,
                                                  CSTREP60, CST02, CST15, CST53, CST61};
                       int k = 0;
                       for (TQZCSTICMS cst : csts) {
                           ++k;
                           // Item numbers start at 1 and list indexes at 0, hence k for the number
                           // and k - 1 for the lookup that follows.
                           AdicionarItem(n, k, "9", "Item", "1", 10, "10.00");
                           TICMS *i = n.Det->GETITEM(k - 1)->Imposto->ICMS;
                           i->CST = cst;
                           i->orig = OEESTRANGEIRAADQUIRIDABRASIL;
                           i->modBCST = DBISMARGEMVALORAGREGADO;
                           // Each item gets the whole set of values, whatever its situation, so
                           // that the fields its group can carry are not left at zero. The sums
                           // fit a base of 10.00: 40% margin gives 14.00, 18% of that is 2.52, and
                           // less the 1.80 of the operation itself 0.72 remains for vICMSST.
                           i->pRedBC = M("10");
                           i->pMVAST = M("40");
                           i->pRedBCST = M("5");
                           i->vBCST = M("14");
                           i->pICMSST = M("18");
                           i->vICMSST = M("0.72");
                           i->vBCFCP = M("10");
                           i->pFCP = M("2");
                           i->vFCP = M("0.2");
                           i->vBCFCPST = M("14");
                           i->pFCPST = M("2");
                           i->vFCPST = M("0.28");
                           i->vICMSDeson = M("1.1");
                           i->motDesICMS = MDIOUTROS;
                           i->vICMSOp = M("1.8");
                           // Half of the 1.80 is deferred, which gives the 0.90 of vICMSDif.
                           i->pDif = M("50");
                           i->vICMSDif = M("0.9");
                           i->UFST = QStringLiteral("RJ");
                           i->pBCOp = M("100");
                           // Retained amounts use a base of their own: 18% of 9.00 is 1.62.
                           i->vBCSTRet = M("9");
                           i->pST = M("18");
                           i->vICMSSubstituto = M("1.5");
                           i->vICMSSTRet = M("1.62");
                           i->vBCSTDest = M("9");
                           i->vICMSSTDest = M("1.1");
                           i->pRedBCEfet = M("0");
                           i->vBCEfet = M("10");
                           i->pICMSEfet = M("12");
                           i->vICMSEfet = M("1.2");
                           i->adRemICMS = M("1.1");
                           i->vICMSMono = M("1.1");
                           i->qBCMono = M("1");
                           i->adRemICMSReten = M("0.5");
                           i->vICMSMonoReten = M("0.5");
                           i->qBCMonoReten = M("1");
                           i->adRemICMSRet = M("0.3");
                           i->vICMSMonoRet = M("0.3");
                           i->qBCMonoRet = M("1");
                           i->vICMSMonoOp = M("1.2");
                           i->vICMSMonoDif = M("0.1");
                           i->pRedAdRem = M("1");
                           i->motRedAdRem = MOTOUTROS;
                       }
                   }},
        Construtor{"EverySimplesSituation",
                   [](TNFe &n) {
                       PreencherNFCe(n);
                       // CSOSN codes belong to issuers under the Simples Nacional regime, so the
                       // issuer's regime is changed to match before the items are made.
                       n.Emit->CRT = CRTSIMPLESNACIONAL;
                       n.Det->Clear();
                       const TQZCSOSNICMS csosns[] = {CSOSN101, CSOSN102, CSOSN103, CSOSN201, CSOSN202,
                                                      CSOSN203, CSOSN300, CSOSN400, CSOSN500, CSOSN900};
                       int k = 0;
                       for (TQZCSOSNICMS c : csosns) {
                           ++k;
                           AdicionarItem(n, k, "9", "Item", "1", 10, "10.00");
                           TICMS *i = n.Det->GETITEM(k - 1)->Imposto->ICMS;
                           i->CSOSN = c;
                           // A credit of 2.5% on the 10.00 of the item gives 0.25.
                           i->pCredSN = M("2.5");
                           i->vCredICMSSN = M("0.25");
                           i->modBCST = DBISMARGEMVALORAGREGADO;
                           i->pMVAST = M("40");
                           i->vBCST = M("14");
                           i->pICMSST = M("18");
                           i->vICMSST = M("0.72");
                           i->vBCSTRet = M("9");
                           i->pST = M("18");
                           i->vICMSSTRet = M("1.62");
                       }
                   }},
        Construtor{"Layout310Nfce",
                   [](TNFe &n) {
                       PreencherNFCe(n);
                       n.infNFe->Versao = 3.10;
                   }},
        Construtor{"Layout200Nfe",
                   [](TNFe &n) {
                       PreencherNFe(n);
                       n.infNFe->Versao = 2.00;
                       // One day after the issue date, so that a reader mixing up the two dates
                       // would change the text.
                       n.Ide->dSaiEnt = EncodeDate(2026, 12, 18);
                       n.Ide->hSaiEnt = EncodeTime(9, 15, 0);
                   }}),
    [](const ::testing::TestParamInfo<Construtor> &i) { return std::string(i.param.nome); });

// Starts from the company sale, which has two items, fills those with extra groups and appends
// four more. The result is not a sale anyone could make: import, export, sugar cane supply and a
// service stand side by side, because only the text matters. When a group is added here, its tag
// belongs in the list of CoversEveryGroup too.
void UmDeCada(TNFe &n)
{
    PreencherNFe(n);
    auto *ide = n.Ide;
    // Contingency issue is what calls for the two values that follow, the time it began and the
    // reason.
    ide->tpEmis = teContingencia;
    ide->dhCont = EncodeDateTime(QDate(2026, 12, 17), QTime(9, 0, 0));
    ide->xJust = QStringLiteral("Falha de comunicacao com a SEFAZ do estado");
    // Each NEW() appends an entry and returns it, so the five kinds of reference lie in five
    // entries and none competes with another for the same one.
    ide->NFref->NEW()->refNFe = QStringLiteral("35261211222333000181550010000000011000000014");
    auto *rnf = ide->NFref->NEW()->RefNF;
    rnf->cUF = 35;
    rnf->AAMM = QStringLiteral("2611");
    rnf->CNPJ = QStringLiteral("11222333000181");
    rnf->modelo = 1;
    rnf->serie = 2;
    rnf->nNF = 33;
    auto *rnfp = ide->NFref->NEW()->RefNFP;
    rnfp->cUF = 35;
    rnfp->AAMM = QStringLiteral("2611");
    rnfp->CNPJCPF = QStringLiteral("12345678909");
    rnfp->IE = QStringLiteral("ISENTO");
    rnfp->modelo = QStringLiteral("04");
    rnfp->serie = 1;
    rnfp->nNF = 44;
    ide->NFref->NEW()->refCTe = QStringLiteral("35261211222333000181570010000000011000000010");
    auto *ecf = ide->NFref->NEW()->RefECF;
    ecf->modelo = ECFMODREF2D;
    ecf->nECF = QStringLiteral("001");
    ecf->nCOO = QStringLiteral("000123");

    auto *r = n.Retirada;
    // A company's 14-digit number here and a person's 11-digit number in Entrega: both forms of
    // the shared CNPJCPF field go through the round trip. The two autXML entries do the same.
    r->CNPJCPF = QStringLiteral("11222333000181");
    r->xNome = QStringLiteral("Deposito Norte");
    r->xLgr = QStringLiteral("Rua B");
    r->nro = QStringLiteral("2");
    r->xBairro = QStringLiteral("Bairro");
    r->cMun = 3550308;
    r->xMun = QStringLiteral("Sao Paulo");
    r->UF = QStringLiteral("SP");
    // The postcode is held as a number, so 01002000 loses its leading zero here. Both texts must
    // show it alike.
    r->CEP = 1002000;
    r->cPais = 1058;
    r->xPais = QStringLiteral("BRASIL");
    r->fone = QStringLiteral("1122223333");
    r->email = QStringLiteral("deposito@quenza.com.br");
    r->IE = QStringLiteral("111111111119");
    // Only the core of the address is set, so this group also covers absent postcode, country,
    // telephone and e-mail.
    auto *e = n.Entrega;
    e->CNPJCPF = QStringLiteral("12345678909");
    e->xNome = QStringLiteral("Cliente Final");
    e->xLgr = QStringLiteral("Rua C");
    e->nro = QStringLiteral("3");
    e->xBairro = QStringLiteral("Vila");
    e->cMun = 3509502;
    e->xMun = QStringLiteral("Campinas");
    e->UF = QStringLiteral("SP");
    n.autXML->NEW()->CNPJCPF = QStringLiteral("12345678909");
    n.autXML->NEW()->CNPJCPF = QStringLiteral("45997418000153");

    // Item 1: import with every product sub-group a retail NF-e may carry.
    auto *p = n.Det->GETITEM(0)->Prod;
    p->CEST = QStringLiteral("0300700");
    p->indEscala = IERELEVANTE;
    p->cBenef = QStringLiteral("SP070001");
    p->EXTIPI = QStringLiteral("01");
    p->vFrete = M("1.50");
    p->vSeg = M("0.50");
    p->vDesc = M("2.00");
    p->vOutro = M("0.25");
    p->xPed = QStringLiteral("PED-1");
    p->nItemPed = QStringLiteral("1");
    p->nFCI = QStringLiteral("B01F70AF-10BF-4B1F-848C-65FF57F616FE");
    // Two entries, because a reader that kept only the first or the last of a repeated tag would
    // pass with one.
    p->NVE->NEW()->NVE = QStringLiteral("AA0001");
    p->NVE->NEW()->NVE = QStringLiteral("AB0002");
    auto *di = p->DI->NEW();
    di->nDI = QStringLiteral("2612345678");
    di->dDI = EncodeDate(2026, 11, 30);
    di->xLocDesemb = QStringLiteral("Porto de Santos");
    di->UFDesemb = QStringLiteral("SP");
    di->dDesemb = EncodeDate(2026, 12, 2);
    di->tpViaTransp = TVMARITIMA;
    di->vAFRMM = M("12.34");
    // Import on behalf of a third party, which is why that party's CNPJ and state follow.
    di->tpIntermedio = TICONTAORDEM;
    di->CNPJ = QStringLiteral("45997418000153");
    di->UFTerceiro = QStringLiteral("RJ");
    di->cExportador = QStringLiteral("EXP-9");
    auto *adi = di->adi->NEW();
    adi->nAdicao = 1;
    adi->nSeqAdi = 1;
    adi->cFabricante = QStringLiteral("FAB-1");
    adi->vDescDI = M("3.00");
    adi->nDraw = QStringLiteral("20260000001");
    auto *ex = p->detExport->NEW();
    ex->nDraw = QStringLiteral("20260000002");
    ex->nRE = QStringLiteral("123456789012");
    ex->chNFe = QStringLiteral("35261211222333000181550010000000011000000014");
    ex->qExport = M("10");
    auto *ra = p->rastro->NEW();
    ra->nLote = QStringLiteral("LOTE-7");
    ra->qLote = M("120");
    ra->dFab = EncodeDate(2026, 10, 1);
    ra->dVal = EncodeDate(2027, 10, 1);
    ra->cAgreg = QStringLiteral("AGR1");
    auto *imp = n.Det->GETITEM(0)->Imposto;
    imp->IPI->cEnq = QStringLiteral("999");
    imp->IPI->CNPJProd = QStringLiteral("45997418000153");
    imp->IPI->cSelo = QStringLiteral("SELO1");
    imp->IPI->qSelo = 3;
    // A taxed situation, for the IPITrib group: 5% of 1020.00 is 51.00, repeated in the document
    // totals. Item 2 takes IPI53 for the other group, IPINT.
    imp->IPI->CST = IPI50;
    imp->IPI->vBC = M("1020.00");
    imp->IPI->pIPI = M("5");
    imp->IPI->vIPI = M("51.00");
    imp->II->vBC = M("1000");
    imp->II->vDespAdu = M("10");
    imp->II->vII = M("100");
    imp->II->vIOF = M("1");
    imp->PISST->vBC = M("100");
    imp->PISST->pPIS = M("1.65");
    imp->PISST->vPIS = M("1.65");
    // One of the two flags says that the tax is part of the total and the other says that it is
    // not, so both answers are covered.
    imp->PISST->indSomaPISST = ISPPISSTCOMPOE;
    imp->COFINSST->vBC = M("100");
    imp->COFINSST->pCOFINS = M("7.6");
    imp->COFINSST->vCOFINS = M("7.60");
    imp->COFINSST->indSomaCOFINSST = ISCCOFINSSTNAOCOMPOE;
    // The destination state's share: 18% less the interstate 12% leaves 6% of 100, so 6.00, and
    // the extra 2% gives 2.00. The totals repeat both.
    auto *uf = imp->ICMSUFDest;
    uf->vBCUFDest = M("100");
    uf->vBCFCPUFDest = M("100");
    uf->pFCPUFDest = M("2");
    uf->pICMSUFDest = M("18");
    uf->pICMSInter = M("12");
    uf->pICMSInterPart = M("100");
    uf->vFCPUFDest = M("2");
    uf->vICMSUFDest = M("6");
    // ICMSUFDest concerns interstate sales to final consumers who are not taxpayers. The recipient
    // is therefore moved to another state, loses the state registration and is marked accordingly.
    n.Ide->idDest = DOINTERESTADUAL;
    n.Dest->EnderDest->UF = QStringLiteral("RJ");
    n.Dest->EnderDest->cMun = 3304557;
    n.Dest->EnderDest->xMun = QStringLiteral("Rio de Janeiro");
    n.Dest->IE = QString();
    n.Dest->indIEDest = INNAOCONTRIBUINTE;
    n.Ide->indFinal = CFCONSUMIDORFINAL;
    auto *d0 = n.Det->GETITEM(0);
    // Half of the goods returned gives half of the 51.00 of IPI, 25.50, the figure used again in
    // the totals.
    d0->pDevol = M("50");
    d0->vIPIDevol = M("25.50");
    d0->obsCont->xCampo = QStringLiteral("Lote");
    d0->obsCont->xTexto = QStringLiteral("L7");
    d0->obsFisco->xCampo = QStringLiteral("Regime");
    d0->obsFisco->xTexto = QStringLiteral("Especial");
    d0->infAdProd = QStringLiteral("Produto importado");

    // Item 2: fuel with its groups, an IPI outside the scope and taxes by quantity.
    auto *p2 = n.Det->GETITEM(1)->Prod;
    auto *cb = p2->comb;
    cb->cProdANP = 210203001;
    cb->descANP = QStringLiteral("GLP");
    // The three shares add up to 100.
    cb->pGLP = M("60");
    cb->pGNn = M("30");
    cb->pGNi = M("10");
    cb->vPart = M("3.50");
    cb->CODIF = QStringLiteral("123");
    cb->qTemp = M("240");
    cb->UFCons = QStringLiteral("SP");
    cb->pBio = M("12");
    auto *oc = cb->origComb->NEW();
    oc->indImport = IIIMPORTADO;
    oc->cUFOrig = 33;
    oc->pOrig = M("100");
    // The quantity of 240 runs through this item: 240 at 0.10 is 24.00, and the pump readings 1000
    // and 1240 differ by the same 240.
    cb->CIDE->qBCProd = M("240");
    cb->CIDE->vAliqProd = M("0.1");
    cb->CIDE->vCIDE = M("24");
    cb->encerrante->nBico = 1;
    cb->encerrante->nBomba = 2;
    cb->encerrante->nTanque = 3;
    cb->encerrante->vEncIni = M("1000");
    cb->encerrante->vEncFin = M("1240");
    auto *imp2 = n.Det->GETITEM(1)->Imposto;
    imp2->IPI->cEnq = QStringLiteral("999");
    imp2->IPI->CST = IPI53;
    // Taxed by quantity and not by percentage, which selects PISQtde and, below, COFINSQtde: 240
    // at 0.1 is 24, and at 0.2 it is 48.
    imp2->PIS->CST = PIS03;
    imp2->PIS->qBCProd = M("240");
    imp2->PIS->vAliqProd = M("0.1");
    imp2->PIS->vPIS = M("24");
    imp2->COFINS->CST = COF03;
    imp2->COFINS->qBCProd = M("240");
    imp2->COFINS->vAliqProd = M("0.2");
    imp2->COFINS->vCOFINS = M("48");

    // Item 3: vehicle; item 4: medicine; item 5: weapon; item 6: a service.
    AdicionarItem(n, 3, "V1", "Automovel", "1", 50000, "50000.00");
    auto *v = n.Det->GETITEM(2)->Prod->veicProd;
    v->tpOp = TOVENDACONCESSIONARIA;
    v->chassi = QStringLiteral("9BWZZZ377VT004251");
    v->cCor = QStringLiteral("01");
    v->xCor = QStringLiteral("PRETO");
    v->pot = QStringLiteral("110");
    v->cilin = QStringLiteral("1600");
    v->pesoL = QStringLiteral("1000");
    v->pesoB = QStringLiteral("1100");
    v->nSerie = QStringLiteral("AAA123");
    v->tpComb = QStringLiteral("16");
    v->nMotor = QStringLiteral("MOT123");
    v->CMT = QStringLiteral("1500");
    v->dist = QStringLiteral("2500");
    v->anoMod = 2027;
    v->anoFab = 2026;
    v->tpPint = QStringLiteral("M");
    v->tpVeic = 6;
    v->espVeic = 1;
    v->VIN = QStringLiteral("N");
    v->condVeic = CVACABADO;
    v->cMod = QStringLiteral("123456");
    v->cCorDENATRAN = QStringLiteral("02");
    v->lota = 5;
    v->tpRest = 0;
    AdicionarItem(n, 4, "M1", "Medicamento", "2", 10, "20.00");
    auto *med = n.Det->GETITEM(3)->Prod->med->NEW();
    med->cProdANVISA = QStringLiteral("1234567890123");
    med->vPMC = M("12.34");
    AdicionarItem(n, 5, "A1", "Arma", "1", 3000, "3000.00");
    auto *arma = n.Det->GETITEM(4)->Prod->arma->NEW();
    arma->tpArma = TAUSORESTRITO;
    arma->nSerie = QStringLiteral("SER123");
    arma->nCano = QStringLiteral("CANO9");
    arma->descr = QStringLiteral("Pistola calibre 380");
    AdicionarItem(n, 6, "S1", "Instalacao", "1", 100, "100.00");
    auto *iss = n.Det->GETITEM(5)->Imposto->ISSQN;
    iss->vBC = M("100");
    iss->vAliq = M("5");
    iss->vISSQN = M("5");
    iss->cMunFG = 3550308;
    iss->cListServ = QStringLiteral("14.01");
    // Different amounts for neighbouring fields: if the reader swapped two of them, the second
    // text would differ.
    iss->vDeducao = M("1");
    iss->vOutro = M("2");
    iss->vDescIncond = M("3");
    iss->vDescCond = M("4");
    iss->vISSRet = M("5");
    // Chosen by its position in the enumeration, as is cRegTrib below, so reordering either type
    // changes what is written.
    iss->indISS = TQZINDISS(0);
    iss->cServico = QStringLiteral("1401");
    iss->cMun = 3550308;
    iss->cPais = 1058;
    iss->nProcesso = QStringLiteral("PROC1");
    iss->indIncentivo = IINAO;

    auto *st = n.Total->ISSQNtot;
    st->vServ = M("100");
    st->vBC = M("100");
    st->vISS = M("5");
    st->dCompet = EncodeDate(2026, 12, 17);
    st->cRegTrib = TQZREGTRIBISSQN(1);
    auto *rt = n.Total->retTrib;
    // Seven different amounts, so that no two fields can be exchanged without being noticed.
    rt->vRetPIS = M("1");
    rt->vRetCOFINS = M("2");
    rt->vRetCSLL = M("3");
    rt->vBCIRRF = M("4");
    rt->vIRRF = M("5");
    rt->vBCRetPrev = M("6");
    rt->vRetPrev = M("7");
    n.Total->ICMSTot->vFCPUFDest = M("2");
    n.Total->ICMSTot->vICMSUFDest = M("6");
    n.Total->ICMSTot->vII = M("100");
    n.Total->ICMSTot->vIPI = M("51");
    n.Total->ICMSTot->vIPIDevol = M("25.50");

    auto *t = n.Transp;
    t->retTransp->vServ = M("100");
    t->retTransp->vBCRet = M("100");
    t->retTransp->pICMSRet = M("12");
    t->retTransp->vICMSRet = M("12");
    t->retTransp->CFOP = QStringLiteral("5353");
    t->retTransp->cMunFG = 3550308;
    auto *reb = t->Reboque->NEW();
    reb->placa = QStringLiteral("XYZ1234");
    reb->UF = QStringLiteral("SP");
    reb->RNTC = QStringLiteral("12345678");
    // A further volume with nothing but a quantity, next to the complete one from the filler.
    t->Vol->NEW()->qVol = 1;

    n.infIntermed->CNPJ = QStringLiteral("45997418000153");
    n.infIntermed->idCadIntTran = QStringLiteral("LOJA-77");
    n.Ide->indIntermed = IIOPERACAOCOMINTERMEDIADOR;
    auto *of = n.InfAdic->obsFisco->NEW();
    of->xCampo = QStringLiteral("Fisco");
    of->xTexto = QStringLiteral("Observacao");
    auto *pr = n.InfAdic->procRef->NEW();
    pr->nProc = QStringLiteral("PROC-9");
    pr->indProc = IPJUSTICAFEDERAL;
    pr->tpAto = TATERMOACORDO;
    n.exporta->UFSaidaPais = QStringLiteral("SP");
    n.exporta->xLocExporta = QStringLiteral("Porto de Santos");
    n.exporta->xLocDespacho = QStringLiteral("Recinto");
    n.compra->xNEmp = QStringLiteral("EMP-1");
    n.compra->xPed = QStringLiteral("PED-1");
    n.compra->xCont = QStringLiteral("CONT-1");
    auto *ca = n.cana;
    ca->safra = QStringLiteral("2026/2027");
    ca->ref = QStringLiteral("12/2026");
    auto *fd = ca->forDia->NEW();
    fd->dia = 5;
    fd->qtde = M("12.5");
    // These three totals are plain doubles with fractions that binary holds exactly: 12.5 and
    // 100.25 make 112.75. The supply is worth 100, less 1.5 of deductions, which leaves 98.5.
    ca->qTotMes = 12.5;
    ca->qTotAnt = 100.25;
    ca->qTotGer = 112.75;
    auto *dd = ca->deduc->NEW();
    dd->xDed = QStringLiteral("Taxa");
    dd->vDed = M("1.5");
    ca->vFor = M("100");
    ca->vTotDed = M("1.5");
    ca->vLiqFor = M("98.5");
    auto *rtec = n.infRespTec;
    rtec->CNPJ = QStringLiteral("11222333000181");
    rtec->xContato = QStringLiteral("Suporte");
    rtec->email = QStringLiteral("suporte@quenza.com.br");
    rtec->fone = QStringLiteral("1133334444");
    auto *av = n.Avulsa;
    av->CNPJ = QStringLiteral("45997418000153");
    av->xOrgao = QStringLiteral("Posto Fiscal");
    av->matr = QStringLiteral("M-1");
    av->xAgente = QStringLiteral("Agente");
    av->fone = QStringLiteral("1133334444");
    av->UF = QStringLiteral("SP");
    av->nDAR = QStringLiteral("DAR-1");
    av->dEmi = EncodeDate(2026, 12, 16);
    av->vDAR = M("15.75");
    av->repEmi = QStringLiteral("Reparticao");
    av->dPag = EncodeDate(2026, 12, 16);
    n.Det->GETITEM(1)->Prod->cBarra = QStringLiteral("ABC123");
    n.Det->GETITEM(1)->Prod->cBarraTrib = QStringLiteral("ABC124");
    auto *outro = n.pag->NEW();
    // The catch-all payment type is the one that needs a description, hence xPag.
    outro->tPag = FPOUTRO;
    outro->xPag = QStringLiteral("Permuta");
    outro->vPag = M("1.00");
    Assinar(n);
    Autorizar(n);
}

} // namespace

namespace {
// The corpus really holds the groups it is meant to cover.
TEST(NFeRRoundTripCorpus, CoversEveryGroup)
{
    // A plain TEST has no SetUp(), so the zone is set by hand here and given back once the text is
    // written.
    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    TNFe n;
    UmDeCada(n);
    const QString xml = Escrever(n);
    TIMEZONECONF().SETMODODETECCAO(tzSistema);
    // A few openings lack the closing bracket because those elements carry attributes. Some
    // groups, such as lacres and transporta, come from PreencherNFe and not from UmDeCada itself.
    for (const char *tag : {"<NFref>", "<refNFe>", "<refNF>", "<refNFP>", "<refCTe>", "<refECF>", "<dhCont>",
                            "<xJust>", "<dest>", "<retirada>", "<entrega>", "<autXML>", "<NVE>", "<DI>", "<adi>",
                            "<detExport>", "<exportInd>", "<rastro>", "<veicProd>", "<med>", "<arma>", "<comb>",
                            "<CIDE>", "<encerrante>", "<origComb>", "<IPITrib>", "<IPINT>", "<II>", "<PISST>",
                            "<COFINSST>", "<PISQtde>", "<COFINSQtde>", "<ISSQN>", "<ICMSUFDest>", "<impostoDevol>",
                            "<obsItem>", "<ISSQNtot>", "<retTrib>", "<transporta>", "<retTransp>", "<veicTransp>",
                            "<reboque>", "<vol>", "<lacres>", "<cobr>", "<fat>", "<dup>", "<detPag>", "<infIntermed>",
                            "<infAdic>", "<obsCont ", "<obsFisco ", "<procRef>", "<exporta>", "<compra>", "<cana>",
                            "<forDia ", "<deduc>", "<infRespTec>", "<Signature", "<protNFe", "<pDevol>",
                            "<avulsa>", "<cBarra>", "<cBarraTrib>", "<xPag>"})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(tag))) << tag;
}
} // namespace
