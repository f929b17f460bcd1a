// Authorization of documents, receipt query, number voiding and event batches against the fake
// authority over mutual TLS; the authority checks envelope, action, schema and signature.
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "danfe/qzdfedanfereport.h"
#include "dfe/componente/qznfe.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfeconsulta.h"
#include "dfe/webservices/nfeenvevento.h"
#include "dfe/webservices/nfeinutilizacao.h"
#include "dfe/webservices/nferecepcao.h"
#include "dfe/webservices/nferetrecepcao.h"
#include "dfe/webservices/webservices.h"
#include "nfe/comum/timezoneconf.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/modelo/nfe.h"
#include "support/autoridadefiscal.h"
#include "support/exceptionmessage.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../nfe/nfefixtures.h"

namespace {

// Reads the whole file as UTF-8. A file that cannot be opened gives a null string, so a comparison
// with expected XML fails in the calling test instead of the helper raising.
QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes the document to a temporary folder and runs xmllint on it against one schema of the
// source tree's Schemas folder, so xmllint has to be on the PATH. The output parameter receives
// standard output and standard error together, for the caller to print when validation fails. The
// folder disappears when the function returns.
bool validaSchema(const QString &xml, const QString &schema, QString &saida)
{
    QTemporaryDir d;
    const QString arq = d.filePath(QStringLiteral("doc.xml"));
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(xml.toUtf8());
    // Closing flushes the buffer of QFile; xmllint runs as another process and could otherwise
    // read an incomplete document.
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                        QStringLiteral(QZ_SOURCE_DIR "/Schemas/") + schema, arq});
    p.waitForFinished(60000);
    saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Report that records print requests instead of printing, so a test can check which documents the
// component handed over.
class DanfeRegistrador : public TQzDFeDANFeReport {
public:
    // A null document is recorded as -1, which cannot be confused with a real document number.
    void IMPRIMIRDANFE(TNFe *NFe) override { impressos << (NFe ? NFe->Ide->nNF : -1); }
    void IMPRIMIRDANFEPDF(TNFe *) override {}
    // Holds one entry per print request in call order, so a document printed twice shows up twice.
    QList<int> impressos;
};

// GoogleTest builds a new fixture for each test, so the authority, the output folder and the
// component start fresh. A test first chooses the authority's answers with cenarios(), then fills
// documents or events, sends them through the component, and finally compares the component's
// state with the requests the authority recorded. The authority's list of refusals tells a
// malformed request apart from a planned rejection.
class Autorizacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // working authority and a writable folder.
        ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
        ASSERT_TRUE(dir.isValid());
        // Fixes the offset by hand, because the settings detect the system's zone by default and
        // the results would then depend on the machine. It has to be complete before ASSIGN hands
        // it to the component's settings below.
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
        TConfiguracoesNFe &c = qz.Configuracoes();
        c.WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
        c.Geral().SETSSLCRYPTLIB(cryOpenSSL);
        c.Geral().SETSSLHTTPLIB(httpOpenSSL);
        c.Geral().SETSSLXMLSIGNLIB(xsLibXml2);
        c.Geral().SETMODELODF(moNFCe);
        c.Geral().SETIDCSC(QStringLiteral("000001"));
        c.Geral().SETCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        c.Certificados().SETSENHA(TestCertPassword());
        c.Certificados().SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
        qz.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
        // Bounds the wait in the "hang" scenario, where the authority gives no usable answer; the
        // settings' own default is 5000.
        qz.SSL().TimeOut = 3000;
        c.WebServices().SETUF(QStringLiteral("SP"));
        c.WebServices().Ambiente = taHomologacao;
        c.WebServices().AguardarConsultaRet = 0;
        c.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
        c.Arquivos().SETPATHSALVAR(dir.filePath(QStringLiteral("salvos")));
        c.Arquivos().PathNFe = dir.filePath(QStringLiteral("nfe"));
        c.Arquivos().PathInu = dir.filePath(QStringLiteral("inu"));
        c.Arquivos().PathEvento = dir.filePath(QStringLiteral("evento"));
    }

    // Maps a service key such as "aut" or "retaut" to the answer the authority will give, and
    // points the component at the resulting services file. It may be called again within a test to
    // change the answers; requests already recorded by the authority are kept.
    void cenarios(const QMap<QString, QString> &c)
    {
        qz.Configuracoes().Arquivos().SETINISERVICOS(autoridade.servicos(c));
        // The old table is emptied before the reload, so no address of the previous scenario
        // remains in the list.
        qz.Configuracoes().WebServices().Params.clear();
        qz.LERPARAMSINI(false);
    }

    // Adds one filled NFC-e to the component's collection and returns a reference to it. The
    // collection owns the document, so the reference must not be used after the collection is
    // cleared.
    NotaFiscal &nfce(int numero = 7)
    {
        qz.Configuracoes().Geral().SETMODELODF(moNFCe);
        NotaFiscal &n = qz.NotasFiscais().ADD();
        nfeteste::PreencherNFCe(n.NFe());
        // Assigned after the filler, so the requested number wins over any number the filler sets.
        n.NFe().Ide->nNF = numero;
        return n;
    }

    // Members are destroyed in reverse order: the component goes first, while the folder and the
    // authority it was set up with still exist.
    AutoridadeFiscal autoridade;
    QTemporaryDir dir;
    TQzNFe qz;
};

} // namespace

