// The taxpayer register query, the CSC administration, the DF-e distribution and the free-form
// submission against the fake authority, which checks envelope, action and schema (or structure) of each request.
#include "dfe/componente/qznfe.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/administrarcscnfce.h"
#include "dfe/webservices/distribuicaodfe.h"
#include "dfe/webservices/nfeconsultacadastro.h"
#include "dfe/webservices/nfeenviowebservice.h"
#include "dfe/webservices/webservices.h"
#include "nfe/mensagens/distdfeint.h"
#include "nfe/mensagens/retadmcscnfce.h"
#include "nfe/mensagens/retconscad.h"
#include "nfe/mensagens/retdistdfeint.h"
#include "nfe/xml/gerador.h"
#include "support/autoridadefiscal.h"
#include "support/exceptionmessage.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the national services through the real component over HTTPS, with a local fake authority
// answering. A test picks a scenario for one service, fills the request fields, calls Executar or
// a component operation, and then checks three things: the parsed answer, the request as the
// authority received it, and that the authority refused nothing. The service objects belong to the
// component and are reused between calls, so a test clears them before filling them again. Two
// tests need no server: they check the building of distribution requests and the cleaning of file
// names.
class ServicosNacionais : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
        TConfiguracoesNFe &c = qz.Configuracoes();
        c.Geral().SETSSLCRYPTLIB(cryOpenSSL);
        c.Geral().SETSSLHTTPLIB(httpOpenSSL);
        c.Geral().SETSSLXMLSIGNLIB(xsLibXml2);
        c.Geral().SETMODELODF(moNFe);
        c.Certificados().SETSENHA(TestCertPassword());
        c.Certificados().SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
        // The fake server's certificate comes from the test authority, so its root must be given
        // here for the TLS handshake to pass.
        qz.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
        qz.SSL().TimeOut = 20000;
        c.WebServices().SETUF(QStringLiteral("SP"));
        c.WebServices().Ambiente = taHomologacao;
        c.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
        // Saved files land inside the temporary directory, which is removed with the fixture and
        // which the CSC test searches afterwards.
        c.Arquivos().SETPATHSALVAR(dir.filePath(QStringLiteral("salvos")));
    }

    // Points one service at one of the fake's scenarios. The authority supplies a services file
    // for the pair, and LERPARAMSINI loads it. Params is emptied first so that addresses loaded
    // for the previous scenario do not stay in force. Call it again whenever the scenario or the
    // service changes.
    void cenario(const QString &c, const QString &servico = QStringLiteral("cad"))
    {
        qz.Configuracoes().Arquivos().SETINISERVICOS(autoridade.servicos({{servico, c}}));
        qz.Configuracoes().WebServices().Params.clear();
        qz.LERPARAMSINI(false);
    }

    // Members are destroyed in reverse order, so the component goes first, then the directory, and
    // the server last. Keep this order, or the component could outlive what it talks to.
    AutoridadeFiscal autoridade;
    QTemporaryDir dir;
    TQzNFe qz;
};

