// Groups of the NF-e/NFC-e writer, table by table: ICMS by CST and CSOSN, the other item
// taxes, header, item, totals, transport, billing, payment and closing groups.
#include "nfe/xml/nfew.h"

#include <functional>
#include <gtest/gtest.h>

#include "nfe/comum/timezoneconf.h"

#include "nfe/xml/gerador.h"
#include "nfe/comum/dfeutil.h"
#include "nfefixtures.h"

using namespace nfeteste;

namespace {

// A one-item document of the given model and version, ready for a group under test.
struct Doc {
    TNFe nfe;
    // Built from the address of nfe, so nfe must stay declared above it: members are constructed
    // in declaration order and destroyed in reverse, which keeps the document alive for as long as
    // the writer points at it.
    TNFeW w{&nfe};
    // The fixtures run in a fixed order: Totalizar comes after AdicionarItem so that the totals
    // include the item, and the version is assigned last so that the argument overrides anything
    // the fixtures put there. With no arguments this gives an NF-e, model 55, in layout 4.00.
    explicit Doc(int modelo = 55, double versao = 4.00)
    {
        // Pins the offset to -03:00 instead of leaving it to the zone of the machine. The date
        // tests compare whole strings such as 2026-12-17T09:00:00-03:00, which would otherwise
        // change with the host. The setting is not local to this Doc: it is made through the
        // shared object returned by TIMEZONECONF().
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
        PreencherIde(nfe, modelo);
        PreencherEmitente(nfe);
        // As the CST00 case shows, the item's ICMS starts as CST 00 with modBC 3, base 100.00,
        // rate 18 and tax 18.00. Tests rely on these values and set just what differs from them,
        // so changing the fixture changes many expected strings.
        AdicionarItem(nfe, 1, "1001", "Produto", "1", 100, "100.00");
        Totalizar(nfe);
        nfe.infNFe->Versao = versao;
    }
    TDetCollectionItem *item() { return nfe.Det->GETITEM(0); }
    TICMS *icms() { return item()->Imposto->ICMS; }
    // Generates again from the current state of nfe on each call, so a test may change a field or
    // the version and call it a second time. The result of GERARXML is dropped here; tests that
    // care about it call the writer directly.
    QString xml()
    {
        w.GERARXML();
        return w.Gerador->ArquivoFormatoXML;
    }
    // Read this after xml() or GERARXML, because the list is filled while the document is being
    // generated.
    QStringList alertas() const { return w.Gerador->ListaDeAlertas; }
};

// From the first opening tag to the matching last closing tag of the element within the item taxes.
QString Trecho(const QString &xml, const QString &tag, const QString &ate = QString())
{
    // The closing bracket is part of the search, so looking for ICMS finds <ICMS> but not <ICMS00>
    // or <ICMSTot>. It also means that an element written with attributes is not found.
    const qsizetype ini = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    // An absent element gives a null string, which Qt treats as equal to an empty one. That is how
    // the tables express "no group" with an expected value of "".
    if (ini < 0)
        return QString();
    const qsizetype limite = ate.isEmpty() ? xml.size() : xml.indexOf(ate, ini);
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    // Searches backwards for the last closing tag, because a group can hold a child of the same
    // name. For CST45 the text is <ICMS><ICMS>...</ICMS></ICMS>, and stopping at the first </ICMS>
    // would lose the outer one. If the text in ate is not found, limite is -1 and the search
    // starts from the end of the document.
    const qsizetype f = xml.lastIndexOf(fim, limite < 0 ? xml.size() : limite);
    // Covers both a missing closing tag, where f is -1, and one that lies before the opening tag.
    if (f < ini)
        return QString();
    return xml.mid(ini, f + fim.size() - ini);
}

// The limit is the first </imposto> after the opening tag, so the backward search cannot run on
// into the taxes of a later item.
QString ICMS(const QString &xml) { return Trecho(xml, QStringLiteral("ICMS"), QStringLiteral("</imposto>")); }

} // namespace