// Follows one synchronous authorization from the call to the files on disk. The arguments are
// batch number 15, print, and synchronous mode; each leaves a trace that is checked below, as
// idLote 15, one print of document 7, and indSinc 1.
TEST_F(Autorizacao, NFCeAutorizadaViraNfeProcComProtocoloEArquivos)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    NotaFiscal &n = nfce();
    DanfeRegistrador danfe;
    qz.SETDANFE(&danfe);
    std::vector<TSTATUSQZNFE> estados;
    qz.OnStatusChange = [&] { estados.push_back(qz.Status()); };

    ASSERT_TRUE(qz.ENVIAR(15, true, true)) << qz.WebServices().Enviar().Msg().toStdString();
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    // In synchronous mode the result comes with the first answer, so the receipt query state does
    // not appear between sending and idle.
    EXPECT_EQ(estados, (std::vector<TSTATUSQZNFE>{STNFERECEPCAO, STIDLE}));

    TNFeRecepcao &env = qz.WebServices().Enviar();
    EXPECT_EQ(env.FcStat, 100);
    EXPECT_EQ(env.FxMotivo, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(env.FProtocolo.size(), 15);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(n.NFe().procNFe->nProt, env.FProtocolo);
    // The digest in the protocol must equal the one in the document's own signature; this ties the
    // protocol to exactly the content that was signed.
    EXPECT_EQ(n.NFe().procNFe->digVal, n.NFe().Signature->DigestValue);
    EXPECT_EQ(danfe.impressos, QList<int>{7});

    // The processed document: the signed NFe as sent, then the protocol; valid as a whole.
    const QString proc = n.XMLOriginal();
    ASSERT_TRUE(proc.contains(QStringLiteral("<nfeProc versao=\"4.00\"")));
    QString saida;
    EXPECT_TRUE(validaSchema(proc, QStringLiteral("procNFe_v4.00.xsd"), saida)) << saida.toStdString();
    const QString enviado = autoridade.recebidos(QStringLiteral("aut")).value(0);
    // Drops whatever precedes the NFe element. The next check also cuts what follows it, adding 6
    // for the length of the closing tag, so the signed element is compared character by character
    // with what the authority received.
    const QString nfeAssinada = n.XMLAssinado().mid(n.XMLAssinado().indexOf(QStringLiteral("<NFe")));
    EXPECT_TRUE(enviado.contains(nfeAssinada.left(nfeAssinada.indexOf(QStringLiteral("</NFe>")) + 6)));
    EXPECT_TRUE(enviado.contains(QStringLiteral("<idLote>15</idLote><indSinc>1</indSinc>")));

    // Batch files named by the batch; the document file rewritten as the processed one.
    const QString salvos = dir.filePath(QStringLiteral("salvos"));
    EXPECT_TRUE(QFile::exists(salvos + QStringLiteral("/15-env-lot.xml")));
    EXPECT_TRUE(QFile::exists(salvos + QStringLiteral("/15-pro-lot.xml")));
    // The expected text was asserted above to contain nfeProc, so an unreadable file, which reads
    // as a null string, cannot pass here.
    EXPECT_EQ(lerArquivo(n.CALCULARNOMEARQUIVOCOMPLETO()), proc);
    // The report is a local object while the component belongs to the fixture and lives longer, so
    // the pointer is withdrawn before the report is destroyed.
    qz.SETDANFE(nullptr);
}

