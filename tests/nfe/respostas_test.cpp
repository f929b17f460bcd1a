// Readers of the tax authority's answers, fed with hand-written answers.
#include <QDateTime>
#include <gtest/gtest.h>

#include "nfe/comum/datetime.h"
#include "nfe/xml/leitor.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/mensagens/retconscad.h"
#include "nfe/mensagens/retconsrecidfe.h"
#include "nfe/mensagens/retconssitnfe.h"
#include "nfe/mensagens/retconsstatserv.h"
#include "nfe/mensagens/retenvnfe.h"
#include "nfe/mensagens/retinutnfe.h"
#include "xsdvalidacao.h"

namespace {

const QString CHAVE1 = QStringLiteral("35240511222333000181650010000000101123456780");
const QString CHAVE2 = QStringLiteral("35240511222333000181650010000000111123456781");
const QString CHAVE3 = QStringLiteral("35240511222333000181650010000000121123456782");

// Lets the tests state expected moments as a calendar date and time instead of a raw TDateTime
// value.
QDateTime DH(TDateTime v) { return DateTimeToQDateTime(v); }

// The multi-argument arg() replaces all markers in one pass, so %2 fills both the Id and nProt,
// and a percent sign inside a value is not taken for a marker. That form takes strings, hence
// QString::number. The reason text goes in unescaped, so callers must pass text that is already
// valid XML.
QString Prot(const QString &chave, const QString &nProt, int cStat, const QString &motivo)
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%2\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2024-05-06T10:11:12-03:00</dhRecbto><nProt>%2</nProt>"
                          "<digVal>q1w2e3r4t5y6u7i8o9p0a1s2d3E=</digVal><cStat>%3</cStat><xMotivo>%4</xMotivo></infProt></protNFe>")
        .arg(chave, nProt, QString::number(cStat), motivo);
}

// cStat here is the status of the whole batch; each protocol inside prots carries its own. The two
// are independent, which lets a test combine a rejected batch with protocols that are present.
QString RetConsReci(int cStat, const QString &motivo, const QString &prots)
{
    return QStringLiteral("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL009</verAplic><nRec>351000123456789</nRec><cStat>%1</cStat>"
                          "<xMotivo>%2</xMotivo><cUF>35</cUF><dhRecbto>2024-05-06T10:11:12-03:00</dhRecbto>%3</retConsReciNFe>")
        .arg(QString::number(cStat), motivo, prots);
}

// The root date is 2024-05-07, one day later than the date in Prot(), so a test can tell which
// dhRecbto was read. The key is fixed to CHAVE1, and resto follows it as the last content of the
// root.
QString RetConsSit(int cStat, const QString &motivo, const QString &resto)
{
    return QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL009</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>"
                          "<dhRecbto>2024-05-07T08:00:01-03:00</dhRecbto><chNFe>%3</chNFe>%4</retConsSitNFe>")
        .arg(QString::number(cStat), motivo, CHAVE1, resto);
}

} // namespace