// Checks which group element the writer picks and its exact content. Whole strings are compared,
// so tag order, number of decimals and omitted tags all count. The emitter's CRT decides between
// the CST and CSOSN tables, with the exceptions that the cases below spell out.
TEST(NFeWICMS, GrupoPorCSTECSOSN)
{
    struct Caso {
        const char *nome;
        double versao;
        // Runs after the Doc is complete and before generation. The totals were computed in the
        // constructor and are not refreshed, which does not matter here because the comparison
        // covers the item's ICMS alone.
        std::function<void(Doc &)> preparar;
        const char *esperado;
    };
    // The version alone changes some results. Rates have four decimals in 4.00 (18.0000) and two
    // in 3.00 (18.00), and the same CSTREP60 item goes into ICMSST in 4.00 but into ICMS60 in
    // 3.10.
    const Caso casos[] = {
        {"CST00", 4.00, [](Doc &) {},
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>18.00</vICMS></ICMS00></ICMS>"},
        {"CST00 FCP sem base", 4.00, [](Doc &d) { d.icms()->pFCP = M("2"); },
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>0.00</vFCP></ICMS00></ICMS>"},
        {"CST00 em 3.00 taxa com 2 casas", 3.00, [](Doc &) {},
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS>"
         "<vICMS>18.00</vICMS></ICMS00></ICMS>"},
        {"CST10 com ST", 4.00,
         [](Doc &d) {
             // The amounts are consistent: 18% of 140 is 25.20, less the 18.00 of own tax leaves
             // 7.20. The test supplies vICMSST itself, so what is checked is the formatting and
             // the order of the ST tags after the own tax.
             auto *i = d.icms();
             i->CST = CST10;
             i->modBCST = DBISMARGEMVALORAGREGADO;
             i->pMVAST = M("40");
             i->vBCST = M("140");
             i->pICMSST = M("18");
             i->vICMSST = M("7.2");
         },
         "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>18.00</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST>"
         "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST></ICMS10></ICMS>"},
        {"CSTPART10", 4.00,
         [](Doc &d) {
             // The partition variant goes into ICMSPart while its CST tag still says 10. Here
             // pRedBC follows vBC, whereas ICMS20 and ICMS70 write it before vBC. The ST amounts
             // left unset are written as zeros.
             auto *i = d.icms();
             i->CST = CSTPART10;
             i->pRedBC = M("10");
             i->modBCST = DBISPAUTA;
             i->UFST = QStringLiteral("RJ");
             i->pBCOp = M("100");
         },
         "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pRedBC>10.00</pRedBC>"
         "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>5</modBCST><vBCST>0.00</vBCST>"
         "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST><pBCOp>100.0000</pBCOp><UFST>RJ</UFST></ICMSPart></ICMS>"},
        {"CST20 em 3.00 sem desoneracao", 3.00,
         [](Doc &d) {
             // The 5 given to vICMSDeson is not expected in the output. The CST70 case, also in
             // 3.00, sets motDesICMS as well and expects both tags.
             d.icms()->CST = CST20;
             d.icms()->vICMSDeson = M("5");
         },
         "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>0.00</pRedBC><vBC>100.00</vBC>"
         "<pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS20></ICMS>"},
        {"CST41 desonerado", 4.00,
         [](Doc &d) {
             // CST 41 shares the ICMS40 element and keeps its own code in the CST tag. The
             // fixture's base and tax of 100.00 and 18.00 are still in the item but must not
             // appear.
             d.icms()->CST = CST41;
             d.icms()->vICMSDeson = M("3");
             d.icms()->motDesICMS = MDIOUTROS;
         },
         "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>3.00</vICMSDeson><motDesICMS>9</motDesICMS>"
         "</ICMS40></ICMS>"},
        {"CST40 em 2.00 sem ICMS", 2.00,
         [](Doc &d) {
             // Clears the 18.00 left by the fixture, so this covers version 2.00 with no tax
             // amount to report. The CST41 case in 4.00 leaves that amount in place and still
             // expects no vICMS.
             d.icms()->CST = CST40;
             d.icms()->vICMS = M("0");
         },
         "<ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"},
        {"CST51 sem modBC", 4.00,
         [](Doc &d) {
             // With DBINENHUM the modBC tag disappears instead of being written empty, while
             // pRedBC is written even at zero. Deferring 100% of the 18.00 in vICMSOp gives a
             // vICMSDif of 18.00 and leaves 0.00 in vICMS.
             auto *i = d.icms();
             i->CST = CST51;
             i->modBC = DBINENHUM;
             i->vICMSOp = M("18");
             i->pDif = M("100");
             i->vICMSDif = M("18");
             i->vICMS = M("0");
         },
         "<ICMS><ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMSOp>18.00</vICMSOp><pDif>100.0000</pDif><vICMSDif>18.00</vICMSDif><vICMS>0.00</vICMS></ICMS51></ICMS>"},
        {"CST60 zerado", 4.00, [](Doc &d) { d.icms()->CST = CST60; },
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
        {"CST60 forcado 938", 4.00,
         [](Doc &d) {
             // Left at zero, CST60 writes just orig and CST. The option set to fgtSempre brings
             // out the retention tags with zeros, vICMSSubstituto included.
             d.icms()->CST = CST60;
             d.w.Opcoes->ForcarGerarTagRejeicao938 = fgtSempre;
         },
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
         "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>"},
        {"CST60 forcado 906 em homologacao", 4.00,
         [](Doc &d) {
             // The fixture document is in the test environment, so fgtSomenteHomologacao takes
             // effect and the effective-tax tags appear with zeros. The next case repeats this in
             // production.
             d.icms()->CST = CST60;
             d.w.Opcoes->ForcarGerarTagRejeicao906 = fgtSomenteHomologacao;
         },
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST><pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet>"
         "<pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet></ICMS60></ICMS>"},
        {"CST60 forcado 906 so em homologacao", 4.00,
         [](Doc &d) {
             // Same option as the case before, with tpAmb switched to production: the forced tags
             // must vanish, leaving the plain CST60 group.
             d.icms()->CST = CST60;
             d.nfe.Ide->tpAmb = taProducao;
             d.w.Opcoes->ForcarGerarTagRejeicao906 = fgtSomenteHomologacao;
         },
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
        {"CSTREP60 em 4.00", 4.00, [](Doc &d) { d.icms()->CST = CSTREP60; },
         "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
         "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>"},
        {"CSTREP60 em 3.10", 3.10, [](Doc &d) { d.icms()->CST = CSTREP60; },
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
         "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMS60></ICMS>"},
        {"CST70 em 3.00 com desoneracao", 3.00,
         [](Doc &d) {
             // In this group the ST tags are written with zeros although the test never sets them,
             // and the relief amount and its reason close the group.
             d.icms()->CST = CST70;
             d.icms()->vICMSDeson = M("5");
             d.icms()->motDesICMS = MDISUFRAMA;
         },
         "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>0.00</pRedBC><vBC>100.00</vBC>"
         "<pICMS>18.00</pICMS><vICMS>18.00</vICMS><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.00</pICMSST>"
         "<vICMSST>0.00</vICMSST><vICMSDeson>5.00</vICMSDeson><motDesICMS>7</motDesICMS></ICMS70></ICMS>"},
        {"CST90 zerado", 4.00,
         [](Doc &d) {
             // Base and tax are zeroed but the rate stays at 18 and modBC at its fixture value.
             // The expected group has neither, so a leftover rate is not enough to bring the block
             // of own tax into ICMS90.
             d.icms()->CST = CST90;
             d.icms()->vBC = M("0");
             d.icms()->vICMS = M("0");
         },
         "<ICMS><ICMS90><orig>0</orig><CST>90</CST></ICMS90></ICMS>"},
        {"CST90 com ST e MVA de 2 casas", 4.00,
         [](Doc &d) {
             // In this group pMVAST has two decimals (30.00), while ICMS10 writes it with four
             // (40.0000). The ST amounts bring in the whole ST block, including modBCST, which the
             // test leaves unset and which comes out as 0. The tax is 18% of 10, that is 1.80.
             auto *i = d.icms();
             i->CST = CST90;
             i->vBCST = M("10");
             i->vICMSST = M("1.8");
             i->pICMSST = M("18");
             i->pMVAST = M("30");
         },
         "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>18.00</vICMS><modBCST>0</modBCST><pMVAST>30.00</pMVAST><vBCST>10.00</vBCST>"
         "<pICMSST>18.0000</pICMSST><vICMSST>1.80</vICMSST></ICMS90></ICMS>"},
        {"CST45 sem grupo proprio", 4.00, [](Doc &d) { d.icms()->CST = CST45; },
         "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>"},
        {"CST02 monofasico mesmo no Simples", 4.00,
         [](Doc &d) {
             // A Simples emitter normally gets a CSOSN group, but a single-phase CST takes
             // precedence: CSOSN is left unset here and no ICMSSN element is expected.
             d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
             auto *i = d.icms();
             i->CST = CST02;
             i->qBCMono = M("10");
             i->adRemICMS = M("1.2345");
             i->vICMSMono = M("12.34");
         },
         "<ICMS><ICMS02><orig>0</orig><CST>02</CST><qBCMono>10.0000</qBCMono><adRemICMS>1.2345</adRemICMS>"
         "<vICMSMono>12.34</vICMSMono></ICMS02></ICMS>"},
        {"CST15 reducao negativa", 4.00,
         [](Doc &d) {
             // A negative reduction counts as informed, so pRedAdRem comes out as -1.00 together
             // with its reason. Rates and amounts left at zero are written, whereas the unset
             // quantities produce no tag.
             d.icms()->CST = CST15;
             d.icms()->pRedAdRem = M("-1");
             d.icms()->motRedAdRem = MOTOUTROS;
         },
         "<ICMS><ICMS15><orig>0</orig><CST>15</CST><adRemICMS>0.0000</adRemICMS><vICMSMono>0.00</vICMSMono>"
         "<adRemICMSReten>0.0000</adRemICMSReten><vICMSMonoReten>0.00</vICMSMonoReten><pRedAdRem>-1.00</pRedAdRem>"
         "<motRedAdRem>9</motRedAdRem></ICMS15></ICMS>"},
        {"CST61", 4.00, [](Doc &d) { d.icms()->CST = CST61; },
         "<ICMS><ICMS61><orig>0</orig><CST>61</CST><adRemICMSRet>0.0000</adRemICMSRet>"
         "<vICMSMonoRet>0.00</vICMSMonoRet></ICMS61></ICMS>"},
        {"Simples CST00 vira CSOSN 102", 4.00,
         [](Doc &d) {
             // The item still carries CST 00 from the fixture. The emitter's CRT makes the writer
             // ignore it and use the CSOSN.
             d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
             d.icms()->CSOSN = CSOSN102;
         },
         "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
        {"CSOSN400", 4.00,
         [](Doc &d) {
             // CSOSN 400 shares the ICMSSN102 element, so the element name does not identify the
             // code and the CSOSN tag has to be compared too.
             d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
             d.icms()->CSOSN = CSOSN400;
         },
         "<ICMS><ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
        {"CSOSN101", 4.00,
         [](Doc &d) {
             // The credit is 1.25% of the fixture's base of 100.00. The percentage is written with
             // four decimals and the amount with two.
             d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
             d.icms()->CSOSN = CSOSN101;
             d.icms()->pCredSN = M("1.25");
             d.icms()->vCredICMSSN = M("1.25");
         },
         "<ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN>"
         "<vCredICMSSN>1.25</vCredICMSSN></ICMSSN101></ICMS>"},
        {"CSOSN500 retido", 4.00,
         [](Doc &d) {
             // The retained figures add up: 18% of 10 is 1.80, split into 1.50 in vICMSSubstituto
             // and 0.30 in vICMSSTRet. This case also checks an origin other than 0.
             d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
             auto *i = d.icms();
             i->CSOSN = CSOSN500;
             i->orig = OEESTRANGEIRAADQUIRIDABRASIL;
             i->vBCSTRet = M("10");
             i->pST = M("18");
             i->vICMSSubstituto = M("1.5");
             i->vICMSSTRet = M("0.3");
         },
         "<ICMS><ICMSSN500><orig>2</orig><CSOSN>500</CSOSN><vBCSTRet>10.00</vBCSTRet><pST>18.0000</pST>"
         "<vICMSSubstituto>1.50</vICMSSubstituto><vICMSSTRet>0.30</vICMSSTRet></ICMSSN500></ICMS>"},
        {"CSOSN900 zerado", 4.00,
         [](Doc &d) {
             // Counterpart of the zeroed CST90 case: with base and tax cleared, the remaining rate
             // of 18 must not bring the tax block into ICMSSN900.
             d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
             d.icms()->CSOSN = CSOSN900;
             d.icms()->vBC = M("0");
             d.icms()->vICMS = M("0");
         },
         "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900></ICMS>"},
        {"CST30", 4.00,
         [](Doc &d) {
             // The fixture's own tax of 18.00 must not appear in this group. The ST tags are
             // written even at zero, followed by the FCP-ST block, which is 2% of 100.
             d.icms()->CST = CST30;
             d.icms()->modBCST = DBISMARGEMVALORAGREGADO;
             d.icms()->vBCFCPST = M("100");
             d.icms()->pFCPST = M("2");
             d.icms()->vFCPST = M("2");
         },
         "<ICMS><ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST>"
         "<vICMSST>0.00</vICMSST><vBCFCPST>100.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>2.00</vFCPST></ICMS30></ICMS>"},
        {"CST80 e CST81 sem campos", 4.00, [](Doc &d) { d.icms()->CST = CST81; },
         "<ICMS><ICMS81><orig>0</orig><CST>81</CST></ICMS81></ICMS>"},
        {"CSTREP41 com FCP retido", 4.00,
         [](Doc &d) {
             // CSTREP41 uses ICMSST with 41 in the CST tag. Of the retained FCP values just the
             // percentage is set, and it is written alone, without zeros for the unset base and
             // amount beside it.
             d.icms()->CST = CSTREP41;
             d.icms()->vBCSTRet = M("50");
             d.icms()->vICMSSTRet = M("9");
             d.icms()->pFCPSTRet = M("2");
             d.icms()->vBCSTDest = M("50");
             d.icms()->vICMSSTDest = M("9");
         },
         "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>9.00</vICMSSTRet>"
         "<pFCPSTRet>2.0000</pFCPSTRet><vBCSTDest>50.00</vBCSTDest><vICMSSTDest>9.00</vICMSSTDest></ICMSST></ICMS>"},
        {"CST vazio", 4.00, [](Doc &d) { d.icms()->CST = CSTVAZIO; },
         "<ICMS><ICMS><orig>0</orig><CST/></ICMS></ICMS>"},
        {"CST53 diferido", 4.00,
         [](Doc &d) {
             // With pDif as the sole value set, nothing else is written after the CST. Compare
             // ICMS15, where unset rates and amounts still appear as zeros.
             d.icms()->CST = CST53;
             d.icms()->pDif = M("33.3333");
         },
         "<ICMS><ICMS53><orig>0</orig><CST>53</CST><pDif>33.3333</pDif></ICMS53></ICMS>"},
        {"CSOSN201", 4.00,
         [](Doc &d) {
             // The ST values and the credit pair are written in full even where they are zero, as
             // with vCredICMSSN here. The fixture's own base and tax stay out of the group.
             d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
             d.icms()->CSOSN = CSOSN201;
             d.icms()->vBCST = M("10");
             d.icms()->pCredSN = M("2");
         },
         "<ICMS><ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>0</modBCST><vBCST>10.00</vBCST>"
         "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST><pCredSN>2.0000</pCredSN><vCredICMSSN>0.00</vCredICMSSN>"
         "</ICMSSN201></ICMS>"},
        {"Simples acima do limite usa CST", 4.00,
         [](Doc &d) {
             // This CRT is treated like the normal regime: the output must be identical to the
             // plain CST00 case, with no CSOSN.
             d.nfe.Emit->CRT = CRTSIMPLESEXCESSORECEITA;
             d.icms()->CST = CST00;
         },
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMS>18.00</vICMS></ICMS00></ICMS>"},
        {"CSOSN vazio", 4.00, [](Doc &d) { d.nfe.Emit->CRT = CRTSIMPLESNACIONAL; },
         "<ICMS><ICMSSN><orig>0</orig><CSOSN/></ICMSSN></ICMS>"},
    };
    for (const Caso &c : casos) {
        // A new Doc for each case keeps edits and writer options, such as the forced tags of
        // CST60, from leaking into the next one.
        Doc d(55, c.versao);
        c.preparar(d);
        EXPECT_EQ(ICMS(d.xml()), QString::fromUtf8(c.esperado)) << c.nome;
    }
}

// Covers the alert side of the empty-CSOSN case in the table above, which compares just the XML.
TEST(NFeWICMS, CSOSNVazioGeraAlerta)
{
    Doc d;
    d.nfe.Emit->CRT = CRTSIMPLESNACIONAL;
    // Called for its side effect of filling the alert list; the XML itself is not needed.
    d.xml();
    // An alert starts with the path of open tags, then gives the ID, the tag with its description,
    // and the message. QStringList::contains compares whole entries, so the full text has to
    // match.
    EXPECT_TRUE(d.alertas().contains(QStringLiteral(
        "TAG:<det nItem=\"1\"><imposto><ICMS><ICMSSN> ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional)"
        " - Nenhum valor informado.")))
        << d.alertas().join(QLatin1Char('\n')).toStdString();
}

// The IPI group depends on the model, on whether anything was filled in, and, for untaxed codes
// such as 53, on the writer option. When quantity and base are both given, the quantity form is
// written.
TEST(NFeWImpostos, IPI)
{
    struct Caso {
        const char *nome;
        int modelo;
        bool ipiNaoTributado;
        std::function<void(TIPI *)> preparar;
        const char *esperado; // empty: no IPI group
    };
    // An empty cEnq comes out as 999. In the last case qUnid is 5 beside a base of 100 and a rate
    // of 10: base and rate are dropped, and vUnid is written as 0.0000 although it was never set.
    const Caso casos[] = {
        {"NFC-e nunca tem IPI", 65, true, [](TIPI *i) { i->vIPI = M("5"); i->vBC = M("50"); }, ""},
        {"nunca preenchido", 55, true, [](TIPI *) {}, ""},
        {"nao tributado 53", 55, true, [](TIPI *i) { i->CST = IPI53; },
         "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
        {"nao tributado sem opcao", 55, false, [](TIPI *i) { i->CST = IPI53; }, ""},
        {"por aliquota", 55, true,
         [](TIPI *i) { i->CST = IPI50; i->cEnq = QStringLiteral("101"); i->vBC = M("100"); i->pIPI = M("10"); i->vIPI = M("10"); },
         "<IPI><cEnq>101</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI><vIPI>10.00</vIPI></IPITrib></IPI>"},
        {"base e unidade juntas vai por unidade", 55, true,
         [](TIPI *i) { i->CST = IPI50; i->vBC = M("100"); i->pIPI = M("10"); i->qUnid = M("5"); i->vIPI = M("2"); },
         "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><qUnid>5.0000</qUnid><vUnid>0.0000</vUnid><vIPI>2.00</vIPI></IPITrib></IPI>"},
    };
    for (const Caso &c : casos) {
        Doc d(c.modelo);
        d.w.Opcoes->GerarTagIPIparaNaoTributado = c.ipiNaoTributado;
        c.preparar(d.item()->Imposto->IPI);
        // The limit matters because a returned item has a second <IPI> inside impostoDevol, after
        // </imposto>.
        EXPECT_EQ(Trecho(d.xml(), QStringLiteral("IPI"), QStringLiteral("</imposto>")), QString::fromUtf8(c.esperado))
            << c.nome;
    }
    // Repeats the conflict between base and quantity to check its alert. Setting qUnid is enough
    // to raise it, although vUnid stays at zero.
    Doc d;
    d.item()->Imposto->IPI->CST = IPI50;
    d.item()->Imposto->IPI->vBC = M("100");
    d.item()->Imposto->IPI->pIPI = M("10");
    d.item()->Imposto->IPI->qUnid = M("5");
    d.xml();
    EXPECT_TRUE(d.alertas().contains(QStringLiteral(
        "TAG:<det nItem=\"1\"><imposto><IPI> ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser "
        "informadas em conjunto com as TAG <qUnid> e <vUnid>.")))
        << d.alertas().join(QLatin1Char('\n')).toStdString();
    // Generation changes the document: the default 999 is stored back in cEnq, not just written to
    // the XML. Code that reuses a document after generating it will see that value.
    EXPECT_EQ(d.item()->Imposto->IPI->cEnq, QStringLiteral("999"));
}

TEST(NFeWImpostos, IIEmImportacaoMesmoZerado)
{
    Doc d;
    // An import CFOP, starting with 3, makes the II group appear with zeros although no II value
    // is set. The fixture's item uses 5102, so the second document must have no such group.
    d.item()->Prod->CFOP = QStringLiteral("3102");
    EXPECT_TRUE(d.xml().contains(QStringLiteral("<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>")));
    Doc semImportacao;
    EXPECT_FALSE(semImportacao.xml().contains(QStringLiteral("<II>")));
}

// PIS is checked through the table and COFINS through a single case further down. The first three
// cases share zeroed values and differ in model and CST: an NFC-e with CST 01 drops the group,
// while an NFC-e with CST 49 and an NF-e with CST 01 keep it with zeros.
TEST(NFeWImpostos, PISECOFINS)
{
    struct Caso {
        const char *nome;
        int modelo;
        std::function<void(Doc &)> preparar;
        const char *pis;
    };
    const Caso casos[] = {
        {"NFC-e CST 01 zerado sem grupo", 65,
         [](Doc &d) { auto *p = d.item()->Imposto->PIS; p->vBC = M("0"); p->pPIS = M("0"); p->vPIS = M("0"); }, ""},
        {"NFC-e CST 49 zerado", 65,
         [](Doc &d) { auto *p = d.item()->Imposto->PIS; p->CST = PIS49; p->vBC = M("0"); p->pPIS = M("0"); p->vPIS = M("0"); },
         "<PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>"},
        {"NF-e CST 01 zerado", 55,
         [](Doc &d) { auto *p = d.item()->Imposto->PIS; p->vBC = M("0"); p->pPIS = M("0"); p->vPIS = M("0"); },
         "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"},
        {"por quantidade", 55,
         [](Doc &d) {
             // 10 units at 0.1234 make 1.234, given here as 1.23. The quantity and the rate per
             // unit are written with four decimals, the amount with two.
             auto *p = d.item()->Imposto->PIS;
             p->CST = PIS03; p->qBCProd = M("10"); p->vAliqProd = M("0.1234"); p->vPIS = M("1.23");
         },
         "<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.1234</vAliqProd><vPIS>1.23</vPIS></PISQtde></PIS>"},
        {"nao tributado", 55, [](Doc &d) { d.item()->Imposto->PIS->CST = PIS07; }, "<PIS><PISNT><CST>07</CST></PISNT></PIS>"},
    };
    for (const Caso &c : casos) {
        Doc d(c.modelo);
        c.preparar(d);
        // No limit is needed with a single item: the exact closing tag </PIS> is not confused with
        // </PISST>.
        EXPECT_EQ(Trecho(d.xml(), QStringLiteral("PIS")), QString::fromUtf8(c.pis)) << c.nome;
    }

    // COFINS in the other group, by quantity when both bases are given, with its alert.
    Doc d;
    // The test sets quantity and rate per unit but no base; the base that clashes with them is
    // already in the fixture's item. The quantity form is written, 2 times 0.5 giving 1.00, and
    // the base is left out.
    auto *c = d.item()->Imposto->COFINS;
    c->CST = COF99;
    c->qBCProd = M("2");
    c->vAliqProd = M("0.5");
    c->vCOFINS = M("1");
    EXPECT_EQ(Trecho(d.xml(), QStringLiteral("COFINS")),
              QStringLiteral("<COFINS><COFINSOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
                             "<vCOFINS>1.00</vCOFINS></COFINSOutr></COFINS>"));
    // The alerts are joined so that part of an entry can be matched; contains on the list itself
    // would require the full text with its tag path.
    EXPECT_TRUE(d.alertas().join(QLatin1Char('\n')).contains(QStringLiteral(
        "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>")));
}

// Unlike IPI and COFINS, where the quantity form replaces the other one, PISST with both forms
// filled is written twice, once for each form, and raises an alert.
TEST(NFeWImpostos, PISSTComBaseEQuantidadeGeraDoisGrupos)
{
    Doc d;
    auto *st = d.item()->Imposto->PISST;
    st->vBC = M("10");
    st->pPIS = M("1.65");
    st->qBCProd = M("3");
    st->vAliqProd = M("0.2");
    // A single vPIS serves both groups. 0.60 matches the quantity form, 3 times 0.2, and is
    // repeated unchanged in the group with the base of 10.00 and the rate of 1.65.
    st->vPIS = M("0.6");
    st->indSomaPISST = ISPPISSTCOMPOE;
    const QString xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<PISST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.60</vPIS><indSomaPISST>1</indSomaPISST></PISST>"
        "<PISST><qBCProd>3.0000</qBCProd><vAliqProd>0.2000</vAliqProd><vPIS>0.60</vPIS><indSomaPISST>1</indSomaPISST></PISST>")));
    EXPECT_TRUE(d.alertas().join(QLatin1Char('\n')).contains(QStringLiteral("ID:R01/PISST(")));
}

// The fixture's ICMS values are still in the item; filling ISSQN is what must keep the ICMS group
// out.
TEST(NFeWImpostos, ServicoComISSQNSemICMS)
{
    Doc d;
    auto *iss = d.item()->Imposto->ISSQN;
    iss->cSitTrib = ISSQNCSITTRIBNORMAL;
    iss->vBC = M("100");
    iss->vAliq = M("5");
    iss->vISSQN = M("5");
    iss->cMunFG = 3550308;
    iss->cListServ = QStringLiteral("14.01");
    iss->indISS = IIEXIGIVEL;
    iss->indIncentivo = IINAO;
    // Switches on the check of the service code, so that the absence of a cListServ alert at the
    // end says something about 14.01.
    d.w.Opcoes->ValidarListaServicos = true;
    const QString xml = d.xml();
    EXPECT_FALSE(xml.contains(QStringLiteral("<ICMS>")));
    // The expected text runs on into <PIS>, which fixes the position of ISSQN: directly before
    // PIS, where nothing may come between them.
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
        "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN><PIS>")));
    EXPECT_FALSE(d.alertas().join(QLatin1Char('\n')).contains(QStringLiteral("cListServ"))) << d.alertas().join(QLatin1Char('\n')).toStdString();
}

TEST(NFeWImpostos, ICMSUFDestDevolucaoEObservacoesDoItem)
{
    Doc d;
    // The difference between the rates, 18 less 12, applied to 100 gives the 6.00, and a share of
    // 100% assigns it all to the destination. Unset FCP and origin values are still written as
    // zeros. Note that pICMSInter has two decimals while the other rates have four.
    auto *u = d.item()->Imposto->ICMSUFDest;
    u->vBCUFDest = M("100");
    u->pICMSUFDest = M("18");
    u->pICMSInter = M("12");
    u->pICMSInterPart = M("100");
    u->vICMSUFDest = M("6");
    d.item()->pDevol = M("50");
    d.item()->vIPIDevol = M("1.5");
    // The spaces around the name are deliberate: the attribute must keep them, as xCampo=" Lote "
    // below shows.
    d.item()->obsCont->xCampo = QStringLiteral(" Lote ");
    d.item()->obsCont->xTexto = QStringLiteral("L-10");
    const QString xml = d.xml();
    // Also fixes the order at item level: ICMSUFDest closes the taxes, and impostoDevol follows
    // right after </imposto> with an IPI element of its own.
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>0.00</vBCFCPUFDest><pFCPUFDest>0.0000</pFCPUFDest>"
        "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
        "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest></imposto>"
        "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>1.50</vIPIDevol></IPI></impostoDevol>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<obsItem><obsCont xCampo=\" Lote \"><xTexto>L-10</xTexto></obsCont></obsItem></det>")));
}