// Runs the same send against one failure after another. Whatever the cause, the call has to raise,
// the document must stay unconfirmed and without a processed envelope, and the component must
// return to idle so that the next round can send.
TEST_F(Autorizacao, RecusasEFalhasDeTransporteLevantamErroSemTocarODocumento)
{
    struct Caso {
        // A null scenario means that no answer is configured for the authorization service, which
        // gives the closed port case.
        const char *cenario;
        const char *mensagem; // start of the raised message
    };
    const Caso casos[] = {
        {"rejeicao-539", "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso"},
        {"rejeicao-204", "Rejeição: Duplicidade de NF-e"},
        {"lote-225", "Rejeição: Falha no Schema XML do lote de NFe"},
        {"digval", "DigestValue do documento "},
        {"http500", "Erro HTTP: 500"},
        {"vazio", "Erro ao obter resposta do webservice."},
        {"malformado", ""},
        {"hang", ""},
        {nullptr, ""}, // nobody listening
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cenario ? c.cenario : "porta fechada");
        // Each round adds a new document. Without clearing, the second round would hold two NFC-e
        // and fail on the limit of one per batch instead of on its own scenario.
        qz.NotasFiscais().Clear();
        if (c.cenario)
            cenarios({{QStringLiteral("aut"), QString::fromLatin1(c.cenario)}});
        else
            cenarios({});
        NotaFiscal &n = nfce();
        const QString msg = messageOf([&] { qz.ENVIAR(16, false, true); });
        EXPECT_FALSE(msg.isEmpty());
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.mensagem))) << msg.toStdString();
        EXPECT_FALSE(n.Confirmada());
        EXPECT_FALSE(n.XMLOriginal().contains(QStringLiteral("nfeProc")));
        EXPECT_EQ(qz.Status(), STIDLE);
    }
    // Checked once after all rounds: the failures came from the chosen scenarios, not from
    // requests the authority found malformed.
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
}

// The send is answered with a receipt (103). The first receipt query finds the batch still in
// processing (105) and the second finds it processed (104), hence two recorded queries. Three
// allowed tries leave room for that repetition.
TEST_F(Autorizacao, LoteAssincronoConsultaORecibo103_105_104)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("recibo")}, {QStringLiteral("retaut"), QStringLiteral("105-104")}});
    qz.Configuracoes().Geral().SETMODELODF(moNFe);
    qz.Configuracoes().WebServices().SETTENTATIVAS(3);
    NotaFiscal &n = qz.NotasFiscais().ADD();
    nfeteste::PreencherNFe(n.NFe());
    std::vector<TSTATUSQZNFE> estados;
    qz.OnStatusChange = [&] { estados.push_back(qz.Status()); };

    ASSERT_TRUE(qz.ENVIAR(21, false, false)) << qz.WebServices().Retorno().Msg().toStdString();
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(qz.WebServices().Enviar().FcStat, 103);
    TNFeRetRecepcao &ret = qz.WebServices().Retorno();
    EXPECT_EQ(ret.FRecibo, qz.WebServices().Enviar().Recibo());
    EXPECT_EQ(autoridade.recebidos(QStringLiteral("retaut")).size(), 2);
    // The final status is that of the document, 100, and not the 104 of the batch that carried it.
    EXPECT_EQ(ret.FcStat, 100);
    EXPECT_EQ(ret.FChaveNFe, n.NumID());
    EXPECT_FALSE(ret.FProtocolo.isEmpty());
    EXPECT_TRUE(n.Confirmada());
    EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<nfeProc")));
    // Sending and querying are separate services: each sets its own state and goes back to idle,
    // which gives two pairs.
    EXPECT_EQ(estados, (std::vector<TSTATUSQZNFE>{STNFERECEPCAO, STIDLE, STNFERETRECEPCAO, STIDLE}));
}