// Runs the same service object twice, once for a registered taxpayer and once for an unknown one,
// with Clear between the runs.
TEST_F(ServicosNacionais, ContribuinteEncontradoOuNao)
{
    TNFeConsultaCadastro &cad = qz.WebServices().ConsultaCadastro();
    cenario(QStringLiteral("encontrado"));
    cad.Clear();
    // Filled on purpose just before SETCNPJ, which must blank it: a query identifies the taxpayer
    // by one key, and the last setter called wins.
    cad.FIE = QStringLiteral("110042490114");
    cad.SETCNPJ(QStringLiteral("10542191000177"));
    EXPECT_TRUE(cad.FIE.isEmpty());
    ASSERT_TRUE(cad.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(cad.FUF, QStringLiteral("SP")); // the component's state when none was given
    EXPECT_EQ(cad.FcStat, 111);
    EXPECT_EQ(cad.FcUF, 35);
    EXPECT_NE(cad.FdhCons, 0);
    // Fatal on a wrong count, because the following lines take item 0.
    ASSERT_EQ(cad.FRetConsCad->InfCad.Count(), 1);
    EXPECT_EQ(cad.FRetConsCad->InfCad.GETITEM(0)->xNome, QStringLiteral("EMPRESA CONSULTADA LTDA"));
    EXPECT_EQ(cad.FRetConsCad->InfCad.GETITEM(0)->CNPJ, QStringLiteral("10542191000177"));
    const QStringList pedidos = autoridade.recebidos(QStringLiteral("cad"));
    // Exactly one post has reached the register service, so nothing was sent twice.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].contains(QStringLiteral("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"")));
    EXPECT_TRUE(pedidos[0].contains(QStringLiteral("<CNPJ>10542191000177</CNPJ>")));
    EXPECT_FALSE(pedidos[0].contains(QStringLiteral("<IE>")));

    cenario(QStringLiteral("naoencontrado"));
    cad.Clear();
    cad.FUF = QStringLiteral("SP");
    cad.SETCNPJ(QStringLiteral("10542191000177"));
    // Setting the CPF after the CNPJ blanks the CNPJ, so the request carries the CPF alone.
    cad.SETCPF(QStringLiteral("12345678909"));
    EXPECT_TRUE(cad.CNPJ().isEmpty());
    // A refusal by the authority is an ordinary false at this level; the status and the reason
    // stay readable in the object. The component operation tested further down raises instead.
    EXPECT_FALSE(cad.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(cad.FcStat, 259);
    EXPECT_EQ(cad.Msg(), QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"));
    // The list keeps the requests of the earlier scenario too, so the newest one is the last.
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("cad")).last().contains(QStringLiteral("<CPF>12345678909</CPF>")));
}

// Runs query, creation, revocation and a refusal through one object, then searches the saved files
// for the code.
TEST_F(ServicosNacionais, AdministracaoDoCscSemArquivosComOsCodigos)
{
    // Replaces the NF-e model set by the fixture, since this service is used with the NFC-e model.
    qz.Configuracoes().Geral().SETMODELODF(moNFCe);
    // Saving is switched on so that the search at the end means something: with it off, an absent
    // code would prove nothing.
    qz.Configuracoes().Arquivos().Salvar = true;
    TAdministrarCSCNFCe &csc = qz.WebServices().AdministrarCSC();
    // One row per scenario: the operation, whether Executar succeeds, the status, the number of
    // items, and the id and code of the first item.
    struct Caso {
        const char *cenario;
        TQZINDOPERACAO op;
        bool ok;
        int cStat, itens, primeiroId;
        const char *primeiroCodigo;
    };
    // The revocation and the refusal still expect one item in the list, with id 0 and an empty
    // code.
    const Caso casos[] = {
        {"consulta", IOCONSULTACSC, true, 150, 2, 1, "0123456789ABCDEF"},
        {"novo", IONOVOCSC, true, 151, 1, 3, "A1B2C3D4E5F6A7B8"},
        {"revoga", IOREVOGACSC, true, 152, 1, 0, ""},
        {"rejeicao", IOCONSULTACSC, false, 290, 1, 0, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cenario);
        cenario(QString::fromLatin1(c.cenario), QStringLiteral("csc"));
        csc.Clear();
        csc.FRaizCNPJ = QStringLiteral("10542191");
        csc.FIndOp = c.op;
        // The id and the code are filled in for every operation, so the operation alone decides
        // whether they are sent.
        csc.FIdCSC = 1;
        csc.FCodigoCSC = QStringLiteral("0123456789ABCDEF");
        EXPECT_EQ(csc.Executar(), c.ok);
        EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
        const TRetAdmCSCNFCe &r = *csc.FRetAdmCSCNFCe;
        EXPECT_EQ(r.cStat, c.cStat);
        ASSERT_EQ(r.dadosCsc.Count(), c.itens);
        EXPECT_EQ(r.dadosCsc.GETITEM(0)->idCsc, c.primeiroId);
        EXPECT_EQ(r.dadosCsc.GETITEM(0)->codigoCsc, QString::fromLatin1(c.primeiroCodigo));
        const QString pedido = autoridade.recebidos(QStringLiteral("csc")).last();
        // Compares two booleans: the group must be present for a revocation and absent for the
        // other operations. The id 1 goes out padded to six digits, as 000001.
        EXPECT_EQ(pedido.contains(QStringLiteral("<dadosCsc><idCsc>000001</idCsc><codigoCsc>0123456789ABCDEF</codigoCsc>")),
                  c.op == IOREVOGACSC);
    }
    // The codes are secrets: no request or answer was written among the saved files.
    for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // This code is in the revocation request and in the answer to the query, so saving either
        // of them would leave it in a file here.
        EXPECT_FALSE(f.readAll().contains("0123456789ABCDEF")) << f.fileName().toStdString();
    }
}