TEST(NFeWCabecalho, Destinatario)
{
    {
        // The fixture sets no recipient. In the test environment an NF-e still gets a dest group,
        // with a CNPJ of fourteen zeros and the standard test name. Just the start of the group is
        // compared.
        Doc d(55);
        EXPECT_TRUE(d.xml().contains(QStringLiteral("<dest><CNPJ>00000000000000</CNPJ><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO")));
    }
    {
        Doc d(65);
        // UF EX makes the recipient foreign. The writer then replaces the city with code 9999999
        // and name EXTERIOR, so Madrid must not appear, and writes an empty idEstrangeiro because
        // no document number was given.
        d.nfe.Dest->EnderDest->UF = QStringLiteral("EX");
        d.nfe.Dest->EnderDest->cPais = 1013;
        d.nfe.Dest->EnderDest->xLgr = QStringLiteral("Calle Mayor");
        d.nfe.Dest->EnderDest->nro = QStringLiteral("1");
        d.nfe.Dest->EnderDest->xBairro = QStringLiteral("Centro");
        d.nfe.Dest->EnderDest->xMun = QStringLiteral("Madrid");
        d.nfe.Dest->EnderDest->xPais = QStringLiteral("ESPANHA");
        d.nfe.Dest->indIEDest = INNAOCONTRIBUINTE;
        const QString xml = d.xml();
        EXPECT_TRUE(xml.contains(QStringLiteral(
            "<dest><idEstrangeiro/><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
            "<enderDest><xLgr>Calle Mayor</xLgr><nro>1</nro><xBairro>Centro</xBairro><cMun>9999999</cMun>"
            "<xMun>EXTERIOR</xMun><UF>EX</UF><cPais>1013</cPais><xPais>ESPANHA</xPais></enderDest>"
            "<indIEDest>9</indIEDest></dest>")))
            << xml.toStdString();
    }
    {
        Doc d(65);
        // In production the test name is not substituted, and with no name given xNome is left
        // out. The eleven digits that remain once punctuation is removed select CPF rather than
        // CNPJ.
        d.nfe.Ide->tpAmb = taProducao;
        d.nfe.Dest->CNPJCPF = QStringLiteral("123.456.789-09");
        d.nfe.Dest->indIEDest = INNAOCONTRIBUINTE;
        d.nfe.Dest->IE = QStringLiteral("123");
        EXPECT_TRUE(d.xml().contains(QStringLiteral("<dest><CPF>12345678909</CPF><indIEDest>9</indIEDest><IE>123</IE></dest>")));
        // The IE of 123 is still in the document, but the exempt indicator keeps it out of the
        // XML. The second call to xml() picks up the change.
        d.nfe.Dest->indIEDest = INISENTO;
        EXPECT_TRUE(d.xml().contains(QStringLiteral("<dest><CPF>12345678909</CPF><indIEDest>2</indIEDest></dest>")));
    }
}