// The authority answers 105 to every query, so only the limit on tries ends the loop. The send
// then raises the last message, and the document stays unconfirmed.
TEST_F(Autorizacao, ReciboQueNaoSaiDoProcessamentoEsgotaAsTentativas)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("recibo")}, {QStringLiteral("retaut"), QStringLiteral("105")}});
    qz.Configuracoes().Geral().SETMODELODF(moNFe);
    qz.Configuracoes().WebServices().SETTENTATIVAS(1);
    NotaFiscal &n = qz.NotasFiscais().ADD();
    nfeteste::PreencherNFe(n.NFe());
    EXPECT_EQ(messageOf([&] { qz.ENVIAR(22, false, false); }), QStringLiteral("Lote em processamento"));
    // One query plus one try.
    EXPECT_EQ(autoridade.recebidos(QStringLiteral("retaut")).size(), 2);
    EXPECT_FALSE(n.Confirmada());
}

// Both limits are checked with a working authority configured, so the empty request list at the
// end shows that the component itself stopped the batches: first one with no document, then one
// with two NFC-e.
TEST_F(Autorizacao, LimitesDoLoteAntesDeQualquerEnvio)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    EXPECT_EQ(messageOf([&] { qz.ENVIAR(1); }), QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    nfce(1);
    nfce(2);
    EXPECT_EQ(messageOf([&] { qz.ENVIAR(1, false, false); }),
              QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"));
    EXPECT_TRUE(autoridade.recebidos().isEmpty());
}

TEST_F(Autorizacao, InutilizacaoHomologadaOuJaExistente)
{
    cenarios({{QStringLiteral("inu"), QStringLiteral("102")}});
    TWebServices &ws = qz.WebServices();
    // The CNPJ is accepted with punctuation here and without it further down. The last two
    // arguments are the first and last number of the range; 8 and 8 void a single number, as the
    // request confirms.
    ws.INUTILIZA(QStringLiteral("11.222.333/0001-81"), QStringLiteral("Sistema Inoperante"), 26, 65, 1, 8, 8);
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    TNFeInutilizacao &inu = ws.Inutilizacao();
    EXPECT_EQ(inu.FcStat, 102);
    EXPECT_FALSE(inu.FProtocolo.isEmpty());
    EXPECT_TRUE(QFile::exists(inu.FNomeArquivo));
    const QString pedido = autoridade.recebidos(QStringLiteral("inu")).value(0);
    EXPECT_TRUE(pedido.contains(QStringLiteral("<nNFIni>8</nNFIni><nNFFin>8</nNFFin>")));

    cenarios({{QStringLiteral("inu"), QStringLiteral("563")}});
    EXPECT_EQ(messageOf([&] {
                  ws.INUTILIZA(QStringLiteral("11222333000181"), QStringLiteral("Sistema Inoperante"), 26, 65, 1, 9, 9);
              }),
              QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma faixa"));
    // The refusal raises an exception, yet the service object still holds the status and the
    // processed XML. The reference taken earlier shows them, because the component reuses the same
    // service object.
    EXPECT_EQ(inu.FcStat, 563);
    EXPECT_FALSE(inu.FXML_ProcInutNFe.isEmpty());

    // The last digit is 0 instead of 1, so the check digits do not match. The call fails before
    // anything is sent: the authority still counts two requests, the ones answered 102 and 563.
    EXPECT_EQ(messageOf([&] {
                  ws.INUTILIZA(QStringLiteral("11222333000180"), QStringLiteral("Sistema Inoperante"), 26, 65, 1, 9, 9);
              }),
              QStringLiteral("CNPJ: 11222333000180, inválido."));
    EXPECT_EQ(autoridade.recebidos(QStringLiteral("inu")).size(), 2);
}

// Sends one cancellation by substitution. Two keys take part: chNFe names the document being
// cancelled and chNFeRef the one that replaces it.
TEST_F(Autorizacao, CancelamentoPorSubstituicaoRegistradoViraProcEvento)
{
    cenarios({{QStringLiteral("eve"), QStringLiteral("135")}});
    TEventoNFe &lote = qz.EventoNFe();
    TInfEvento &ev = lote.Evento.New()->InfEvento;
    ev.chNFe = QStringLiteral("35261211222333000181650010000000071000000076");
    ev.CNPJ = QStringLiteral("11222333000181");
    ev.dhEvento = EncodeDateTime(QDate(2026, 12, 17), QTime(11, 0, 0));
    ev.tpEvento = TECANCSUBST;
    ev.detEvento.xJust = QStringLiteral("Sistema Inoperante");
    ev.detEvento.nProt = QStringLiteral("135260000000001");
    ev.detEvento.chNFeRef = QStringLiteral("35261211222333000181650010000000081000000087");
    ev.detEvento.cOrgaoAutor = 35;
    ev.detEvento.tpAutor = TAEMPRESAEMITENTE;
    ev.detEvento.verAplic = QStringLiteral("Quenza PDV");

    ASSERT_TRUE(qz.ENVIAREVENTO(31)) << qz.WebServices().EnvEvento().Msg().toStdString();
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    TNFeEnvEvento &srv = qz.WebServices().EnvEvento();
    // Status 128 concerns the batch as a whole; the result of the event, 135, is stored in the
    // event's own item.
    EXPECT_EQ(srv.FcStat, 128);
    const TRetInfEvento &ret = lote.Evento.GETITEM(0)->RetInfEvento;
    EXPECT_EQ(ret.cStat, 135);
    EXPECT_FALSE(ret.nProt.isEmpty());
    EXPECT_TRUE(QFile::exists(ret.NomeArquivo));
    EXPECT_TRUE(QFileInfo(ret.NomeArquivo).fileName().endsWith(QStringLiteral("-procEventoNFe.xml")));
    const QStringList pedidos = autoridade.recebidos(QStringLiteral("eve"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].count(QStringLiteral("<tpEvento>110112</tpEvento>")), 1);

    // Clearing comes last, because the result reference above points into the item that is removed
    // here.
    lote.Evento.Clear();
    EXPECT_EQ(messageOf([&] { qz.ENVIAREVENTO(32); }), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
}

// Correction letters of one document carry their own sequence numbers (a missing one is the
// first); each takes the authority's result of its own number; a batch holds at most 20.
TEST_F(Autorizacao, CartasDeCorrecaoComNumerosDeSequencia)
{
    const QString chave = QStringLiteral("35261211222333000181550010000000071000000070");
    TEventoNFe &lote = qz.EventoNFe();
    // Appends one letter to the component's batch. The text includes the sequence number, so the
    // letters differ in content as well.
    auto carta = [&](int sequencia) {
        TInfEvento &ev = lote.Evento.New()->InfEvento;
        ev.chNFe = chave;
        ev.CNPJ = QStringLiteral("11222333000181");
        ev.dhEvento = EncodeDateTime(QDate(2026, 12, 17), QTime(11, 0, 0));
        ev.tpEvento = TECCE;
        ev.nSeqEvento = sequencia;
        ev.detEvento.xCorrecao = QStringLiteral("Correção %1 do endereço do destinatário").arg(sequencia);
        ev.detEvento.SETXCONDUSO(QString());
    };
    // Adds 21 letters, one above the limit. The first round passes 0, the second 2 and the last
    // 21, so number 1 is never given explicitly.
    for (int n = 0; n < 21; ++n)
        carta(n == 0 ? 0 : n + 1); // 0 (becomes 1), 2 .. 21
    EXPECT_EQ(messageOf([&] { qz.ENVIAREVENTO(40); }),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("eve")).isEmpty());

    // Index 20 is the last letter, number 21. The 20 that remain are numbered without a gap once
    // the first has received its 1.
    lote.Evento.Delete(20);
    cenarios({{QStringLiteral("eve"), QStringLiteral("135")}});
    ASSERT_TRUE(qz.ENVIAREVENTO(41)) << qz.WebServices().EnvEvento().Msg().toStdString();
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    const QString pedido = autoridade.recebidos(QStringLiteral("eve")).value(0);
    EXPECT_EQ(pedido.count(QStringLiteral("<tpEvento>110110</tpEvento>")), 20);
    // The letters were given a null text for the conditions of use, yet the request carries the
    // standard wording.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<xCondUso>A Carta de Correcao e disciplinada")));
    QSet<QString> protocolos;
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const TInfEventoCollectionItem &ev = *lote.Evento.GETITEM(n);
        const int sequencia = n + 1;
        EXPECT_EQ(ev.InfEvento.nSeqEvento, sequencia);
        // The identifier is the event type, the document key and the sequence padded to two
        // digits, so the fifth letter ends in 05. The file name starts with the same text without
        // the leading "ID".
        const QString id = QStringLiteral("ID110110") + chave + QStringLiteral("%1").arg(sequencia, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(ev.InfEvento.Id, id);
        EXPECT_TRUE(pedido.contains(QStringLiteral("<infEvento Id=\"%1\"").arg(id)));
        EXPECT_EQ(ev.RetInfEvento.cStat, 135);
        protocolos.insert(ev.RetInfEvento.nProt);
        // the processed event pairs the letter with the registration of its own number
        EXPECT_TRUE(QFileInfo(ev.RetInfEvento.NomeArquivo).fileName().startsWith(id.mid(2)));
        const QString proc = lerArquivo(ev.RetInfEvento.NomeArquivo);
        // Keeps only the authority's part. The letter before it has a sequence number too and
        // could satisfy the check even when paired with the wrong registration.
        const QString registro = proc.mid(proc.indexOf(QStringLiteral("<retEvento")));
        EXPECT_TRUE(registro.contains(QStringLiteral("<nSeqEvento>%1</nSeqEvento>").arg(sequencia))) << registro.toStdString();
        EXPECT_TRUE(registro.contains(QStringLiteral("<nProt>") + ev.RetInfEvento.nProt + QStringLiteral("</nProt>")));
    }
    // A set drops repeated values, so 20 entries prove that no two letters share a protocol.
    EXPECT_EQ(protocolos.size(), 20);

    // the same letter again: a duplicate, kept with the refusal and no file
    lote.Evento.Clear();
    carta(1);
    cenarios({{QStringLiteral("eve"), QStringLiteral("573")}});
    // The call succeeds although the event is refused: the refusal is recorded in the event's
    // item, not raised as an exception.
    ASSERT_TRUE(qz.ENVIAREVENTO(42));
    const TRetInfEvento &dup = lote.Evento.GETITEM(0)->RetInfEvento;
    EXPECT_EQ(dup.cStat, 573);
    EXPECT_TRUE(dup.XML.isEmpty());
    EXPECT_TRUE(dup.NomeArquivo.isEmpty());
}

// No report is attached in this test. Events and the collection answer with the DANFE wording even
// when there is nothing to print, while a single NFC-e names the DANFCe.
TEST_F(Autorizacao, ImpressaoSemDanfeAssociado)
{
    EXPECT_EQ(messageOf([&] { qz.IMPRIMIREVENTO(); }), QStringLiteral("Componente DANFE não associado."));
    EXPECT_EQ(messageOf([&] { qz.NotasFiscais().IMPRIMIR(); }), QStringLiteral("Componente DANFE não associado."));
    NotaFiscal &n = nfce();
    EXPECT_EQ(messageOf([&] { n.IMPRIMIR(); }), QStringLiteral("Componente DANFCe não associado."));
}

TEST_F(Autorizacao, ConsultaPorChaveOuPelosDocumentosCarregados)
{
    cenarios({{QStringLiteral("sit"), QStringLiteral("autorizada")}});
    EXPECT_EQ(messageOf([&] { qz.CONSULTAR(); }), QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    NotaFiscal &n = nfce();
    // The document's XML is generated before its key is read. The key is copied because the query
    // below empties the collection, after which the document reference is no longer valid.
    n.GERARXML();
    const QString chave = n.NumID();
    ASSERT_TRUE(qz.CONSULTAR(chave));
    EXPECT_EQ(qz.NotasFiscais().Count(), 0); // a key empties the collection first
    EXPECT_EQ(qz.WebServices().Consulta().FcStat, 100);
    EXPECT_FALSE(qz.WebServices().Consulta().FProtocolo.isEmpty());
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("sit")).value(0).contains(QStringLiteral("<chNFe>") + chave));
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
}
