/*
 * Checks how TNFeR turns the XML text of an NF-e or NFC-e into a TNFe. One sample text feeds the
 * tests: some read it whole, others replace a fragment and look at what changes. Texts that must
 * be accepted go through ler, and texts that must be refused go through mensagemDe, which hands
 * back the error message. Two tables drive the parameterised suites, one for unusual but accepted
 * input and one for refusals. Because the fragments are matched literally, any edit to the sample
 * has to be checked against the replacements.
 */
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/leitor.h"
#include "nfe/modelo/nfe.h"
#include "nfe/xml/nfer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The prefix NFe followed by the 44-digit access key. The key agrees with the sample's own fields:
// state 35, month 2401, the issuer's CNPJ, model 65, series 1, number 42, code 00000042 and check
// digit 8. The sample repeats it in the Id attribute and, after a #, in the signature's URI.
const char *const kId = "NFe35240112345678000195650010000000421000000428";

// A small NFC-e of layout 4.00 with the groups a sale uses and a few rarer ones.
QString nfe400()
{
    // Details that tests rely on: the items are numbered 1, 2 and 5, a CRLF separates them, the
    // root declares no namespace, and there is no dest group. The goods total of 12.00 is 7.00 +
    // 1.00 + 4.00, and less the discount of 0.50 it gives 11.50.
    return QStringLiteral(
        "<NFe><infNFe versao=\"4.00\" Id=\"NFe35240112345678000195650010000000421000000428\">"
        "<ide><cUF>35</cUF><cNF>00000042</cNF><natOp>VENDA &amp; TROCA</natOp><mod>65</mod><serie>1</serie>"
        "<nNF>42</nNF><dhEmi>2024-01-15T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
        "<cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>2</tpAmb>"
        "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><indIntermed>0</indIntermed>"
        "<procEmi>0</procEmi><verProc>Quenza 1.0</verProc>"
        "<NFref><refNFe>35240112345678000195550010000000011000000010</refNFe></NFref>"
        "<NFref><refNF><cUF>35</cUF><AAMM>2312</AAMM><CNPJ>12345678000195</CNPJ><mod>01</mod>"
        "<serie>2</serie><nNF>77</nNF></refNF></NFref>"
        "</ide>"
        "<emit><CNPJ>12345678000195</CNPJ><xNome>LOJA EXEMPLO LTDA</xNome><xFant>LOJA</xFant>"
        "<enderEmit><xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
        "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><fone>1133334444</fone></enderEmit>"
        "<IE>111222333444</IE><CRT>1</CRT></emit>"
        "<autXML><CPF>12345678909</CPF></autXML><autXML><CNPJ>11222333000181</CNPJ></autXML>"
        "<det nItem=\"1\"><prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>CAFE</xProd><NCM>09012100</NCM>"
        "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>3.5000000000</vUnCom><vProd>7.00</vProd>"
        "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>3.5000000000</vUnTrib>"
        "<indTot>1</indTot><rastro><nLote>L1</nLote><qLote>2.000</qLote><dFab>2023-12-01</dFab>"
        "<dVal>2024-12-01</dVal></rastro></prod>"
        "<imposto><vTotTrib>1.23</vTotTrib><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
        "<PIS><PISOutr><CST>99</CST><vBC>7.00</vBC><pPIS>0.6500</pPIS><vPIS>0.05</vPIS></PISOutr></PIS>"
        "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto>"
        "<infAdProd>LOTE &lt;A&gt;</infAdProd></det>\r\n"
        "<det nItem=\"2\"><prod><cProd>002</cProd><xProd>PAO</xProd><CFOP>5405</CFOP><qCom>1.0000</qCom>"
        "<vProd>1.00</vProd></prod><imposto><ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC>"
        "<vBC>1.00</vBC><pICMS>18.0000</pICMS><vICMS>0.18</vICMS><pBCOp>100.0000</pBCOp><UFST>RJ</UFST>"
        "</ICMSPart></ICMS></imposto></det>\r\n"
        "<det nItem=\"5\"><prod><cProd>005</cProd><xProd>LEITE</xProd><qCom>1.0000</qCom><vProd>4.00</vProd>"
        "</prod><imposto><ICMS><ICMSST><orig>2</orig><CST>60</CST><vBCSTRet>4.00</vBCSTRet></ICMSST></ICMS>"
        "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>4.00</vBC><pIPI>5.0000</pIPI><vIPI>0.20</vIPI>"
        "</IPITrib></IPI></imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>0.10</vIPIDevol></IPI>"
        "</impostoDevol></det>"
        "<total><ICMSTot><vBC>1.00</vBC><vICMS>0.18</vICMS><vProd>12.00</vProd><vDesc>0.50</vDesc>"
        "<vNF>11.50</vNF><vTotTrib>1.23</vTotTrib></ICMSTot></total>"
        "<transp><modFrete>9</modFrete><vol><qVol>2</qVol><esp>CAIXA</esp><pesoL>1.500</pesoL>"
        "<lacres><nLacre>A1</nLacre></lacres><lacres><nLacre>A2</nLacre></lacres></vol></transp>"
        "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>10.00</vPag></detPag>"
        "<detPag><tPag>03</tPag><vPag>2.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>01027058000191</CNPJ>"
        "<tBand>01</tBand><cAut>ABC123</cAut></card></detPag><vTroco>0.50</vTroco></pag>"
        "<infAdic><infCpl>OBRIGADO</infCpl><obsCont xCampo=\"MESA\"><xTexto>12</xTexto></obsCont></infAdic>"
        "<infRespTec><CNPJ>99888777000166</CNPJ><xContato>FULANO</xContato><email>a@b.com</email>"
        "<fone>11999998888</fone></infRespTec>"
        "</infNFe>"
        "<infNFeSupl><qrCode><![CDATA[https://qr.example/q?p=3524|2|2|1|ABC]]></qrCode>"
        "<urlChave>https://qr.example/consulta</urlChave></infNFeSupl>"
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe35240112345678000195650010000000421000000428\">"
        "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo><SignatureValue>c2ln</SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature>"
        "</NFe>");
}