// Uses one document under two versions, since the layout of dates and the place of NFref both
// depend on the version.
TEST(NFeWCabecalho, IdeDatasContingenciaEReferencias)
{
    Doc d(55);
    d.nfe.Ide->dhCont = EncodeDateTime(QDate(2026, 12, 17), QTime(9, 0, 0));
    d.nfe.Ide->xJust = QStringLiteral("Falha de comunicação com a SEFAZ");
    // The spaces must be removed: eleven groups of four digits become the 44 digits of the key. In
    // the same way xJust loses its accents, so comunicação becomes comunicacao.
    d.nfe.Ide->NFref->NEW()->refNFe = QStringLiteral("3526 1211 2223 3300 0181 5500 1000 0012 3410 1234 5674");
    QString xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<verProc>Quenza PDV 1.0</verProc><dhCont>2026-12-17T09:00:00-03:00</dhCont>"
        "<xJust>Falha de comunicacao com a SEFAZ</xJust><NFref><refNFe>35261211222333000181550010000012341012345674</refNFe></NFref></ide>")));

    // Version 2.00 has separate date and time tags without an offset, and puts NFref right after
    // cMunFG instead of at the end of ide. The contingency date set earlier is kept, and now
    // appears without -03:00.
    d.nfe.infNFe->Versao = 2.00;
    d.nfe.Ide->dSaiEnt = EncodeDateTime(QDate(2026, 12, 18), QTime(0, 0, 0));
    // The exit time is a field of its own in this version, which is why dSaiEnt is given at
    // midnight and 08:15:00 comes from here.
    d.nfe.Ide->hSaiEnt = EncodeTime(8, 15, 0);
    xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<dEmi>2026-12-17</dEmi><dSaiEnt>2026-12-18</dSaiEnt><hSaiEnt>08:15:00</hSaiEnt><tpNF>1</tpNF><cMunFG>3550308</cMunFG>"
        "<NFref>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhCont>2026-12-17T09:00:00</dhCont>")));
    // The test never assigns this field; it reads the value found in the document after the 2.00
    // run.
    EXPECT_EQ(d.nfe.Dest->indIEDest, INCONTRIBUINTE);

    // An NFC-e never has dhSaiEnt.
    Doc nfce(65);
    // The exit date is filled in so that the missing tag can be put down to the model and not to
    // missing data.
    nfce.nfe.Ide->dSaiEnt = EncodeDateTime(QDate(2026, 12, 18), QTime(8, 0, 0));
    EXPECT_FALSE(nfce.xml().contains(QStringLiteral("dhSaiEnt")));
}