// Builds the request alone, without a server, to fix which group is chosen when several keys are
// filled: NSU goes before the last NSU, and so does the access key. The last NSU is used when the
// other two are empty.
TEST(DistDFeInt, UmGrupoDeConsultaPorPedido)
{
    struct Caso {
        const char *nsu, *ult, *chave;
        int cUFAutor;
        const char *contem, *semElemento;
    };
    // First row: NSU 123 beats last NSU 77 and is padded to 15 digits. Second row: the access key
    // beats 77. Third row: "abc" is not a number and becomes 15 zeros, and a state code of 0
    // leaves out cUFAutor.
    const Caso casos[] = {
        {"123", "77", "", 35, "<consNSU><NSU>000000000000123</NSU></consNSU>", "<distNSU>"},
        {"", "77", "35261210542191000177550010000000071000000077", 35,
         "<consChNFe><chNFe>35261210542191000177550010000000071000000077</chNFe></consChNFe>", "<distNSU>"},
        {"", "abc", "", 0, "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>", "<cUFAutor>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.contem);
        TDistDFeInt d(QStringLiteral("1.01"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\""),
                      QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
        d.tpAmb = taHomologacao;
        d.cUFAutor = c.cUFAutor;
        d.CNPJCPF = QStringLiteral("10542191000177");
        d.NSU = QString::fromLatin1(c.nsu);
        d.ultNSU = QString::fromLatin1(c.ult);
        d.chave = QString::fromLatin1(c.chave);
        // The alerts collected by the generator are printed on failure, since they tell which
        // field was rejected.
        EXPECT_TRUE(d.GERARXML()) << d.Gerador->ListaDeAlertas.join('\n').toStdString();
        const QString xml = d.Gerador->ArquivoFormatoXML;
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<nfeDadosMsg><distDFeInt xmlns="))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.contem))) << xml.toStdString();
        EXPECT_FALSE(xml.contains(QString::fromLatin1(c.semElemento))) << xml.toStdString();
    }
}

// File names are built from text in the authority's answer, so path characters must not survive.
// They are dropped, not refused: "../../etc/passwd" loses its dots and slashes and becomes
// "etcpasswd", and backslashes are treated the same way.
TEST(DistDFeInt, NomeDeArquivoDaRespostaNaoSaiDaPasta)
{
    EXPECT_EQ(TDistribuicaoDFe::NomeSeguro(QStringLiteral("../../etc/passwd")), QStringLiteral("etcpasswd"));
    EXPECT_EQ(TDistribuicaoDFe::NomeSeguro(QStringLiteral("3526\\..\\x")), QStringLiteral("3526x"));
}

TEST_F(ServicosNacionais, DistribuicaoSemDocumentos)
{
    cenario(QStringLiteral("zero"), QStringLiteral("dist"));
    TDistribuicaoDFe &dist = qz.WebServices().DistribuicaoDFe();
    dist.Clear();
    dist.FcUFAutor = 35;
    dist.FCNPJCPF = QStringLiteral("10542191000177");
    dist.FultNSU = QStringLiteral("0");
    // An answer without documents still counts as success, so a caller must look at the status or
    // the item count to know that nothing came.
    EXPECT_TRUE(dist.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(dist.FRetDistDFeInt->cStat, 137);
    EXPECT_EQ(dist.FRetDistDFeInt->docZip.Count(), 0);
    EXPECT_TRUE(dist.FListaArqs.isEmpty());
}

// A single summary is decoded, classified by its schema, and saved under a name made from its
// access key.
TEST_F(ServicosNacionais, DistribuicaoDeUmResumoGravaOArquivo)
{
    cenario(QStringLiteral("um"), QStringLiteral("dist"));
    TDistribuicaoDFe &dist = qz.WebServices().DistribuicaoDFe();
    dist.Clear();
    // The author's state is left unset after Clear; the last check of this test shows that the
    // element is then missing from the request.
    dist.FCNPJCPF = QStringLiteral("10542191000177");
    dist.FultNSU = QStringLiteral("0");
    ASSERT_TRUE(dist.Executar());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    // Fatal on a wrong count, because item 0 is used from here on.
    ASSERT_EQ(dist.FRetDistDFeInt->docZip.Count(), 1);
    const TdocZipCollectionItem &item = *dist.FRetDistDFeInt->docZip.GETITEM(0);
    EXPECT_EQ(item.NSU, QStringLiteral("000000000000001"));
    EXPECT_EQ(item.schema, schresNFe);
    EXPECT_EQ(item.resDFe.chDFe, QStringLiteral("35261210542191000177550010000000071000000077"));
    EXPECT_EQ(item.resDFe.xNome, QStringLiteral("FORNECEDOR TESTE LTDA"));
    EXPECT_EQ(item.resDFe.vNF, Currency::FromString(QStringLiteral("150")));
    EXPECT_EQ(item.resDFe.cSitDFe, SNAUTORIZADO);
    EXPECT_TRUE(item.XML.startsWith(QStringLiteral("<?xml")));
    // The list holds bare file names, the access key followed by "-resNFe.xml", while NomeArq
    // holds the full path ending in that name.
    EXPECT_EQ(dist.FListaArqs, QStringList{QStringLiteral("35261210542191000177550010000000071000000077-resNFe.xml")});
    EXPECT_TRUE(item.NomeArq.endsWith(dist.FListaArqs.first()));
    EXPECT_TRUE(QFile::exists(item.NomeArq)) << item.NomeArq.toStdString();
    EXPECT_FALSE(autoridade.recebidos(QStringLiteral("dist"))[0].contains(QStringLiteral("<cUFAutor>")));
}

// Shows the paging loop a caller has to write: send the last NSU known, take the documents, and go
// on from the NSU in the answer until it equals the highest one.
TEST_F(ServicosNacionais, DistribuicaoPorUltimoNsuAteOFim)
{
    cenario(QStringLiteral("varios"), QStringLiteral("dist"));
    TDistribuicaoDFe &dist = qz.WebServices().DistribuicaoDFe();
    QString ultimo = QStringLiteral("0");
    QList<TSchemaDFe> schemas;
    int chamadas = 0;
    // The limit of 10 keeps the test finite if the answers never reach the last NSU.
    for (; chamadas < 10; ++chamadas) {
        // Clear empties the request as well as the answer, so the CNPJ and the NSU are filled
        // again on each turn.
        dist.Clear();
        dist.FCNPJCPF = QStringLiteral("10542191000177");
        dist.FultNSU = ultimo;
        ASSERT_TRUE(dist.Executar());
        const TRetDistDFeInt &r = *dist.FRetDistDFeInt;
        for (int i = 0; i < r.docZip.Count(); ++i) {
            const TdocZipCollectionItem &item = *r.docZip.GETITEM(i);
            schemas << item.schema;
            // The schema tells which part of the item is filled: resDFe for a full document,
            // procEvento for an event.
            if (item.schema == schprocNFe) {
                EXPECT_EQ(item.resDFe.chDFe, QStringLiteral("35261210542191000177550010000000071000000077"));
                EXPECT_EQ(item.resDFe.CNPJCPF, QStringLiteral("10542191000177"));
                EXPECT_EQ(item.resDFe.nProt, QStringLiteral("135260000000777"));
                EXPECT_EQ(item.resDFe.cSitDFe, SNAUTORIZADO);
            }
            if (item.schema == schprocEventoNFe) {
                EXPECT_EQ(item.procEvento.tpEvento, TECANCELAMENTO);
                EXPECT_EQ(item.procEvento.detEvento.xJust, QStringLiteral("Pedido cancelado pelo cliente"));
                EXPECT_EQ(item.procEvento.RetinfEvento.cStat, 135);
                EXPECT_EQ(item.procEvento.RetinfEvento.nProt, QStringLiteral("135260000000778"));
            }
        }
        // Ends on an answer without documents or once the last NSU returned is the highest
        // available; asking again after that would bring nothing new.
        if (r.cStat == 137 || r.ultNSU == r.maxNSU)
            break;
        // Copied out of the answer before the next turn clears the object that r refers to.
        ultimo = r.ultNSU;
    }
    // The break skips the increment, so the counter is one less than the number of posts: 1 here
    // stands for two.
    EXPECT_EQ(chamadas, 1); // two answers with documents, the second one reaching the last NSU
    // The schemas are gathered over both answers, so this also fixes the order in which documents
    // arrive.
    EXPECT_EQ(schemas, (QList<TSchemaDFe>{schresNFe, schprocNFe, schprocEventoNFe, schresNFe}));
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    // The second request continues from NSU 2, taken from the first answer and padded to 15
    // digits.
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("dist")).last().contains(QStringLiteral("<ultNSU>000000000000002</ultNSU>")));
}

// The component's operations over the three services: the key kind of the register query by
// the document given, one query group per distribution form, and a refusal raised with the
// authority's reason.
TEST_F(ServicosNacionais, OperacoesDoComponente)
{
    cenario(QStringLiteral("encontrado"));
    struct Cadastro {
        const char *documento, *ie, *pedido;
    };
    // Punctuation is removed first: 14 digits make a CNPJ query and 11 a CPF query. In the third
    // row a state registration is given together with a CNPJ, and the registration wins.
    for (const Cadastro &c : {Cadastro{"10.542.191/0001-77", "", "<CNPJ>10542191000177</CNPJ>"},
                              Cadastro{"123.456.789-09", "", "<CPF>12345678909</CPF>"},
                              Cadastro{"10542191000177", "110042490114", "<IE>110042490114</IE>"}}) {
        SCOPED_TRACE(c.pedido);
        // The state is passed in small letters; the request must carry it as SP.
        EXPECT_TRUE(qz.CONSULTACADASTRO(QStringLiteral("sp"), QString::fromLatin1(c.documento), QString::fromLatin1(c.ie)));
        const QString pedido = autoridade.recebidos(QStringLiteral("cad")).last();
        EXPECT_TRUE(pedido.contains(QString::fromLatin1(c.pedido))) << pedido.toStdString();
        // The pattern matches opening tags alone, so a count of 1 means that exactly one kind of
        // key was sent.
        EXPECT_EQ(pedido.count(QRegularExpression(QStringLiteral("<(IE|CNPJ|CPF)>"))), 1);
        EXPECT_TRUE(pedido.contains(QStringLiteral("<UF>SP</UF>")));
    }
    cenario(QStringLiteral("naoencontrado"));
    EXPECT_EQ(messageOf([&] { qz.CONSULTACADASTRO(QStringLiteral("SP"), QStringLiteral("10542191000177")); }),
              QStringLiteral("Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF"));

    cenario(QStringLiteral("um"), QStringLiteral("dist"));
    const QString chave = QStringLiteral("35261210542191000177550010000000071000000077");
    struct Distribuicao {
        // Holds the call unexecuted, so that it runs inside the loop with its own trace, next to
        // the group it should produce.
        std::function<bool()> chamada;
        const char *grupo;
    };
    // The three operations share the author and the state and differ in the key: 5 and 7 are
    // padded to 15 digits, while the access key goes out as it is.
    const Distribuicao formas[] = {
        {[&] { return qz.DISTRIBUICAODFEPORULTNSU(35, QStringLiteral("10542191000177"), QStringLiteral("5")); },
         "<distNSU><ultNSU>000000000000005</ultNSU></distNSU>"},
        {[&] { return qz.DISTRIBUICAODFEPORNSU(35, QStringLiteral("10542191000177"), QStringLiteral("7")); },
         "<consNSU><NSU>000000000000007</NSU></consNSU>"},
        {[&] { return qz.DISTRIBUICAODFEPORCHAVENFE(35, QStringLiteral("10542191000177"), chave); },
         "<consChNFe><chNFe>35261210542191000177550010000000071000000077</chNFe></consChNFe>"},
    };
    for (const Distribuicao &f : formas) {
        SCOPED_TRACE(f.grupo);
        EXPECT_TRUE(f.chamada());
        const QString pedido = autoridade.recebidos(QStringLiteral("dist")).last();
        EXPECT_TRUE(pedido.contains(QString::fromLatin1(f.grupo))) << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<cUFAutor>35</cUFAutor>")));
        // Exactly one of the three query groups may appear, whatever the previous call left in the
        // shared service object.
        EXPECT_EQ(pedido.count(QRegularExpression(QStringLiteral("<(distNSU|consNSU|consChNFe)>"))), 1);
    }
    cenario(QStringLiteral("rejeicao"), QStringLiteral("dist"));
    EXPECT_EQ(messageOf([&] { qz.DISTRIBUICAODFEPORULTNSU(35, QStringLiteral("10542191000177"), QStringLiteral("0")); }),
              QStringLiteral("Rejeição: Consumo Indevido"));

    qz.Configuracoes().Geral().SETMODELODF(moNFCe);
    cenario(QStringLiteral("novo"), QStringLiteral("csc"));
    // The full CNPJ with punctuation is reduced to its root, the first eight digits: 10542191.
    EXPECT_TRUE(qz.ADMINISTRARCSC(IONOVOCSC, QStringLiteral("10.542.191/0001-77")));
    // The answer stays in the service object after the operation returns, so the caller reads the
    // new code's id from there.
    EXPECT_EQ(qz.WebServices().AdministrarCSC().FRetAdmCSCNFCe->dadosCsc.GETITEM(0)->idCsc, 3);
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("csc")).last().contains(QStringLiteral("<raizCNPJ>10542191</raizCNPJ>")));
    cenario(QStringLiteral("rejeicao"), QStringLiteral("csc"));
    EXPECT_EQ(messageOf([&] { qz.ADMINISTRARCSC(IOCONSULTACSC, QStringLiteral("10542191")); }),
              QStringLiteral("Rejeição: Raiz do CNPJ não confere com o certificado"));
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
}