// Wraps the bare NFe element with its authorisation, the form in which a processed document is
// kept. Pass text without an XML declaration, since one is added in front and may stand only at
// the start.
QString comProtocolo(const QString &nfe)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\">") + nfe
           + QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_1</verAplic>"
                            "<chNFe>35240112345678000195650010000000421000000428</chNFe>"
                            "<dhRecbto>2024-01-15T10:21:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
                            "<digVal>ZGlnZXN0</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                            "</infProt></protNFe></nfeProc>");
}

// Reads texto into nfe and expects success. ASSERT_TRUE leaves only this helper when it fails, so
// the calling test carries on with whatever was read; that is also why the return type is void. An
// exception is not caught here and fails the test.
void ler(TNFe &nfe, const QString &texto)
{
    TNFeR r(&nfe);
    r.Leitor->Arquivo = texto;
    ASSERT_TRUE(r.LerXML());
}

// Returns the message of the reader's error, or a marker when LerXML comes back without throwing,
// whatever it returned. The marker contains none of the expected messages, so an accepted text
// fails a refusal test. Exceptions of other types pass through.
QString mensagemDe(const QString &texto)
{
    TNFe nfe;
    TNFeR r(&nfe);
    r.Leitor->Arquivo = texto;
    try {
        r.LerXML();
    } catch (const EQzException &e) {
        return e.Message();
    }
    return QStringLiteral("<sem erro>");
}

Currency cur(const char *s) { return Currency::FromString(QString::fromLatin1(s)); }