// Takes one item through 3.10, 4.00 and 1.10 by changing the version on the same document, so
// edits made for one step carry over to the next.
TEST(NFeWItens, ProdutoPorVersao)
{
    Doc d(55, 3.10);
    auto *p = d.item()->Prod;
    // An empty code gives an empty cEAN tag in 3.10, while the 4.00 step expects the text SEM GTIN
    // for the same empty field.
    p->cEAN.clear();
    p->CEST = QStringLiteral("03.002.00");
    p->vUnCom = 1.5;
    QString xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cEAN/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NCM>22021000</NCM><CEST>0300200</CEST><CFOP>5102</CFOP>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vUnCom>1.5000000000</vUnCom>")));

    d.nfe.infNFe->Versao = 4.00;
    // CEST and cBenef both sit between NCM and CFOP. Clearing CEST makes cBenef follow NCM
    // directly, as the expected text requires.
    p->CEST.clear();
    p->cBenef = QStringLiteral("SP123456");
    xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cEAN>SEM GTIN</cEAN>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NCM>22021000</NCM><cBenef>SP123456</cBenef><CFOP>5102</CFOP>")));

    // The unit price of 1.5 drops from ten decimals to four in this version.
    d.nfe.infNFe->Versao = 1.10;
    EXPECT_TRUE(d.xml().contains(QStringLiteral("<vUnCom>1.5000</vUnCom>")));
}