// A message the caller wrote goes out unchanged, in an envelope whose namespace is the caller's
// action (with the message's own version in the header of the older layouts); the answer is the
// body of the authority's envelope.
TEST_F(ServicosNacionais, EnvioLivreDeUmaMensagem)
{
    TNFeEnvioWebService &livre = qz.WebServices().EnvioWebService();
    const QString mensagem = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\">"
                                            "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    const QString acao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2");
    std::vector<TSTATUSQZNFE> estados;
    // Records the status at each change, so the loop can compare the whole sequence: sending, then
    // idle again.
    qz.OnStatusChange = [&] { estados.push_back(qz.Status()); };
    // Both layouts are tried with the same message, because the SOAP header is present in the
    // older one and absent in 4.00.
    for (const TqzVersaoDF versao : {ve310, ve400}) {
        SCOPED_TRACE(int(versao));
        qz.Configuracoes().Geral().VersaoDF = versao;
        estados.clear();
        livre.FXMLEnvio = mensagem;
        livre.FPURLEnvio = autoridade.servidor().url(QStringLiteral("/echo"));
        livre.SETSOAPACTION(acao);
        ASSERT_TRUE(livre.Executar());
        EXPECT_EQ(estados, (std::vector<TSTATUSQZNFE>{STENVIOWEBSERVICE, STIDLE}));
        // The version is taken from the message's own versao attribute, so it stays 3.10 even when
        // the component is set to 4.00.
        EXPECT_EQ(livre.FVersao, QStringLiteral("3.10"));
        const QString resposta = livre.RetWS();
        EXPECT_TRUE(resposta.startsWith(QStringLiteral("<retEcho xmlns=\"urn:teste\">"))) << resposta.toStdString();
        EXPECT_TRUE(resposta.contains(QStringLiteral("<soapAction>\"") + acao + QStringLiteral("\"</soapAction>"))) << resposta.toStdString();
        EXPECT_TRUE(resposta.contains(QStringLiteral("EMPRESA TESTE:11222333000181"))) << resposta.toStdString();
        // The echo returns the posted envelope in Base64 inside the body element. The 6 is the
        // length of the opening tag, so i is the start of the content and the distance to the
        // closing tag is its length.
        const qsizetype i = resposta.indexOf(QStringLiteral("<body>")) + 6;
        const QString envelope = QString::fromUtf8(QByteArray::fromBase64(resposta.mid(i, resposta.indexOf(QStringLiteral("</body>")) - i).toLatin1()));
        EXPECT_TRUE(envelope.contains(QStringLiteral("<nfeDadosMsg xmlns=\"") + acao + QStringLiteral("\">") + mensagem
                                      + QStringLiteral("</nfeDadosMsg>")))
            << envelope.toStdString();
        // With 3.10 the header carries the state 35 and the message's version; with 4.00 it must
        // be missing.
        EXPECT_EQ(envelope.contains(QStringLiteral("<nfeCabecMsg xmlns=\"") + acao + QStringLiteral("\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>")),
                  versao == ve310)
            << envelope.toStdString();
        // Wider than the check before it: with 4.00 not even an empty header element may remain.
        EXPECT_EQ(envelope.contains(QStringLiteral("Header")), versao == ve310);
    }
    // The error text starts with the SOAP action still in force from the loop, followed by the
    // general notice that the service is down.
    livre.FPURLEnvio = autoridade.servidor().url(QStringLiteral("/status/500"));
    EXPECT_TRUE(messageOf([&] { livre.Executar(); })
                    .startsWith(QStringLiteral("WebService: ") + acao + QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.\r\n")));
}

} // namespace