// Protocols are collected for batch status 104 alone among the four tried here. The header fields
// must be read in each case, and LERXML() returns true even for a rejected batch, so callers have
// to look at cStat to learn the outcome.
TEST(TRetConsReciDFe, ProtocolosSoQuandoOLoteFoiProcessado)
{
    // The middle element is empty on purpose: it must still count as an item, so positions in the
    // list match those in the answer.
    const QString tres = Prot(CHAVE1, QStringLiteral("135240000000001"), 100, QStringLiteral("Autorizado o uso da NF-e"))
                         + QStringLiteral("<protNFe versao=\"4.00\"></protNFe>")
                         + Prot(CHAVE3, QStringLiteral("135240000000003"), 539, QStringLiteral("Rejeição: Duplicidade de NF-e"));
    // The 215 row holds the same three protocols as the 104 row but expects 0 items, which proves
    // that the status decides and not the mere absence of protNFe.
    const struct {
        const char *nome;
        QString xml;
        int itens;
    } casos[] = {
        {"recebido", RetConsReci(103, QStringLiteral("Lote recebido com sucesso"), QString()), 0},
        {"em processamento", RetConsReci(105, QStringLiteral("Lote em processamento"), QString()), 0},
        {"rejeitado com protocolo presente", RetConsReci(215, QStringLiteral("Rejeição: Falha no schema XML"), tres), 0},
        {"processado", RetConsReci(104, QStringLiteral("Lote processado"), tres), 3},
    };
    for (const auto &c : casos) {
        TRetConsReciDFe r(QStringLiteral("NFe"));
        r.Leitor->Arquivo = c.xml;
        EXPECT_TRUE(r.LERXML()) << c.nome;
        EXPECT_EQ(r.ProtDFe.Count(), c.itens) << c.nome;
        EXPECT_EQ(r.nRec, QStringLiteral("351000123456789")) << c.nome;
        EXPECT_EQ(r.versao, QStringLiteral("4.00")) << c.nome;
        EXPECT_EQ(r.tpAmb, taHomologacao) << c.nome;
    }
    // An empty list joins to "", so when validation fails the test output shows the schema
    // messages themselves.
    EXPECT_EQ(xsdteste::Validar(casos[1].xml, QStringLiteral("retConsReciNFe_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(), "");

    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.Leitor->Arquivo = casos[3].xml;
    ASSERT_TRUE(r.LERXML());
    // Fatal, because the items fetched below are dereferenced without a null check.
    ASSERT_EQ(r.ProtDFe.Count(), 3);
    const TProtDFeCollectionItem *p1 = r.ProtDFe.GETITEM(0);
    EXPECT_EQ(p1->chDFe, CHAVE1);
    EXPECT_EQ(p1->cStat, 100);
    EXPECT_EQ(p1->nProt, QStringLiteral("135240000000001"));
    EXPECT_EQ(p1->Id, QStringLiteral("ID135240000000001"));
    EXPECT_EQ(p1->digVal, QStringLiteral("q1w2e3r4t5y6u7i8o9p0a1s2d3E="));
    EXPECT_EQ(DH(p1->dhRecbto), QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12))); // offset not applied
    // XMLprotDFe holds the element's source text including its own tags, so it can be stored or
    // embedded later without being rebuilt.
    EXPECT_TRUE(p1->XMLprotDFe.startsWith(QStringLiteral("<protNFe")) && p1->XMLprotDFe.endsWith(QStringLiteral("</protNFe>")));
    EXPECT_TRUE(p1->XMLprotDFe.contains(CHAVE1));
    const TProtDFeCollectionItem *p2 = r.ProtDFe.GETITEM(1);
    EXPECT_EQ(p2->XMLprotDFe, QStringLiteral("<protNFe versao=\"4.00\"></protNFe>"));
    // The empty element leaves default values; nothing from the item before it, such as status 100
    // or CHAVE1, may carry over.
    EXPECT_EQ(p2->cStat, 0);
    EXPECT_TRUE(p2->chDFe.isEmpty());
    const TProtDFeCollectionItem *p3 = r.ProtDFe.GETITEM(2);
    EXPECT_EQ(p3->chDFe, CHAVE3);
    EXPECT_EQ(p3->cStat, 539);
    EXPECT_EQ(p3->xMotivo, QStringLiteral("Rejeição: Duplicidade de NF-e"));
    // Guards the cutting of the text: a slice that began at the first protNFe instead of the third
    // would contain CHAVE1.
    EXPECT_FALSE(p3->XMLprotDFe.contains(CHAVE1));
}

TEST(TRetConsSitNFe, ProtocoloECancelamentoConformeOCodigo)
{
    const QString prot = Prot(CHAVE1, QStringLiteral("135240000000001"), 100, QStringLiteral("Autorizado o uso da NF-e"));
    // Number and time differ from those in the protocol (…099 against …001, 11:00:00 against
    // 10:11:12), so values read from the wrong group would be noticed.
    const QString canc = QStringLiteral(
        "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009</verAplic><cStat>101</cStat>"
        "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>%1</chNFe>"
        "<dhRecbto>2024-05-06T11:00:00-03:00</dhRecbto><nProt>135240000000099</nProt></infCanc></retCancNFe>").arg(CHAVE1);
    // Statuses 100, 101 and 301 let protNFe be read; 217 does not, although the element is there.
    // The cancellation is read with 101 but ignored with 100, even when the same infCanc is
    // present. A cStatCanc of 0 stands for a cancellation that was not read.
    const struct {
        const char *nome;
        QString xml;
        QString nProt;      // of protNFe; empty when it is not read
        int cStatCanc;
    } casos[] = {
        {"autorizado", RetConsSit(100, QStringLiteral("Autorizado o uso da NF-e"), prot), QStringLiteral("135240000000001"), 0},
        {"cancelado", RetConsSit(101, QStringLiteral("Cancelamento de NF-e homologado"), prot + canc),
         QStringLiteral("135240000000001"), 101},
        {"autorizado com infCanc ignorado", RetConsSit(100, QStringLiteral("Autorizado o uso da NF-e"), prot + canc),
         QStringLiteral("135240000000001"), 0},
        {"rejeicao com protocolo presente", RetConsSit(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"), prot),
         QString(), 0},
        {"denegado", RetConsSit(301, QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente"), prot),
         QStringLiteral("135240000000001"), 0},
    };
    for (const auto &c : casos) {
        TRetConsSitNFe r;
        r.Leitor->Arquivo = c.xml;
        EXPECT_TRUE(r.LERXML()) << c.nome;
        EXPECT_EQ(r.chNFe, CHAVE1) << c.nome;
        EXPECT_EQ(r.cUF, 35) << c.nome;
        // protNFe is dereferenced for the 217 row too, so the object has to exist even when no
        // protocol was read; its nProt is then empty.
        EXPECT_EQ(r.protNFe->nProt, c.nProt) << c.nome;
        // The raw text and the parsed fields must agree: both filled or both empty.
        EXPECT_EQ(r.XMLprotNFe.isEmpty(), c.nProt.isEmpty()) << c.nome;
        EXPECT_EQ(r.retCancNFe.cStat, c.cStatCanc) << c.nome;
    }
    EXPECT_EQ(xsdteste::Validar(casos[0].xml, QStringLiteral("retConsSitNFe_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(), "");

    TRetConsSitNFe r;
    r.Leitor->Arquivo = casos[1].xml;
    ASSERT_TRUE(r.LERXML());
    EXPECT_EQ(r.protNFe->chNFe, CHAVE1);
    // The protocol keeps its own status 100 while the answer as a whole reports 101, so the two
    // cStat fields are not interchangeable.
    EXPECT_EQ(r.protNFe->cStat, 100);
    EXPECT_EQ(r.protNFe->digVal, QStringLiteral("q1w2e3r4t5y6u7i8o9p0a1s2d3E="));
    EXPECT_EQ(DH(r.protNFe->dhRecbto), QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12)));
    EXPECT_EQ(r.retCancNFe.nProt, QStringLiteral("135240000000099"));
    EXPECT_EQ(r.retCancNFe.xMotivo, QStringLiteral("Cancelamento de NF-e homologado"));
    EXPECT_EQ(DH(r.retCancNFe.dhRecbto), QDateTime(QDate(2024, 5, 6), QTime(11, 0, 0)));
    // The answer has three dhRecbto elements: protocol 10:11:12, cancellation 11:00:00 and root
    // 08:00:01 on the next day. Each must come from its own group.
    EXPECT_EQ(DH(r.dhRecbto), QDateTime(QDate(2024, 5, 7), QTime(8, 0, 1)));
}

TEST(TretEnvNFe, ReciboDoLote)
{
    TretEnvNFe r;
    r.Leitor->Arquivo = QStringLiteral(
        "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009</verAplic>"
        "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF><dhRecbto>2024-05-06T10:11:12-03:00</dhRecbto>"
        "<infRec><nRec>351000123456789</nRec><tMed>1</tMed></infRec></retEnviNFe>");
    // Checks the sample against the schema before reading it, so that the test does not rest on a
    // message shape the service could not send.
    EXPECT_EQ(xsdteste::Validar(r.Leitor->Arquivo, QStringLiteral("retEnviNFe_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(), "");
    ASSERT_TRUE(r.LERXML());
    EXPECT_EQ(r.tpAmb, taProducao);
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.infRec.nRec, QStringLiteral("351000123456789"));
    EXPECT_EQ(r.infRec.tMed, 1);
    // In the answer dhRecbto stands beside infRec, not inside it, yet the reader stores the value
    // in the infRec object together with nRec and tMed.
    EXPECT_EQ(DH(r.infRec.dhRecbto), QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12)));
}

TEST(TRetConsStatServ, ServicoParalisadoComPrevisaoDeRetorno)
{
    // Braces are needed: with parentheses, r(QString()) would be parsed as the declaration of a
    // function named r.
    TRetConsStatServ r{QString()};
    r.Leitor->Arquivo = QStringLiteral(
        "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<verAplic>SP_NFE_PL009</verAplic><cStat>108</cStat><xMotivo>Serviço Paralisado Momentaneamente (curto prazo)</xMotivo>"
        "<cUF>35</cUF><dhRecbto>2024-05-06T10:11:12-03:00</dhRecbto><tMed>3</tMed>"
        "<dhRetorno>2024-05-06T12:00:00-03:00</dhRetorno><xObs>Manutencao &amp; ajustes</xObs></retConsStatServ>");
    EXPECT_EQ(xsdteste::Validar(r.Leitor->Arquivo, QStringLiteral("retConsStatServ_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(), "");
    ASSERT_TRUE(r.LERXML());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.cStat, 108);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Serviço Paralisado Momentaneamente (curto prazo)"));
    EXPECT_EQ(r.tMed, 3);
    // As with the other dates, the clock time is kept as written: 12:00:00-03:00 gives 12:00:00,
    // with no conversion to UTC or local time.
    EXPECT_EQ(DH(r.dhRetorno), QDateTime(QDate(2024, 5, 6), QTime(12, 0, 0)));
    // Predefined entities are decoded on reading, so &amp; arrives as a plain ampersand.
    EXPECT_EQ(r.xObs, QStringLiteral("Manutencao & ajustes"));
}

// The answer identifies the issuer by CPF, and the value lands in the field named CNPJ. That
// happens for state code 51; for 35 the same CPF element is passed over and the field stays empty.
TEST(TRetInutNFe, DocumentoDoEmitenteConformeOEstado)
{
    // The only marker is the state code, so both runs read otherwise identical answers and a
    // difference in the result can come from cUF alone.
    const QString modelo = QStringLiteral(
        "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\"ID151240000000001\">"
        "<tpAmb>2</tpAmb><verAplic>MT_1.0</verAplic><cStat>102</cStat><xMotivo>Inutilização de número homologado</xMotivo>"
        "<cUF>%1</cUF><ano>24</ano><CPF>11144477735</CPF><mod>65</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
        "<dhRecbto>2024-05-06T10:11:12-04:00</dhRecbto><nProt>151240000000001</nProt></infInut></retInutNFe>");
    const struct {
        int cUF;
        QString doc;
    } casos[] = {{51, QStringLiteral("11144477735")}, {35, QString()}};
    for (const auto &c : casos) {
        TRetInutNFe r;
        r.Leitor->Arquivo = modelo.arg(c.cUF);
        ASSERT_TRUE(r.LERXML());
        EXPECT_EQ(r.CNPJ, c.doc) << c.cUF;
        EXPECT_EQ(r.cStat, 102);
        EXPECT_EQ(r.ano, 24);
        EXPECT_EQ(r.Modelo, 65);
        EXPECT_EQ(r.nNFIni, 10);
        EXPECT_EQ(r.nNFFin, 12);
        EXPECT_EQ(r.nProt, QStringLiteral("151240000000001"));
        // The sample has no such element; a missing field reads as empty and does not make
        // LERXML() fail.
        EXPECT_TRUE(r.xJust.isEmpty());
    }
}

// Documents that arrive without their leading zero are filled up to full length: the CNPJ
// 1222333000181 has 13 digits and becomes 01222333000181, the CPF 1144477735 has 10 and becomes
// 01144477735.
TEST(TRetConsCad, DocumentosCompletadosEUmItemAoMenos)
{
    TRetConsCad r;
    r.Leitor->Arquivo = QStringLiteral(
        "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons><verAplic>SP-CAD</verAplic>"
        "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>SP</UF><CNPJ>1222333000181</CNPJ>"
        "<dhCons>2024-05-06T10:11:12-03:00</dhCons><cUF>35</cUF>"
        "<infCad><IE>110042490114</IE><CNPJ>1222333000181</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
        "<indCredCTe>4</indCredCTe><xNome>Loja &amp; Cia</xNome><xRegApur>NORMAL</xRegApur><CNAE>4711302</CNAE>"
        "<dIniAtiv>2010-01-02</dIniAtiv><ender><xLgr>Rua A</xLgr><nro>10</nro><xBairro>Centro</xBairro><cMun>3550308</cMun>"
        "<xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>"
        "<infCad><IE>110042490115</IE><CPF>1144477735</CPF><UF>SP</UF><cSit>0</cSit></infCad></infCons></retConsCad>");
    ASSERT_TRUE(r.LERXML());
    EXPECT_EQ(r.versao, QStringLiteral("2.00"));
    EXPECT_EQ(r.CNPJ, QStringLiteral("01222333000181"));
    EXPECT_EQ(r.cStat, 111);
    EXPECT_EQ(r.IE, QStringLiteral("110042490114")); // the first IE of the group, as the reader does everywhere
    ASSERT_EQ(r.InfCad.Count(), 2);
    const TInfCadCollectionItem *a = r.InfCad.GETITEM(0);
    EXPECT_EQ(a->CNPJ, QStringLiteral("01222333000181"));
    EXPECT_EQ(a->xNome, QStringLiteral("Loja & Cia"));
    EXPECT_EQ(a->CNAE, 4711302);
    EXPECT_EQ(a->cMun, 3550308);
    // Unlike CNPJ and CPF, the postal code is a number, so it is not filled up; whoever prints it
    // must restore the leading zero.
    EXPECT_EQ(a->CEP, 1001000);
    EXPECT_EQ(a->xMun, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(DateTimeToQDate(a->dIniAtiv), QDate(2010, 1, 2));
    // A date missing from the answer reads as 0, so test for 0 before formatting it.
    EXPECT_EQ(a->dBaixa, 0);
    const TInfCadCollectionItem *b = r.InfCad.GETITEM(1);
    EXPECT_EQ(b->CPF, QStringLiteral("01144477735"));
    // The second entry has neither CNPJ nor name; both must be empty and not repeat those of the
    // first entry.
    EXPECT_TRUE(b->CNPJ.isEmpty());
    EXPECT_TRUE(b->xNome.isEmpty());

    TRetConsCad vazio;
    vazio.Leitor->Arquivo = QStringLiteral(
        "<retConsCad versao=\"2.00\"><infCons><verAplic>SP-CAD</verAplic><cStat>259</cStat>"
        "<xMotivo>Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF</xMotivo><UF>SP</UF>"
        "<CNPJ>11222333000181</CNPJ><dhCons>2024-05-06T10:11:12-03:00</dhCons><cUF>35</cUF></infCons></retConsCad>");
    ASSERT_TRUE(vazio.LERXML());
    EXPECT_EQ(vazio.cStat, 259);
    // With no infCad in the answer the list still holds one blank item. Count() therefore cannot
    // tell whether a taxpayer was found; cStat or an empty IE can.
    ASSERT_EQ(vazio.InfCad.Count(), 1);
    EXPECT_TRUE(vazio.InfCad.GETITEM(0)->IE.isEmpty());
}

// Whatever comes back, a reader answers false or reads what is there; it never throws, never
// follows a DTD or entity, and keeps what it read before a bad field.
TEST(LeitoresDeResposta, RespostasMalFormadasSaoRecusadasSemExcecao)
{
    const QString completa = RetConsSit(100, QStringLiteral("Autorizado o uso da NF-e"),
                                        Prot(CHAVE1, QStringLiteral("135240000000001"), 100, QStringLiteral("Autorizado")));
    // Cutting 20 characters removes the 16 of </retConsSitNFe> and the last 4 of </protNFe>,
    // leaving "</prot". Keeping 40 ends the text inside the xmlns value. The retConsStatServ row
    // is well formed, but its root belongs to none of the five readers below.
    const struct {
        const char *nome;
        QString xml;
    } recusadas[] = {
        {"vazia", QString()},
        {"cortada antes do fim da raiz", completa.left(completa.size() - 20)},
        {"cortada no meio de uma tag", completa.left(40)},
        {"outra raiz", QStringLiteral("<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ>")},
        {"pagina de erro do servidor", QStringLiteral("<html><body><h1>503 Service Unavailable</h1></body></html>")},
        {"lixo binario", QString::fromLatin1("\x01\x02<<<>>>\xff\xfe")},
    };
    // New readers are built for every row, so no field or text left by one bad answer can
    // influence the next.
    for (const auto &c : recusadas) {
        TRetConsSitNFe sit;
        sit.Leitor->Arquivo = c.xml;
        EXPECT_FALSE(sit.LERXML()) << c.nome;
        TRetConsReciDFe reci(QStringLiteral("NFe"));
        reci.Leitor->Arquivo = c.xml;
        EXPECT_FALSE(reci.LERXML()) << c.nome;
        TretEnvNFe env;
        env.Leitor->Arquivo = c.xml;
        EXPECT_FALSE(env.LERXML()) << c.nome;
        TRetInutNFe inut;
        inut.Leitor->Arquivo = c.xml;
        EXPECT_FALSE(inut.LERXML()) << c.nome;
        TRetConsCad cad;
        cad.Leitor->Arquivo = c.xml;
        EXPECT_FALSE(cad.LERXML()) << c.nome;
    }

    // A date that is no date stops the read; what came before stays.
    TRetConsSitNFe dataRuim;
    dataRuim.Leitor->Arquivo = completa;
    // The pattern includes the day, so it hits just the root date; the protocol's date is
    // 2024-05-06 and stays valid.
    dataRuim.Leitor->Arquivo.replace(QStringLiteral("<dhRecbto>2024-05-07"), QStringLiteral("<dhRecbto>2024-XX-07"));
    EXPECT_FALSE(dataRuim.LERXML());
    // Status and reason stand before the date and are kept; the protocol comes after it and is not
    // reached. A false result therefore does not mean that the object is untouched.
    EXPECT_EQ(dataRuim.cStat, 100);
    EXPECT_EQ(dataRuim.xMotivo, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_TRUE(dataRuim.protNFe->nProt.isEmpty());

    TRetConsStatServ stat{QString()};
    stat.Leitor->Arquivo = QStringLiteral("<retConsStatServ versao=\"4.00\"><cStat>107</cStat><dhRetorno>amanha</dhRetorno>"
                                          "</retConsStatServ>");
    EXPECT_FALSE(stat.LERXML());
    EXPECT_EQ(stat.cStat, 107);

    // An entity declared in a DTD is never expanded: the text keeps the reference as written.
    TRetConsStatServ xxe{QString()};
    // One entity points to a local file, the other nests: expanded, b would give 10 times 10, that
    // is 100 letters. The DTD does not make the read fail; it is passed over.
    xxe.Leitor->Arquivo = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY segredo SYSTEM \"file:///etc/passwd\"><!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><retConsStatServ versao=\"4.00\"><cStat>107</cStat>"
        "<xMotivo>&segredo;&b;</xMotivo></retConsStatServ>");
    ASSERT_TRUE(xxe.LERXML());
    EXPECT_EQ(xxe.cStat, 107);
    // Contrast with &amp;, which is decoded: references to names declared in the DTD come through
    // literally, so neither file content nor grown text can reach the field.
    EXPECT_EQ(xxe.xMotivo, QStringLiteral("&segredo;&b;"));
}