TEST(NFeWItens, MedicamentoEGLP)
{
    Doc d;
    auto *p = d.item()->Prod;
    // Adds one medicine more than the maximum of 1. Exceeding a maximum raises an alert but cuts
    // nothing: both groups must be in the XML.
    for (int k = 0; k < 2; ++k) {
        auto *m = p->med->NEW();
        m->cProdANVISA = QStringLiteral("1234567890123");
        m->vPMC = M("10");
    }
    QString xml = d.xml();
    EXPECT_EQ(xml.count(QStringLiteral("<med>")), 2);
    EXPECT_TRUE(d.alertas().contains(QStringLiteral(
        "TAG:<det nItem=\"1\"><prod> ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 1.")))
        << d.alertas().join(QLatin1Char('\n')).toStdString();

    Doc g;
    // Once the product is filled in, pGNn, pGNi and vPart are written even at zero. The decimals
    // differ inside the group: pGLP has two, while the zero percentages have four.
    auto *c = g.item()->Prod->comb;
    c->cProdANP = 210203001;
    c->descANP = QStringLiteral("GLP");
    c->pGLP = M("100");
    c->UFCons = QStringLiteral("SP");
    xml = g.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>0.0000</pGNn>"
        "<pGNi>0.0000</pGNi><vPart>0.00</vPart><UFCons>SP</UFCons></comb>")))
        << xml.toStdString();
}

