// Reader of the event answer and of stored events, and the events of a protocol consultation.
#include "nfe/mensagens/reteventonfe.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "nfe/comum/datetime.h"
#include "nfe/xml/leitor.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/mensagens/retconssitnfe.h"
#include "nfe/modelo/signature.h"
#include "xsdvalidacao.h"

namespace {

// The two keys differ in a single digit, 10 against 11 in the middle, so a result stored under the
// wrong item is noticed.
const QString CHAVE = QStringLiteral("35240511222333000181550010000000101123456781");
const QString CHAVE2 = QStringLiteral("35240511222333000181550010000000111123456781");
const QString NS = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QDateTime DH(TDateTime v) { return DateTimeToQDateTime(v); }

// Builds one event result. The protocol fills both nProt and the Id, so 135240000000777 gives
// ID135240000000777. dest and pend are ready-made XML put in as they are; an empty string leaves
// those elements out. dest must stand between nSeqEvento and dhRegEvento for the text to pass the
// schema check.
QString RetInf(const QString &chave, const QString &tp, int seq, int cStat, const QString &nProt, const QString &dest,
               const QString &pend = QString())
{
    return QStringLiteral("<retEvento versao=\"1.00\"><infEvento Id=\"ID%5\"><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
                          "<cOrgao>35</cOrgao><cStat>%4</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
                          "<chNFe>%1</chNFe><tpEvento>%2</tpEvento><xEvento>Registrado</xEvento><nSeqEvento>%3</nSeqEvento>"
                          "%6<dhRegEvento>2024-05-06T10:21:00-03:00</dhRegEvento><nProt>%5</nProt>%7</infEvento></retEvento>")
        .arg(chave, tp, QString::number(seq), QString::number(cStat), nProt, dest, pend);
}

// Wraps results in a batch answer. The batch has its own cStat, 128, apart from the one in each
// result, and an empty filhos gives a batch without results.
QString RetEnvEvento(const QString &filhos)
{
    return QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>123456789012345</idLote><tpAmb>2</tpAmb>"
                          "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>128</cStat>"
                          "<xMotivo>Lote de Evento Processado</xMotivo>%2</retEnvEvento>").arg(NS, filhos);
}

// Template for a signature: %1 takes the Id of the signed infEvento, placed after the # of the
// Reference URI, and %2 the digest text. It is filled anew for each event, so that tests can tell
// one event's signature from another's by its digest.
const QString ASSINATURA = QStringLiteral(
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
    "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
    "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#%1\"><Transforms><Transform "
    "Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform "
    "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
    "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>%2</DigestValue></Reference></SignedInfo>"
    "<SignatureValue>c2lnbmF0dXJl</SignatureValue><KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate>"
    "</X509Data></KeyInfo></Signature>");

// A stored interested-party event: two parties, each with its own document, then the signature.
QString EventoAtor()
{
    // The Id joins "ID", the event type, the key and a two-digit sequence. It is kept in a
    // variable because infEvento and the signature's Reference must name the same text.
    const QString id = QStringLiteral("ID110150") + CHAVE + QStringLiteral("01");
    // The author is given by CPF directly under infEvento, while a CNPJ appears only later, inside
    // the first autXML. A reader that searched the whole event for a CNPJ would take the party's
    // document for the author's.
    return QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"%2\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb>"
                          "<CPF>11144477735</CPF><chNFe>%3</chNFe><dhEvento>2024-05-06T10:20:30-03:00</dhEvento>"
                          "<tpEvento>110150</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>Ator interessado na NF-e</descEvento>"
                          "<cOrgaoAutor>35</cOrgaoAutor><tpAutor>2</tpAutor><verAplic>PDV 1.0</verAplic>"
                          "<autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>11144477735</CPF></autXML>"
                          "<tpAutorizacao>1</tpAutorizacao><xCondUso>Permite</xCondUso></detEvento></infEvento>")
               .arg(NS, id, CHAVE)
           + ASSINATURA.arg(id, QStringLiteral("ZGlnZXN0")) + QStringLiteral("</evento>");
}