TEST(NFeR, ReadsAProcessedNfceGroupByGroup)
{
    TNFe nfe;
    // Reads the wrapped form, so the protocol is covered together with the document. The count
    // assertions further down use ASSERT, to stop before GETITEM is asked for an entry that was
    // not read.
    ler(nfe, comProtocolo(nfe400()));

    EXPECT_EQ(nfe.infNFe->ID, QString::fromLatin1(kId));
    EXPECT_DOUBLE_EQ(nfe.infNFe->Versao, 4.0);
    const TIde *ide = nfe.Ide;
    EXPECT_EQ(ide->cUF, 35);
    // Leading zeros are dropped: 00000042 becomes 42.
    EXPECT_EQ(ide->cNF, 42);
    EXPECT_EQ(ide->natOp, QStringLiteral("VENDA & TROCA"));
    EXPECT_EQ(ide->modelo, 65);
    EXPECT_EQ(ide->nNF, 42);
    // The text says 10:20:30-03:00 and the expected value is 10:20:30: the clock time is kept as
    // written and the offset is not applied.
    EXPECT_EQ(ide->dEmi, EncodeDateTime(QDate(2024, 1, 15), QTime(10, 20, 30)));
    EXPECT_EQ(ide->tpNF, TNSAIDA);
    EXPECT_EQ(ide->tpImp, tiNFCe);
    EXPECT_EQ(ide->tpAmb, taHomologacao);
    EXPECT_EQ(ide->indFinal, CFCONSUMIDORFINAL);
    EXPECT_EQ(ide->verProc, QStringLiteral("Quenza 1.0"));

    ASSERT_EQ(ide->NFref->Count(), 2);
    EXPECT_EQ(ide->NFref->GETITEM(0)->refNFe, QStringLiteral("35240112345678000195550010000000011000000010"));
    // The model arrives as 01 and is stored as the number 1.
    EXPECT_EQ(ide->NFref->GETITEM(1)->RefNF->modelo, 1);
    EXPECT_EQ(ide->NFref->GETITEM(1)->RefNF->AAMM, QStringLiteral("2312"));
    EXPECT_EQ(ide->NFref->GETITEM(1)->RefNF->nNF, 77);

    EXPECT_EQ(nfe.Emit->CNPJCPF, QStringLiteral("12345678000195"));
    EXPECT_EQ(nfe.Emit->CRT, CRTSIMPLESNACIONAL);
    EXPECT_EQ(nfe.Emit->EnderEmit->xMun, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(nfe.Emit->EnderEmit->CEP, 1001000);
    EXPECT_EQ(nfe.Emit->EnderEmit->cPais, 1058); // absent: Brazil
    EXPECT_EQ(nfe.Emit->EnderEmit->xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(nfe.Dest->indIEDest, INNAOCONTRIBUINTE); // no dest group

    ASSERT_EQ(nfe.autXML->Count(), 2);
    // A CPF and a CNPJ end up in the same field; the length tells them apart.
    EXPECT_EQ(nfe.autXML->GETITEM(0)->CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(nfe.autXML->GETITEM(1)->CNPJCPF, QStringLiteral("11222333000181"));

    // Items keep the numbers of the text, in text order.
    ASSERT_EQ(nfe.Det->Count(), 3);
    EXPECT_EQ(nfe.Det->GETITEM(0)->Prod->nItem, 1);
    EXPECT_EQ(nfe.Det->GETITEM(1)->Prod->nItem, 2);
    EXPECT_EQ(nfe.Det->GETITEM(2)->Prod->nItem, 5);
    const TDetCollectionItem *d1 = nfe.Det->GETITEM(0);
    EXPECT_EQ(d1->Prod->cProd, QStringLiteral("001"));
    EXPECT_EQ(d1->Prod->CFOP, QStringLiteral("5102"));
    // Currency compares by value, so 2.0000 in the text equals a Currency built from the integer
    // 2.
    EXPECT_EQ(d1->Prod->qCom, Currency(2));
    // The unit price is a double and not a Currency, as the text carries ten decimals for it.
    EXPECT_DOUBLE_EQ(d1->Prod->vUnCom, 3.5);
    EXPECT_EQ(d1->Prod->vProd, Currency(7));
    EXPECT_EQ(d1->Prod->indTot, ITSOMATOTALNFE);
    EXPECT_EQ(d1->infAdProd, QStringLiteral("LOTE <A>"));
    ASSERT_EQ(d1->Prod->rastro->Count(), 1);
    EXPECT_EQ(d1->Prod->rastro->GETITEM(0)->dVal, EncodeDate(2024, 12, 1));
    EXPECT_EQ(d1->Imposto->vTotTrib, cur("1.23"));
    EXPECT_EQ(d1->Imposto->ICMS->CSOSN, CSOSN102);
    EXPECT_EQ(d1->Imposto->PIS->CST, PIS99);
    EXPECT_EQ(d1->Imposto->PIS->pPIS, cur("0.65"));
    EXPECT_EQ(d1->Imposto->COFINS->CST, COF07);

    const TICMS *i2 = nfe.Det->GETITEM(1)->Imposto->ICMS;
    // The enclosing group takes part in choosing the constant: CST 10 inside ICMSPart gives
    // CSTPART10, and CST 60 inside ICMSST below gives CSTREP60.
    EXPECT_EQ(i2->CST, CSTPART10);
    EXPECT_EQ(i2->modBC, DBIVALOROPERACAO);
    EXPECT_EQ(i2->pICMS, Currency(18));
    EXPECT_EQ(i2->pBCOp, Currency(100));
    EXPECT_EQ(i2->UFST, QStringLiteral("RJ"));

    const TDetCollectionItem *d3 = nfe.Det->GETITEM(2);
    EXPECT_EQ(d3->Imposto->ICMS->CST, CSTREP60);
    EXPECT_EQ(d3->Imposto->ICMS->orig, OEESTRANGEIRAADQUIRIDABRASIL);
    EXPECT_EQ(d3->Imposto->IPI->CST, IPI50);
    EXPECT_EQ(d3->Imposto->IPI->vIPI, cur("0.20"));
    EXPECT_EQ(d3->Imposto->IPI->cEnq, QStringLiteral("999"));
    // In the text impostoDevol stands beside imposto, and its two values land on the item itself,
    // not on Imposto.
    EXPECT_EQ(d3->pDevol, Currency(50));
    EXPECT_EQ(d3->vIPIDevol, cur("0.10"));

    EXPECT_EQ(nfe.Total->ICMSTot->vNF, cur("11.50"));
    EXPECT_EQ(nfe.Total->ICMSTot->vDesc, cur("0.50"));
    EXPECT_EQ(nfe.Transp->modFrete, MFSEMFRETE);
    ASSERT_EQ(nfe.Transp->Vol->Count(), 1);
    EXPECT_EQ(nfe.Transp->Vol->GETITEM(0)->pesoL, cur("1.5"));
    ASSERT_EQ(nfe.Transp->Vol->GETITEM(0)->Lacres->Count(), 2);
    EXPECT_EQ(nfe.Transp->Vol->GETITEM(0)->Lacres->GETITEM(1)->nLacre, QStringLiteral("A2"));

    ASSERT_EQ(nfe.pag->Count(), 2);
    EXPECT_EQ(nfe.pag->vTroco, cur("0.50"));
    EXPECT_EQ(nfe.pag->GETITEM(0)->indPag, IPVISTA);
    EXPECT_EQ(nfe.pag->GETITEM(0)->vPag, Currency(10));
    EXPECT_EQ(nfe.pag->GETITEM(1)->tPag, FPCARTAOCREDITO);
    EXPECT_EQ(nfe.pag->GETITEM(1)->tpIntegra, TIPAGNAOINTEGRADO);
    // The card data is nested in card in the text but is flattened into the payment entry.
    EXPECT_EQ(nfe.pag->GETITEM(1)->CNPJ, QStringLiteral("01027058000191"));
    EXPECT_EQ(nfe.pag->GETITEM(1)->cAut, QStringLiteral("ABC123"));

    EXPECT_EQ(nfe.InfAdic->infCpl, QStringLiteral("OBRIGADO"));
    ASSERT_EQ(nfe.InfAdic->obsCont->Count(), 1);
    // xCampo comes from an attribute and xTexto from a child element, so the two take different
    // paths through the reader.
    EXPECT_EQ(nfe.InfAdic->obsCont->GETITEM(0)->xCampo, QStringLiteral("MESA"));
    EXPECT_EQ(nfe.InfAdic->obsCont->GETITEM(0)->xTexto, QStringLiteral("12"));
    EXPECT_EQ(nfe.infRespTec->xContato, QStringLiteral("FULANO"));

    // The CDATA wrapper is removed and the content kept verbatim, including the bars.
    EXPECT_EQ(nfe.infNFeSupl->qrCode, QStringLiteral("https://qr.example/q?p=3524|2|2|1|ABC"));
    EXPECT_EQ(nfe.infNFeSupl->urlChave, QStringLiteral("https://qr.example/consulta"));
    // The URI keeps its leading #, unlike the ID.
    EXPECT_EQ(nfe.Signature->URI, QStringLiteral("#") + QString::fromLatin1(kId));
    EXPECT_EQ(nfe.Signature->DigestValue, QStringLiteral("ZGlnZXN0"));
    EXPECT_EQ(nfe.Signature->SignatureValue, QStringLiteral("c2ln"));
    // Digest, signature value and certificate stay as Base64 text; nothing is decoded on reading.
    EXPECT_EQ(nfe.Signature->X509Certificate, QStringLiteral("Y2VydA=="));

    EXPECT_EQ(nfe.procNFe->nProt, QStringLiteral("135240000000001"));
    // The protocol values come from infProt. A separate tpAmb exists there, which is why the
    // environment is checked a second time.
    EXPECT_EQ(nfe.procNFe->cStat, 100);
    EXPECT_EQ(nfe.procNFe->tpAmb, taHomologacao);
    EXPECT_EQ(nfe.procNFe->dhRecbto, EncodeDateTime(QDate(2024, 1, 15), QTime(10, 21, 0)));
}

// Compares the two forms with each other rather than with literals, so it leans on the test above
// for the correctness of the values.
TEST(NFeR, TheNFeElementAloneReadsTheSameGroupsWithoutProtocol)
{
    TNFe a, b;
    ler(a, comProtocolo(nfe400()));
    ler(b, nfe400());
    EXPECT_EQ(b.infNFe->ID, a.infNFe->ID);
    EXPECT_EQ(b.Det->Count(), a.Det->Count());
    EXPECT_EQ(b.Total->ICMSTot->vNF, a.Total->ICMSTot->vNF);
    EXPECT_EQ(b.pag->Count(), a.pag->Count());
    // Without a protocol the fields keep what a new TNFe holds, an empty number and status 0, and
    // that is how the two forms can be told apart after reading.
    EXPECT_TRUE(b.procNFe->nProt.isEmpty());
    EXPECT_EQ(b.procNFe->cStat, 0);
}

TEST(NFeR, RepeatedGroupsAreEmptiedAndAbsentGroupsKeepTheirValues)
{
    TNFe nfe;
    // Stale content placed before reading. If the lists were appended to, Det would end with 4
    // entries and pag with 3. The sample has no compra group, so xPed must survive; an object used
    // for a second read therefore carries over whatever the new text does not mention.
    nfe.Det->New()->Prod->cProd = QStringLiteral("OLD");
    nfe.pag->New();
    nfe.compra->xPed = QStringLiteral("kept");
    ler(nfe, nfe400());
    EXPECT_EQ(nfe.Det->Count(), 3);
    EXPECT_EQ(nfe.Det->GETITEM(0)->Prod->cProd, QStringLiteral("001"));
    EXPECT_EQ(nfe.pag->Count(), 2);
    EXPECT_EQ(nfe.compra->xPed, QStringLiteral("kept"));
}

// Version-dependent reading: 2.00 dates and exit time, payments below 4.00.
TEST(NFeR, OlderLayoutsReadTheirOwnFields)
{
    // Only the version and the date fields are changed, so the text still holds 4.00 groups such
    // as pag. The reader has to choose by version and not by what it finds.
    QString v200 = nfe400();
    v200.replace(QStringLiteral("versao=\"4.00\""), QStringLiteral("versao=\"2.00\""));
    v200.replace(QStringLiteral("<dhEmi>2024-01-15T10:20:30-03:00</dhEmi>"),
                 QStringLiteral("<dEmi>2024-01-15</dEmi><dSaiEnt>2024-01-16</dSaiEnt><hSaiEnt>08:30:00</hSaiEnt>"));
    TNFe n2;
    // These two values are seeded to differ from the text, which has two payments and indFinal 1.
    // Finding them unchanged proves that the fields were skipped and not merely read as equal.
    n2.pag->New()->cAut = QStringLiteral("untouched");
    n2.Ide->indFinal = CFNAO;
    ler(n2, v200);
    EXPECT_EQ(n2.Ide->dEmi, EncodeDate(2024, 1, 15));
    EXPECT_EQ(n2.Ide->dSaiEnt, EncodeDate(2024, 1, 16));
    // The exit time is a field of its own in this layout and is not merged into dSaiEnt.
    EXPECT_EQ(n2.Ide->hSaiEnt, EncodeTime(8, 30, 0));
    EXPECT_EQ(n2.Ide->indFinal, CFNAO); // a 3.00 field, not read
    ASSERT_EQ(n2.pag->Count(), 1);
    EXPECT_EQ(n2.pag->GETITEM(0)->cAut, QStringLiteral("untouched"));

    QString v310 = nfe400();
    v310.replace(QStringLiteral("versao=\"4.00\""), QStringLiteral("versao=\"3.10\""));
    const qsizetype a = v310.indexOf(QStringLiteral("<pag>"));
    // 6 is the length of the closing tag, so b points just past it and the whole pag group is cut
    // out.
    const qsizetype b = v310.indexOf(QStringLiteral("</pag>")) + 6;
    // In 3.10 the pag element itself repeats, once per payment, where 4.00 has one pag with
    // several detPag inside.
    v310.replace(a, b - a,
                 QStringLiteral("<pag><tPag>01</tPag><vPag>5.00</vPag></pag>"
                                "<pag><tPag>04</tPag><vPag>6.00</vPag><card><CNPJ>1</CNPJ></card></pag>"));
    TNFe n3;
    ler(n3, v310);
    ASSERT_EQ(n3.pag->Count(), 2);
    EXPECT_EQ(n3.pag->GETITEM(0)->vPag, Currency(5));
    EXPECT_EQ(n3.pag->GETITEM(1)->tPag, FPCARTAODEBITO);
    // A CNPJ of a single digit is stored as it stands: reading does not check the length.
    EXPECT_EQ(n3.pag->GETITEM(1)->CNPJ, QStringLiteral("1"));
    EXPECT_TRUE(n3.pag->vTroco.IsZero());
}

TEST(NFeR, SingleQuotedAttributes)
{
    QString texto = comProtocolo(nfe400());
    // Double quotes occur in the sample only as attribute delimiters, so replacing every one
    // yields the same document in the other quoting style.
    texto.replace(QLatin1Char('"'), QLatin1Char('\''));
    TNFe nfe;
    ler(nfe, texto);
    EXPECT_EQ(nfe.infNFe->ID, QString::fromLatin1(kId));
    ASSERT_EQ(nfe.Det->Count(), 3);
    EXPECT_EQ(nfe.Det->GETITEM(2)->Prod->nItem, 5);
    EXPECT_EQ(nfe.InfAdic->obsCont->GETITEM(0)->xCampo, QStringLiteral("MESA"));
}

// One row of accepted but unusual input: the fragment de is replaced by para and confere inspects
// the result. GoogleTest uses nome as part of the test name, so it must be unique and consist of
// letters and digits.
struct Peculiaridade {
    const char *nome;
    const char *de;
    const char *para;
    std::function<void(const TNFe &)> confere;
};

class NFeRQuirks : public ::testing::TestWithParam<Peculiaridade> {};

TEST_P(NFeRQuirks, Reads)
{
    const Peculiaridade &p = GetParam();
    QString texto = nfe400();
    const QString de = QString::fromUtf8(p.de);
    // Guards against a row whose fragment is no longer in the sample; without it the unchanged
    // text would be read and the row might pass for nothing.
    ASSERT_TRUE(texto.contains(de)) << p.de;
    // Every occurrence is replaced. The line break row thus removes both breaks, and the row for
    // dest puts the same group before each of the two autXML entries.
    texto.replace(de, QString::fromUtf8(p.para));
    TNFe nfe;
    ler(nfe, texto);
    p.confere(nfe);
}

// Numbers in elements are read leniently. A comma is the decimal sign and a point before it groups
// thousands, so 1.234,56 is 1234.56; abc gives zero; -42 in nNF gives 42. Some cases have a fixed
// result instead: a cNF of zeros becomes -2 and an unreadable model of a paper note becomes 55.
// Two rows rename an opening tag and leave its closing tag alone, and reading must still succeed:
// without total no items are found, and without IPITrib the CST of 50 is passed over and IPI03
// results.
INSTANTIATE_TEST_SUITE_P(
    Tabela, NFeRQuirks,
    ::testing::Values(
        Peculiaridade{"CommaDecimal", "<vNF>11.50</vNF>", "<vNF>11,5</vNF>",
                      [](const TNFe &n) { EXPECT_EQ(n.Total->ICMSTot->vNF, cur("11.5")); }},
        Peculiaridade{"GroupedDecimal", "<vNF>11.50</vNF>", "<vNF>1.234,56</vNF>",
                      [](const TNFe &n) { EXPECT_EQ(n.Total->ICMSTot->vNF, cur("1234.56")); }},
        Peculiaridade{"NegativeDecimal", "<vDesc>0.50</vDesc>", "<vDesc>-0.50</vDesc>",
                      [](const TNFe &n) { EXPECT_EQ(n.Total->ICMSTot->vDesc, cur("-0.5")); }},
        Peculiaridade{"BadDecimalIsZero", "<vNF>11.50</vNF>", "<vNF>abc</vNF>",
                      [](const TNFe &n) { EXPECT_TRUE(n.Total->ICMSTot->vNF.IsZero()); }},
        Peculiaridade{"IntegerDropsSign", "<nNF>42</nNF>", "<nNF>-42</nNF>",
                      [](const TNFe &n) { EXPECT_EQ(n.Ide->nNF, 42); }},
        Peculiaridade{"ZeroNumericCode", "<cNF>00000042</cNF>", "<cNF>00000000</cNF>",
                      [](const TNFe &n) { EXPECT_EQ(n.Ide->cNF, -2); }},
        Peculiaridade{"PaperNoteModelNotANumber", "<mod>01</mod><serie>2</serie>", "<mod>X</mod><serie>2</serie>",
                      [](const TNFe &n) { EXPECT_EQ(n.Ide->NFref->GETITEM(1)->RefNF->modelo, 55); }},
        Peculiaridade{"QrCodeWithoutCdata", "<![CDATA[https://qr.example/q?p=3524|2|2|1|ABC]]>",
                      "https://qr.example/q?p=3524|2|2|1|ABC",
                      [](const TNFe &n) {
                          // The same value as in the CDATA form, so the wrapper is optional.
                          EXPECT_EQ(n.infNFeSupl->qrCode, QStringLiteral("https://qr.example/q?p=3524|2|2|1|ABC"));
                      }},
        Peculiaridade{"NoTotalMeansNoItems", "<total>", "<sum>",
                      [](const TNFe &n) { EXPECT_EQ(n.Det->Count(), 0); }},
        Peculiaridade{"LineBreaksBetweenItems", "</det>\r\n<det", "</det><det",
                      [](const TNFe &n) { EXPECT_EQ(n.Det->Count(), 3); }},
        Peculiaridade{"DestReadWhenPresent", "<autXML>",
                      "<dest><CPF>12345678909</CPF><xNome>ANA</xNome><indIEDest>9</indIEDest>"
                      "<enderDest><xLgr>R</xLgr><cPais>1600</cPais><xPais>CHINA</xPais></enderDest></dest><autXML>",
                      [](const TNFe &n) {
                          EXPECT_EQ(n.Dest->CNPJCPF, QStringLiteral("12345678909"));
                          EXPECT_EQ(n.Dest->indIEDest, INNAOCONTRIBUINTE);
                          // The country in the text wins over the defaults of 1058 and BRASIL that
                          // apply when it is absent.
                          EXPECT_EQ(n.Dest->EnderDest->cPais, 1600);
                          EXPECT_EQ(n.Dest->EnderDest->xPais, QStringLiteral("CHINA"));
                      }},
        Peculiaridade{"FuelMixOfNaturalGas", "<vProd>1.00</vProd></prod>",
                      "<vProd>1.00</vProd><comb><cProdANP>210203001</cProdANP><pMixGN>12.34</pMixGN>"
                      "<UFCons>SP</UFCons></comb></prod>",
                      [](const TNFe &n) {
                          // Index 1, because the replaced fragment with vProd 1.00 belongs to the
                          // second item.
                          const TComb *c = n.Det->GETITEM(1)->Prod->comb;
                          EXPECT_EQ(c->cProdANP, 210203001);
                          EXPECT_EQ(c->pMixGN, cur("12.34"));
                          EXPECT_EQ(c->UFCons, QStringLiteral("SP"));
                          // The text has no ICMSCons group; the state given as UFCons in comb is
                          // expected in both places.
                          EXPECT_EQ(c->ICMSCons->UFcons, QStringLiteral("SP"));
                      }},
        Peculiaridade{"IcmsStWith41", "<CST>60</CST>", "<CST>41</CST>",
                      [](const TNFe &n) { EXPECT_EQ(n.Det->GETITEM(2)->Imposto->ICMS->CST, CSTREP41); }},
        Peculiaridade{"IpiWithoutSubgroupOnExit", "<IPITrib><CST>50</CST>", "<X><CST>50</CST>",
                      [](const TNFe &n) { EXPECT_EQ(n.Det->GETITEM(2)->Imposto->IPI->CST, IPI03); }}),
    [](const ::testing::TestParamInfo<Peculiaridade> &i) { return std::string(i.param.nome); });

// Refused texts: each raises the reader's error; none crashes or reads on.
struct Recusa {
    const char *nome;
    // A function, so the text is built when the test runs. It is called twice for one check and
    // must return the same text each time.
    std::function<QString()> texto;
    // A part of the message is enough; it is matched with contains, as UTF-8.
    const char *mensagem;
};

class NFeRRefuses : public ::testing::TestWithParam<Recusa> {};

TEST_P(NFeRRefuses, WithAClearMessage)
{
    const Recusa &r = GetParam();
    // Contains is used because the full message may carry more detail. The second reading only
    // supplies the actual message for the failure output.
    EXPECT_TRUE(mensagemDe(r.texto()).contains(QString::fromUtf8(r.mensagem))) << mensagemDe(r.texto()).toStdString();
}

// Does not check that de was found. If it is missing, the sample comes back unchanged and reads
// without error, and the refusal test then fails on the marker from mensagemDe.
QString trocado(const char *de, const char *para)
{
    QString t = nfe400();
    t.replace(QString::fromUtf8(de), QString::fromUtf8(para));
    return t;
}

// Builds nested entities, each made of ten references to the one before. Fully expanded, lol9
// would be 10 to the 9th copies of lol, about three billion characters, so a reader that expanded
// it would exhaust memory or time.
QString risadas()
{
    QString dtd = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY lol \"lol\">");
    // Level 1 refers to the plain lol entity, hence the empty suffix; level 2 refers to lol1, and
    // so on up to lol9.
    for (int i = 1; i <= 9; ++i)
        dtd += QStringLiteral("<!ENTITY lol%1 \"&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;\">")
                   .arg(i)
                   .arg(i == 1 ? QString() : QString::number(i - 1));
    QString t = nfe400();
    // The reference has to stand in a field that is read, here the issuer's name, or the
    // declarations would have no effect even in an expanding parser.
    t.replace(QStringLiteral("LOJA EXEMPLO LTDA"), QStringLiteral("&lol9;"));
    return dtd + QStringLiteral("]>") + t;
}

// Attributes and dates are strict where elements are lenient: an nItem of 2a or a month of 1X is
// an error, while a bad decimal in the table above becomes zero. Truncated texts name the
// outermost group left open, NFe or nfeProc. The cut inside the items falls 5 characters after the
// opening det tag, in the middle of the prod tag, and left(30) ends right after Id=. A root
// without namespace is accepted, as the sample shows, but a foreign namespace or an undeclared
// prefix is refused.
INSTANTIATE_TEST_SUITE_P(
    Tabela, NFeRRefuses,
    ::testing::Values(
        Recusa{"Empty", [] { return QString(); }, "Não encontrei o atributo: Id"},
        Recusa{"IdWithoutDigits", [] { return trocado(kId, "NFe"); }, "Não encontrei o atributo: Id"},
        Recusa{"NoVersion", [] { return trocado("versao=\"4.00\"", "versao=\"x\""); }, "Não encontrei o atributo: versao"},
        Recusa{"ItemNumberNotANumber", [] { return trocado("<det nItem=\"2\">", "<det nItem=\"2a\">"); },
               "não é um valor inteiro válido"},
        Recusa{"MalformedDate", [] { return trocado("2024-12-01", "2024-1X-01"); }, "conteúdo inválido"},
        Recusa{"BillionLaughs", risadas, "DOCTYPE"},
        Recusa{"ExternalEntity",
               [] {
                   // The entity names a local file. The expected message is about the DOCTYPE, so
                   // the refusal comes from the declaration and does not depend on whether the
                   // file exists.
                   return QStringLiteral("<!DOCTYPE NFe [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>")
                          + trocado("LOJA EXEMPLO LTDA", "&xxe;");
               },
               "DOCTYPE"},
        Recusa{"TruncatedInsideItems", [] { const QString t = nfe400(); return t.left(t.indexOf(QStringLiteral("<det nItem=\"2\">")) + 20); },
               "Documento incompleto"},
        Recusa{"TruncatedInsideSignature", [] { const QString t = nfe400(); return t.left(t.indexOf(QStringLiteral("<SignatureValue>"))); },
               "Documento incompleto: fim do grupo NFe"},
        Recusa{"TruncatedInsideProtocol",
               [] { const QString t = comProtocolo(nfe400()); return t.left(t.indexOf(QStringLiteral("<nProt>"))); },
               "Documento incompleto: fim do grupo nfeProc"},
        Recusa{"TruncatedBeforeId", [] { return nfe400().left(30); }, "Não encontrei o atributo: Id"},
        Recusa{"NulCharacter",
               [] {
                   QString t = nfe400();
                   // The null character is joined in as a QChar, since inside a C string passed to
                   // trocado it would end the text early.
                   t.replace(QStringLiteral("LOJA EXEMPLO"), QStringLiteral("LOJA") + QChar(0) + QStringLiteral("EXEMPLO"));
                   return t;
               },
               "caractere nulo"},
        Recusa{"UndecodedBytes", [] { return trocado("LOJA EXEMPLO", "LOJA \uFFFD EXEMPLO"); }, "UTF-8 válido"},
        Recusa{"LoneSurrogate",
               [] {
                   QString t = nfe400();
                   // D800 is the first half of a surrogate pair and an ordinary letter follows it,
                   // so the string has no valid UTF-8 form. The row above uses U+FFFD, the mark a
                   // decoder leaves for bytes it could not read, and expects the same message.
                   t.replace(QStringLiteral("LOJA EXEMPLO"), QStringLiteral("LOJA ") + QChar(0xD800) + QStringLiteral("EXEMPLO"));
                   return t;
               },
               "UTF-8 válido"},
        Recusa{"OtherNamespace",
               [] { return QStringLiteral("<NFe xmlns=\"http://example.com/outra\">") + nfe400().mid(nfe400().indexOf(QStringLiteral("<infNFe"))); },
               "namespace da NF-e"},
        Recusa{"PrefixedRootOfNoNamespace",
               [] { return QStringLiteral("<x:NFe>") + nfe400().mid(nfe400().indexOf(QStringLiteral("<infNFe"))); },
               "namespace da NF-e"}),
    [](const ::testing::TestParamInfo<Recusa> &i) { return std::string(i.param.nome); });

} // namespace