TEST(NFeWTotais, PagamentoCobrancaETransporte)
{
    {
        // In 3.10 each payment has a pag group of its own, directly in the document. The first
        // entry leaves tPag at its default, written as 01, the second has no amount and gives
        // 0.00, and the change set in vTroco must not appear.
        Doc d(65, 3.10);
        d.nfe.pag->NEW()->vPag = M("50");
        d.nfe.pag->NEW()->tPag = FPCARTAOCREDITO;
        d.nfe.pag->vTroco = M("1");
        const QString xml = d.xml();
        EXPECT_TRUE(xml.contains(QStringLiteral("<pag><tPag>01</tPag><vPag>50.00</vPag></pag><pag><tPag>03</tPag><vPag>0.00</vPag></pag>")));
        EXPECT_FALSE(xml.contains(QStringLiteral("vTroco")));
    }
    {
        Doc d(55);
        // Filling just vLiq is enough to open the invoice group. Version 4.00 then writes the
        // other amounts as zeros and an empty nFat with an alert, while 3.10 writes vLiq alone.
        d.nfe.Cobr->Fat->vLiq = M("100");
        const QString xml = d.xml();
        EXPECT_TRUE(xml.contains(QStringLiteral("<cobr><fat><nFat/><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq></fat></cobr>")));
        EXPECT_TRUE(d.alertas().join(QLatin1Char('\n')).contains(QStringLiteral("ID:Y03/nFat(Número da fatura) - Nenhum valor informado.")));
        d.nfe.infNFe->Versao = 3.10;
        EXPECT_TRUE(d.xml().contains(QStringLiteral("<cobr><fat><vLiq>100.00</vLiq></fat></cobr>")));
    }
    {
        Doc d(55);
        // An instalment with nothing but an amount still gets its number and due date as empty
        // tags, rather than losing them.
        d.nfe.Cobr->Dup->NEW()->vDup = M("10");
        EXPECT_TRUE(d.xml().contains(QStringLiteral("<cobr><dup><nDup/><dVenc/><vDup>10.00</vDup></dup></cobr>")));
    }
    {
        Doc d(55);
        // One more than the maximum of five: all six trailers are written and the excess shows up
        // just as an alert.
        for (int k = 0; k < 6; ++k)
            d.nfe.Transp->Reboque->NEW()->placa = QStringLiteral("XYZ1234");
        // The punctuation of the IE is removed, and transporta is written with this single tag.
        d.nfe.Transp->Transporta->IE = QStringLiteral("110.042.490.114");
        const QString xml = d.xml();
        EXPECT_EQ(xml.count(QStringLiteral("<reboque>")), 6);
        EXPECT_TRUE(xml.contains(QStringLiteral("<transporta><IE>110042490114</IE></transporta>")));
        EXPECT_TRUE(d.alertas().contains(QStringLiteral(
            "TAG:<transp> ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5.")))
            << d.alertas().join(QLatin1Char('\n')).toStdString();
    }
    {
        // In the 2.00 totals vBCST comes straight after vICMS and vProd straight after vST. The
        // adjacency in the string is the point: a tag from a later layout written in between would
        // break the match.
        Doc d(55, 2.00);
        const QString xml = d.xml();
        EXPECT_TRUE(xml.contains(QStringLiteral("<ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST><vProd>100.00</vProd>")));
    }
}

TEST(NFeWFechamento, ObservacoesProcessosCanaERespTec)
{
    Doc d;
    auto *a = d.nfe.InfAdic;
    auto *oc = a->obsCont->NEW();
    // The same padded name is given to both kinds of note. The obsCont attribute keeps its spaces,
    // whereas obsFisco is trimmed to "Campo".
    oc->xCampo = QStringLiteral(" Campo ");
    oc->xTexto = QStringLiteral("texto");
    auto *of = a->obsFisco->NEW();
    of->xCampo = QStringLiteral(" Campo ");
    of->xTexto = QStringLiteral("texto");
    auto *pr = a->procRef->NEW();
    pr->nProc = QStringLiteral("123");
    pr->indProc = IPSEFAZ;
    pr->tpAto = TANENHUM;
    auto *pr2 = a->procRef->NEW();
    pr2->nProc = QStringLiteral("456");
    pr2->indProc = IPJUSTICAFEDERAL;
    // The two processes differ in tpAto, none in the first and an agreement in the second, yet
    // neither produces a tag: both groups end at indProc.
    pr2->tpAto = TATERMOACORDO;
    d.nfe.infRespTec->CNPJ = QStringLiteral("11.222.333/0001-81");
    d.nfe.infRespTec->xContato = QStringLiteral("Suporte");
    d.nfe.infRespTec->email = QStringLiteral("suporte@quenza.com.br");
    d.nfe.infRespTec->fone = QStringLiteral("1133334444");
    QString xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<infAdic><obsCont xCampo=\" Campo \"><xTexto>texto</xTexto></obsCont><obsFisco xCampo=\"Campo\"><xTexto>texto</xTexto></obsFisco>"
        "<procRef><nProc>123</nProc><indProc>0</indProc></procRef><procRef><nProc>456</nProc><indProc>1</indProc></procRef></infAdic>")));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte</xContato><email>suporte@quenza.com.br</email>"
        "<fone>1133334444</fone></infRespTec>")));

    // The first run had neither of these two values and ended the group at fone. Once they are
    // set, idCSRT is written with two digits, 01, followed by the hash.
    d.w.IdCSRT = 1;
    d.w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<fone>1133334444</fone><idCSRT>01</idCSRT><hashCSRT>")));
    EXPECT_EQ(Trecho(xml, QStringLiteral("hashCSRT")).size(), QStringLiteral("<hashCSRT></hashCSRT>").size() + 28);
    // Recomputes the hash from the code and the access key held by the writer. ChaveNFe has to be
    // read after generation, so that it is the key of the document just written.
    EXPECT_EQ(Trecho(xml, QStringLiteral("hashCSRT")),
              QStringLiteral("<hashCSRT>") + CALCULARHASHCSRT(d.w.CSRT, d.w.ChaveNFe) + QStringLiteral("</hashCSRT>"));

    // The totals are not derived from the daily supplies: qTotMes is set by hand and qTotGer
    // remains zero even though the month has 12.5. Quantities are written with ten decimals and
    // money with two.
    Doc c;
    c.nfe.cana->safra = QStringLiteral("2026/2027");
    c.nfe.cana->ref = QStringLiteral("12/2026");
    auto *fd = c.nfe.cana->forDia->NEW();
    fd->dia = 5;
    fd->qtde = M("12.5");
    c.nfe.cana->qTotMes = 12.5;
    xml = c.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<cana><safra>2026/2027</safra><ref>12/2026</ref><forDia dia=\"5\"><qtde>12.5000000000</qtde></forDia>"
        "<qTotMes>12.5000000000</qTotMes><qTotAnt>0.0000000000</qTotAnt><qTotGer>0.0000000000</qTotGer>"
        "<vFor>0.00</vFor><vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor></cana>")))
        << xml.toStdString();
}

TEST(NFeWItens, GTINInvalidoViraAlertaEEhEscrito)
{
    Doc d;
    // The check digit is wrong: over the first twelve digits the weighted sum is 22 + 3 × 17 = 73,
    // which calls for a 7 to reach 80, and the code ends in 8. The code is written to the XML all
    // the same.
    d.item()->Prod->cEAN = QStringLiteral("7891000315508");
    // The letter checks the other branch: a character that is not a digit has its own message,
    // distinct from the one about the check digit.
    d.item()->Prod->cEANTrib = QStringLiteral("78910003A5507");
    const QString xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cEAN>7891000315508</cEAN>")));
    EXPECT_TRUE(d.alertas().contains(QStringLiteral(
        "TAG:<det nItem=\"1\"><prod> ID:I03/cEAN(Código de Barra do Item) - Dígito verificador do GTIN inválido.")))
        << d.alertas().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(d.alertas().contains(QStringLiteral(
        "TAG:<det nItem=\"1\"><prod> ID:I12/cEANTrib(Código de Barra do Item Tributação) - GTIN deve conter apenas dígitos.")))
        << d.alertas().join(QLatin1Char('\n')).toStdString();
}