// Builds a signed cancellation for the given key. seq must be from 1 to 9, since a single zero is
// put before it to make the two digits at the end of the Id.
QString EventoCanc(const QString &chave, int seq)
{
    const QString id = QStringLiteral("ID110111") + chave + QStringLiteral("0") + QString::number(seq);
    return QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"%2\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
                          "<CNPJ>11222333000181</CNPJ><chNFe>%3</chNFe><dhEvento>2024-05-06T10:20:30-03:00</dhEvento>"
                          "<tpEvento>110111</tpEvento><nSeqEvento>%4</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt>"
                          "<xJust>Venda desfeita a pedido do cliente</xJust></detEvento></infEvento>")
               .arg(NS, id, chave, QString::number(seq))
           + ASSINATURA.arg(id, QStringLiteral("AAAA")) + QStringLiteral("</evento>");
}

// Joins an event and its result under one root, which is the form events are stored in and also
// the form a consultation returns them in. Both parts must be complete elements.
QString ProcEvento(const QString &evento, const QString &ret)
{
    return QStringLiteral("<procEventoNFe xmlns=\"%1\" versao=\"1.00\">").arg(NS) + evento + ret
           + QStringLiteral("</procEventoNFe>");
}

} // namespace

// Reads a batch answer with two results and checks that the items keep the order of the XML and do
// not mix their values. The first result has neither recipient nor pending keys, the second has
// both.
TEST(TRetEventoNFe, RespostaDoLoteUmItemPorResultadoNaOrdem)
{
    const QString xml = RetEnvEvento(
        RetInf(CHAVE, QStringLiteral("110111"), 1, 135, QStringLiteral("135240000000777"), QString())
        + RetInf(CHAVE2, QStringLiteral("110110"), 2, 135, QStringLiteral("135240000000778"),
                 QStringLiteral("<CPFDest>11144477735</CPFDest><emailDest>cliente@example.com</emailDest>"),
                 QStringLiteral("<chNFePend>%1</chNFePend><chNFePend>%2</chNFePend>").arg(CHAVE, CHAVE2)));
    // The published answer schema has no pending keys; the rest of the answer is checked against it.
    QString semPendentes = xml;
    semPendentes.remove(QRegularExpression(QStringLiteral("<chNFePend>[0-9]+</chNFePend>")));
    // Validar returns a list of messages, so an empty joined text means the XML fits the schema.
    // Comparing the text, not the list's size, makes a failure print the messages.
    EXPECT_EQ(xsdteste::Validar(semPendentes, QStringLiteral("retEnvEvento_v1.00.xsd")).join(QLatin1Char('\n')).toStdString(), "");

    TRetEventoNFe r;
    r.Leitor->Arquivo = xml;
    ASSERT_TRUE(r.LERXML());
    // Fifteen digits do not fit in 32 bits, hence the 64-bit literal.
    EXPECT_EQ(r.idLote, 123456789012345LL);
    EXPECT_EQ(r.versao, QStringLiteral("1.00"));
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.cOrgao, 35);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Lote de Evento Processado"));
    // InfEvento holds the event as it was sent. An answer has only results, which go to retEvento,
    // so this part stays empty.
    EXPECT_TRUE(r.InfEvento.Id.isEmpty());
    ASSERT_EQ(r.retEvento.Count(), 2);

    const TRetInfEvento &a = r.retEvento.GETITEM(0)->RetInfEvento;
    EXPECT_EQ(a.Id, QStringLiteral("ID135240000000777"));
    EXPECT_EQ(a.chNFe, CHAVE);
    EXPECT_EQ(a.tpEvento, TECANCELAMENTO);
    EXPECT_EQ(a.nSeqEvento, 1);
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(a.nProt, QStringLiteral("135240000000777"));
    // The first result has no recipient element, and its field must be empty and not borrow from
    // the second.
    EXPECT_TRUE(a.CNPJDest.isEmpty());
    EXPECT_EQ(a.chNFePend.Count(), 0);
    EXPECT_EQ(DH(a.dhRegEvento), QDateTime(QDate(2024, 5, 6), QTime(10, 21, 0)));
    // The kept XML starts at infEvento itself, without the retEvento element around it.
    EXPECT_TRUE(a.XML.startsWith(QStringLiteral("<infEvento Id=\"ID135240000000777\">")));
    EXPECT_TRUE(a.XML.endsWith(QStringLiteral("</infEvento>")));

    const TRetInfEvento &b = r.retEvento.GETITEM(1)->RetInfEvento;
    EXPECT_EQ(b.chNFe, CHAVE2);
    EXPECT_EQ(b.tpEvento, TECCE);
    EXPECT_EQ(b.nSeqEvento, 2);
    // The XML has CPFDest here. CNPJDest takes the recipient's document whichever of the two
    // elements carries it.
    EXPECT_EQ(b.CNPJDest, QStringLiteral("11144477735"));
    EXPECT_EQ(b.emailDest, QStringLiteral("cliente@example.com"));
    ASSERT_EQ(b.chNFePend.Count(), 2);
    // Item 1 is the second pending key, which shows that the repeated elements are all kept and in
    // order.
    EXPECT_EQ(b.chNFePend.GETITEM(1)->ChavePend, CHAVE2);

    // A rejected batch: no results, still read.
    TRetEventoNFe rej;
    // Only the batch status changes, from 128 to 215. LERXML returning true says that the text was
    // read, not that the batch was accepted, so callers must look at cStat.
    rej.Leitor->Arquivo = RetEnvEvento(QString()).replace(QStringLiteral("<cStat>128</cStat>"), QStringLiteral("<cStat>215</cStat>"));
    EXPECT_TRUE(rej.LERXML());
    EXPECT_EQ(rej.cStat, 215);
    EXPECT_EQ(rej.retEvento.Count(), 0);
}