// The length of the cleaned number chooses the tag: fourteen digits give CNPJ, eleven give CPF.
// The word ISENTO passes through as the IE, while 12.345 loses its point. Comparing both groups in
// one string also checks that retirada comes directly before entrega.
TEST(NFeWCabecalho, RetiradaEEntrega)
{
    Doc d;
    auto *r = d.nfe.Retirada;
    r->CNPJCPF = QStringLiteral("11222333000181");
    r->xLgr = QStringLiteral("Rua A");
    r->nro = QStringLiteral("1");
    r->xBairro = QStringLiteral("Centro");
    r->cMun = 3550308;
    r->xMun = QStringLiteral("Sao Paulo");
    r->UF = QStringLiteral("SP");
    r->IE = QStringLiteral("ISENTO");
    auto *e = d.nfe.Entrega;
    e->CNPJCPF = QStringLiteral("123.456.789-09");
    e->xLgr = QStringLiteral("Rua B");
    e->nro = QStringLiteral("2");
    e->xBairro = QStringLiteral("Vila");
    e->cMun = 3509502;
    e->xMun = QStringLiteral("Campinas");
    e->UF = QStringLiteral("SP");
    e->IE = QStringLiteral("12.345");
    const QString xml = d.xml();
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<retirada><CNPJ>11222333000181</CNPJ><xLgr>Rua A</xLgr><nro>1</nro><xBairro>Centro</xBairro><cMun>3550308</cMun>"
        "<xMun>Sao Paulo</xMun><UF>SP</UF><IE>ISENTO</IE></retirada><entrega><CPF>12345678909</CPF><xLgr>Rua B</xLgr>"
        "<nro>2</nro><xBairro>Vila</xBairro><cMun>3509502</cMun><xMun>Campinas</xMun><UF>SP</UF><IE>12345</IE></entrega>")))
        << xml.toStdString();
}

// Each case breaks one rule and expects the exact alert text. Other alerts may be present, since
// the check looks for one entry rather than comparing the whole list.
TEST(NFeWAlertas, TextosDosAlertasPorGrupo)
{
    struct Caso {
        const char *nome;
        std::function<void(Doc &)> preparar;
        const char *alerta;
    };
    const Caso casos[] = {
        {"UF do emitente invalida", [](Doc &d) { d.nfe.Ide->cUF = 99; },
         "TAG:<ide> ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."},
        {"municipio do fato gerador", [](Doc &d) { d.nfe.Ide->cMunFG = 3550309; },
         "TAG:<ide> ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido."},
        {"IE do emitente vazia com validacao",
         [](Doc &d) {
             d.nfe.Emit->IE.clear();
             // The option has to be on for this case, which expects the empty IE to be reported as
             // missing.
             d.w.Opcoes->ValidarInscricoes = true;
         },
         "TAG:<emit> ID:C17/IE(Inscrição Estadual) - Nenhum valor informado."},
        {"nome do emitente curto", [](Doc &d) { d.nfe.Emit->xNome = QStringLiteral("X"); },
         "TAG:<emit> ID:C03/xNome(Razão Social ou Nome) - Tamanho menor que o mínimo permitido [X]."},
        {"nota de papel com periodo invalido",
         [](Doc &d) {
             auto *ref = d.nfe.Ide->NFref->NEW()->RefNF;
             ref->cUF = 35;
             // Year 26, month 13: four digits, but not a possible month.
             ref->AAMM = QStringLiteral("2613");
             ref->CNPJ = QStringLiteral("11222333000181");
             ref->modelo = 1;
             ref->serie = 1;
             ref->nNF = 10;
         },
         "TAG:<ide><NFref><refNF> ID:B16/AAMM(Ano e Mês) - Periodo inválido."},
        {"identificacao do campo longa",
         [](Doc &d) {
             auto *o = d.nfe.InfAdic->obsCont->NEW();
             // 25 characters, which is over the limit for the name of a note.
             o->xCampo = QStringLiteral("Identificacao muito longa");
             o->xTexto = QStringLiteral("x");
         },
         "TAG:<infAdic> ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."},
        {"UF de embarque",
         [](Doc &d) {
             d.nfe.exporta->UFSaidaPais = QStringLiteral("XX");
             d.nfe.exporta->xLocExporta = QStringLiteral("Porto");
         },
         "TAG:<exporta> ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido."},
        {"CNPJ do responsavel tecnico",
         [](Doc &d) {
             // Differs in its last digit from the number ending in 81 used in the closing-groups
             // test, so the check digits no longer match. The remaining contact fields are filled
             // in, to keep the case about the CNPJ.
             d.nfe.infRespTec->CNPJ = QStringLiteral("11222333000182");
             d.nfe.infRespTec->xContato = QStringLiteral("Suporte");
             d.nfe.infRespTec->email = QStringLiteral("suporte@quenza.com.br");
             d.nfe.infRespTec->fone = QStringLiteral("1133334444");
         },
         "TAG:<infRespTec> ID:#82/CNPJ(CNPJ(MF)) - Conteúdo inválido."},
        {"cento e vinte e uma parcelas",
         [](Doc &d) {
             // One instalment above the maximum of 120. Number, date and amount are filled in so
             // that the count is what is being tested.
             for (int k = 0; k < 121; ++k) {
                 auto *dup = d.nfe.Cobr->Dup->NEW();
                 dup->nDup = QString::number(k + 1);
                 dup->dVenc = EncodeDate(2027, 1, 1);
                 dup->vDup = M("1");
             }
         },
         "TAG:<cobr> ID:Y07/dup(Duplicata) - Número de ocorrências maior que o máximo permitido - Máximo 120."},
    };
    for (const Caso &c : casos) {
        Doc d;
        c.preparar(d);
        // Calls the writer directly because xml() discards this result: an alert of this kind
        // makes GERARXML return false.
        EXPECT_FALSE(d.w.GERARXML()) << c.nome;
        EXPECT_TRUE(d.alertas().contains(QString::fromUtf8(c.alerta)))
            << c.nome << "\n" << d.alertas().join(QLatin1Char('\n')).toStdString();
    }
}

// Exceeding the item maximum must neither truncate the document nor raise one alert for each extra
// item.
TEST(NFeWAlertas, NovecentosENoventaEUmItensSaoTodosEscritosComUmAlerta)
{
    Doc d(65);
    // The constructor has already added item 1, so starting at 2 adds 990 more and gives 991, one
    // above the limit. The totals are not recomputed for them, and that must raise no alert
    // either.
    for (int n = 2; n <= 991; ++n)
        AdicionarItem(d.nfe, n, "1", "Item", "1", 1, "1.00");
    const QString xml = d.xml();
    EXPECT_EQ(xml.count(QStringLiteral("<det nItem=")), 991);
    EXPECT_TRUE(xml.contains(QStringLiteral("<det nItem=\"991\">")));
    // Compares the entire joined list rather than looking for an entry, which proves that this is
    // the sole alert. Its path after TAG: is empty, unlike the alerts raised inside a group.
    EXPECT_EQ(d.alertas().join(QLatin1Char('\n')).toStdString(),
              "TAG: ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 990.");
}