// Reads the same class from other roots: a stored event with its result, a bare signed event, and
// two unsigned events of type 110140. Here InfEvento and signature are filled as well as
// retEvento.
TEST(TRetEventoNFe, EventoGuardadoComDuasPartesEAssinatura)
{
    const QString proc = ProcEvento(EventoAtor(), RetInf(CHAVE, QStringLiteral("110150"), 1, 135,
                                                         QStringLiteral("891240000000001"), QString()));
    TRetEventoNFe r;
    r.Leitor->Arquivo = proc;
    ASSERT_TRUE(r.LERXML());
    const TInfEvento &ev = r.InfEvento;
    EXPECT_EQ(ev.Id, QStringLiteral("ID110150") + CHAVE + QStringLiteral("01"));
    EXPECT_EQ(ev.cOrgao, 91);
    EXPECT_EQ(ev.CNPJ, QStringLiteral("11144477735")); // the author's CPF, not a party's CNPJ
    EXPECT_EQ(ev.tpEvento, TEATORINTERESSADONFE);
    // The text has 1.00, and the field holds it in the short form, 1.
    EXPECT_EQ(ev.versaoEvento, QStringLiteral("1"));
    const TDetEvento &d = ev.detEvento;
    EXPECT_EQ(d.tpAutor, TAEMPRESADESTINATARIA);
    EXPECT_EQ(d.cOrgaoAutor, 35);
    EXPECT_EQ(d.tpAutorizacao, TAPERMITE);
    EXPECT_EQ(d.GetxCondUso(), QStringLiteral("Permite"));
    // Each autXML becomes one item, and CNPJCPF receives whichever document the party has, a CNPJ
    // in the first and a CPF in the second.
    ASSERT_EQ(d.autXML.Count(), 2);
    EXPECT_EQ(d.autXML.GETITEM(0)->CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(d.autXML.GETITEM(1)->CNPJCPF, QStringLiteral("11144477735"));
    // The URI is kept with its leading #, so it must be removed before comparing it with the
    // event's Id.
    EXPECT_EQ(r.signature->URI, QStringLiteral("#ID110150") + CHAVE + QStringLiteral("01"));
    EXPECT_EQ(r.signature->DigestValue, QStringLiteral("ZGlnZXN0"));
    EXPECT_EQ(r.signature->SignatureValue, QStringLiteral("c2lnbmF0dXJl"));
    EXPECT_EQ(r.signature->X509Certificate, QStringLiteral("Y2VydA=="));
    ASSERT_EQ(r.retEvento.Count(), 1);
    // The single result of a stored event goes into the same list as the results of a batch.
    EXPECT_EQ(r.retEvento.GETITEM(0)->RetInfEvento.nProt, QStringLiteral("891240000000001"));

    // A bare signed event: true, no results; a correction letter without conditions gets the fixed text.
    TRetEventoNFe so;
    so.Leitor->Arquivo = EventoCanc(CHAVE, 1);
    EXPECT_TRUE(so.LERXML());
    EXPECT_EQ(so.retEvento.Count(), 0);
    EXPECT_EQ(so.InfEvento.detEvento.nProt, QStringLiteral("135240000000001"));
    // The event read here is a cancellation with no xCondUso element, and the getter still answers
    // with the fixed text. In the event above, which has the element, the getter gave the text
    // that was read.
    EXPECT_EQ(so.InfEvento.detEvento.GetxCondUso(), TDetEvento::CondicoesDeUsoCCe);

    // An NFC-e EPEC keeps its values outside dest; an NF-e one inside.
    const QString epec = QStringLiteral(
        "<evento versao=\"1.00\"><infEvento Id=\"x\"><tpEvento>110140</tpEvento><detEvento versao=\"1.00\">"
        "<descEvento>EPEC</descEvento><IE>110042490114</IE><dhEmi>2024-05-06T09:00:00-03:00</dhEmi><tpNF>1</tpNF>%1"
        "</detEvento></infEvento></evento>");
    // Each row gives the XML that differs and the UF expected from it. A null QString compares
    // equal to an empty one, so the first row expects no UF.
    const struct {
        const char *nome;
        QString det;
        QString uf;
    } casos[] = {
        {"nfce", QStringLiteral("<vNF>150.50</vNF><vICMS>27.09</vICMS>"), QString()},
        {"nfe", QStringLiteral("<dest><UF>RJ</UF><CNPJ>11222333000181</CNPJ><IE>ISENTO</IE><vNF>150.50</vNF>"
                               "<vICMS>27.09</vICMS><vST>0.00</vST></dest>"), QStringLiteral("RJ")},
    };
    for (const auto &c : casos) {
        TRetEventoNFe e;
        e.Leitor->Arquivo = epec.arg(c.det);
        ASSERT_TRUE(e.LERXML()) << c.nome;
        const TDetEvento &x = e.InfEvento.detEvento;
        EXPECT_EQ(e.InfEvento.tpEvento, TEEPECNFE) << c.nome;
        // The amounts are compared as text with two decimals, and both rows must give the same
        // result although one has them inside dest.
        EXPECT_EQ(x.vNF.ToString(2), QStringLiteral("150.50")) << c.nome;
        EXPECT_EQ(x.vICMS.ToString(2), QStringLiteral("27.09")) << c.nome;
        // In the second row dest has an IE of its own, ISENTO. It must not replace the IE that
        // stands directly under detEvento.
        EXPECT_EQ(x.IE, QStringLiteral("110042490114")) << c.nome;
        EXPECT_EQ(x.tpNF, TNSAIDA) << c.nome;
        EXPECT_EQ(x.dest.UF, c.uf) << c.nome;
    }
}

// Reads a consultation whose answer carries registered events. Each procEventoNFe becomes one item
// with a TRetEventoNFe of its own, filled with event, signature and result as in the tests above.
TEST(TRetConsSitNFe, EventosRegistradosUmItemPorProcEvento)
{
    const QString prot = QStringLiteral(
        "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009</verAplic><chNFe>%1</chNFe>"
        "<dhRecbto>2024-05-06T10:11:12-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>q1w2e3r4t5y6u7i8o9p0a1s2d3E=</digVal>"
        "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>").arg(CHAVE);
    // Builds the consultation for a given status. The protocol is always included and the events
    // follow it; an empty eventos leaves a consultation without events.
    const auto consulta = [&](int cStat, const QString &eventos) {
        return QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009</verAplic>"
                              "<cStat>%2</cStat><xMotivo>Situacao</xMotivo><cUF>35</cUF>"
                              "<dhRecbto>2024-05-07T08:00:01-03:00</dhRecbto><chNFe>%3</chNFe>%4%5</retConsSitNFe>")
            .arg(NS, QString::number(cStat), CHAVE, prot, eventos);
    };
    const QString dois = ProcEvento(EventoCanc(CHAVE, 1), RetInf(CHAVE, QStringLiteral("110111"), 1, 135,
                                                                 QStringLiteral("135240000000777"), QString()))
                         + ProcEvento(EventoAtor(), RetInf(CHAVE, QStringLiteral("110150"), 1, 135,
                                                           QStringLiteral("891240000000001"), QString()));
    const QString cancelada = consulta(101, dois);
    // The whole text goes to the schema check with nothing removed, because these results are
    // built without pending keys.
    EXPECT_EQ(xsdteste::Validar(cancelada, QStringLiteral("retConsSitNFe_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(), "");

    TRetConsSitNFe r;
    r.Leitor->Arquivo = cancelada;
    ASSERT_TRUE(r.LERXML());
    // The protocol of the invoice ends in 001 and those of the event results differ from it, so a
    // value read from the wrong place shows up.
    EXPECT_EQ(r.protNFe->nProt, QStringLiteral("135240000000001"));
    ASSERT_EQ(r.procEventoNFe.Count(), 2);
    // e1 and e2 refer to items inside r's list. The next LERXML on r refills that list, so they
    // must not be used after it.
    const TRetEventoNFe &e1 = r.procEventoNFe.GETITEM(0)->RetEventoNFe;
    EXPECT_EQ(e1.InfEvento.tpEvento, TECANCELAMENTO);
    // The two events have different digests, AAAA here, which shows that each item keeps its own
    // signature.
    EXPECT_EQ(e1.signature->DigestValue, QStringLiteral("AAAA"));
    ASSERT_EQ(e1.retEvento.Count(), 1);
    EXPECT_EQ(e1.retEvento.GETITEM(0)->RetInfEvento.nProt, QStringLiteral("135240000000777"));
    // The item keeps the complete procEventoNFe, including its opening tag with attributes, so it
    // can be stored or read again by itself.
    EXPECT_TRUE(e1.XML.startsWith(QStringLiteral("<procEventoNFe ")));
    EXPECT_TRUE(e1.XML.endsWith(QStringLiteral("</procEventoNFe>")));
    const TRetEventoNFe &e2 = r.procEventoNFe.GETITEM(1)->RetEventoNFe;
    EXPECT_EQ(e2.InfEvento.tpEvento, TEATORINTERESSADONFE);
    EXPECT_EQ(e2.InfEvento.detEvento.autXML.Count(), 2);
    EXPECT_EQ(e2.retEvento.GETITEM(0)->RetInfEvento.nProt, QStringLiteral("891240000000001"));

    // Events are read whatever the status; a second read keeps only its own events.
    r.Leitor->Arquivo = consulta(100, ProcEvento(EventoCanc(CHAVE, 2), RetInf(CHAVE, QStringLiteral("110111"), 2, 135,
                                                                               QStringLiteral("135240000000888"), QString())));
    ASSERT_TRUE(r.LERXML());
    ASSERT_EQ(r.procEventoNFe.Count(), 1);
    EXPECT_EQ(r.procEventoNFe.GETITEM(0)->RetEventoNFe.InfEvento.nSeqEvento, 2);
    EXPECT_EQ(r.procEventoNFe.GETITEM(0)->RetEventoNFe.retEvento.GETITEM(0)->RetInfEvento.nProt,
              QStringLiteral("135240000000888"));

    // The list held one event from the read before. It must be empty now, and the read still
    // succeeds with no events present.
    r.Leitor->Arquivo = consulta(217, QString());
    ASSERT_TRUE(r.LERXML());
    EXPECT_EQ(r.procEventoNFe.Count(), 0);
}

// Separates two kinds of failure: text that cannot be taken as an answer leaves no results, while
// a bad value inside a well-formed answer leaves what was read up to it. An exception leaving
// LERXML would fail the test too.
TEST(TRetEventoNFe, RespostasMalFormadasSaoRecusadasSemExcecao)
{
    const QString completa = RetEnvEvento(RetInf(CHAVE, QStringLiteral("110111"), 1, 135,
                                                 QStringLiteral("135240000000777"), QString()));
    // The cuts fall at chosen places. Removing 20 characters takes the 15 of the root's closing
    // tag and 5 of the retEvento one before it. Keeping 40 ends inside the namespace of the root
    // tag. Keeping 300 of the cancellation ends in the closing tag of dhEvento, before the event
    // type and the signature.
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
        {"evento cortado", EventoCanc(CHAVE, 1).left(300)},
    };
    for (const auto &c : recusadas) {
        TRetEventoNFe r;
        r.Leitor->Arquivo = c.xml;
        EXPECT_FALSE(r.LERXML()) << c.nome;
        // The second row holds an almost complete result, and even that must not appear in the
        // list.
        EXPECT_EQ(r.retEvento.Count(), 0) << c.nome;
    }

    // A date that is no date stops the read; what came before stays.
    TRetEventoNFe ruim;
    ruim.Leitor->Arquivo = completa;
    // Changes 2024-05 to 2024-XX in the result's registration date; the XML stays well formed and
    // only the value is bad.
    ruim.Leitor->Arquivo.replace(QStringLiteral("<dhRegEvento>2024-05"), QStringLiteral("<dhRegEvento>2024-XX"));
    EXPECT_FALSE(ruim.LERXML());
    EXPECT_EQ(ruim.cStat, 128);
    // The item is already in the list when the date fails, and chNFe comes before dhRegEvento in
    // the XML. After a false return the object may therefore be partly filled.
    ASSERT_EQ(ruim.retEvento.Count(), 1);
    EXPECT_EQ(ruim.retEvento.GETITEM(0)->RetInfEvento.chNFe, CHAVE);

    // A bad date inside one registered event does not stop the consultation.
    TRetConsSitNFe sit;
    sit.Leitor->Arquivo = QStringLiteral("<retConsSitNFe versao=\"4.00\"><cStat>101</cStat>%1</retConsSitNFe>")
                              .arg(ProcEvento(EventoCanc(CHAVE, 1), RetInf(CHAVE, QStringLiteral("110111"), 1, 135,
                                                                            QStringLiteral("1"), QString()))
                                       .replace(QStringLiteral("<dhRegEvento>2024-05"), QStringLiteral("<dhRegEvento>XXXX-05")));
    // The same kind of bad date that made LERXML return false above does not reach the
    // consultation's return value. The event half comes before the result in the XML, so its type
    // is still there to check.
    EXPECT_TRUE(sit.LERXML());
    ASSERT_EQ(sit.procEventoNFe.Count(), 1);
    EXPECT_EQ(sit.procEventoNFe.GETITEM(0)->RetEventoNFe.InfEvento.tpEvento, TECANCELAMENTO);
}
