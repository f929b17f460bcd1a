// Web-service calls against the local fake tax authority: envelope, headers, answers, files.
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfeconsulta.h"
#include "dfe/webservices/nfeinutilizacao.h"
#include "dfe/webservices/nfestatusservico.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/procnfe.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/modelo/nfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "support/exceptionmessage.h"
#include "support/testcerts.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Root of the expected service namespaces: tests append "/wsdl/" plus the service name to it, and
// the SOAP action adds a further method name in layout 4.00. The canned answers spell the same
// address out, so a change here has to be repeated in them.
const QString kNS = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The component under test with a place to keep its log lines. The fixture fills it through
// OnGerarLog; a Componente built on its own inside a test has no such handler, so its log stays
// empty.
class Componente : public TQzNFe {
public:
    // Lines in the order they were logged: tests read first() for the start line and last() for
    // the outcome or error.
    QStringList log;
};

// Picks one element out of the text answered by the /echo address. The value must sit on a single
// line, because the dot in the pattern does not match a line break.
QString field(const QString &echo, const char *name)
{
    // Inverted greediness makes ".*" stop at the first closing tag. A greedy match would run on to
    // the last closing tag of that name on the line.
    const QRegularExpression re(QStringLiteral("<%1>(.*)</%1>").arg(QLatin1String(name)),
                                QRegularExpression::InvertedGreedinessOption);
    // Without a match, captured(1) is an empty string, so a missing element and an empty one look
    // the same. A test that expects emptiness should first check another field to know the echo
    // arrived.
    return re.match(echo).captured(1);
}

// Wraps an answer in a SOAP 1.2 envelope under the prefix "soap". Requests use "soap12", so
// finding "<soap:Body>" in a saved file shows it holds the text the server sent.
QString soap(const QString &corpo)
{
    // The body is joined with + and does not pass through arg(), so a percent sign in it stays as
    // it is.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                          "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>")
           + corpo + QStringLiteral("</soap:Body></soap:Envelope>");
}

// A successful status answer shared by several tests. Its tMed of 3 is what StatusEndToEnd expects
// back as a wait of 3000, and its dhRecbto text is searched for literally by the receipt-time
// test: editing that date here would make the replacement there find nothing.
const QString kStatus107 = soap(
    QStringLiteral("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
                   "<retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                   "<verAplic>SP_NFCE_PL_009_V400</verAplic><cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>"
                   "<cUF>35</cUF><dhRecbto>2026-12-17T10:00:00-03:00</dhRecbto><tMed>3</tMed>"
                   "</retConsStatServ></nfeResultMsg>"));

// Gives each test its own temporary folder, fake authority and component, set for NFC-e in SP
// under homologation. Tests change the canned answers with resposta() and the addresses with
// servicos(), then run a service object against comp.
class WebServices : public ::testing::Test {
protected:
    // The order matters: the folder must exist before the server is given its "resp" path, and the
    // server must be up before servicos() asks it for addresses. A failed ASSERT here ends the
    // set-up, and the test body is then not run.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("resp"));
        // The server demands a client certificate and presents one signed by the test CA. The PFX
        // and the CA file set further down are the matching halves; a test that swaps either one
        // gets a refused connection.
        server = std::make_unique<FakeSefaz>(FakeSefaz::ClientCert::Required, FakeSefaz::ServerCert::TestCA,
                                             dir.filePath(QStringLiteral("resp")));
        ASSERT_TRUE(server->ok()) << server->errors().toStdString();
        TConfiguracoesNFe &c = conf();
        c.Geral().SETSSLCRYPTLIB(cryOpenSSL);
        c.Geral().SETSSLHTTPLIB(httpOpenSSL);
        c.Geral().SETSSLXMLSIGNLIB(xsLibXml2);
        c.Geral().SETMODELODF(moNFCe);
        c.Certificados().SETSENHA(TestCertPassword());
        c.Certificados().SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
        // Set directly on the SSL object, leaving the settings' own CA value alone. The CA test
        // goes through SETARQUIVOCA instead, which replaces what is stored here.
        comp.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
        comp.SSL().TimeOut = 4000;
        c.WebServices().SETUF(QStringLiteral("SP"));
        c.WebServices().Ambiente = taHomologacao;
        // Saved requests and answers land inside the temporary folder, where salvos() and
        // lerSalvo() look for them.
        c.Arquivos().SETPATHSALVAR(dir.filePath(QStringLiteral("logs")));
        // Returning false means the line was recorded but not taken over, so the component may
        // still show it; a handler that returns true keeps it from the screen.
        comp.OnGerarLog = [this](const QString &linha) {
            comp.log << linha;
            return false;
        };
        // Default addresses: "/file/sta.xml" serves the text that resposta("sta.xml", ...) wrote,
        // and likewise for "sit.xml" and "inu.xml". A test must write the answer before it runs
        // the service.
        servicos(QStringLiteral("/file/sta.xml"), QStringLiteral("/file/sit.xml"), QStringLiteral("/file/inu.xml"));
    }

    // The cast is unchecked and relies on the component holding an NF-e configuration object.
    // Through it the tests reach the settings that the base type does not offer.
    TConfiguracoesNFe &conf() { return static_cast<TConfiguracoesNFe &>(comp.Configuracoes()); }

    // A services file for SP, both models, pointing at the fake authority.
    void servicos(const QString &sta, const QString &sit, const QString &inu, const QString &extra = {})
    {
        QString ini;
        // Both models get a section, although the fixture's NFC-e setting leads to the NFCe one.
        // The trailing text is added once per section, so if it opens a section of its own, that
        // section appears twice in the file.
        for (const char *secao : {"NFe_SP_H", "NFCe_SP_H"}) {
            // All values are put in by one arg() call, so a percent sequence inside an address or
            // the extra text is not expanded again. For example, the first pass gives
            // "[NFe_SP_H]", then "NfeStatusServico_4.00=" with the status address.
            ini += QStringLiteral("[%1]\nNfeStatusServico_4.00=%2\nNfeConsultaProtocolo_4.00=%3\n"
                                  "NfeInutilizacao_4.00=%4\n%5\n")
                       .arg(QLatin1String(secao), server->url(sta), server->url(sit), server->url(inu), extra);
        }
        const QString nome = dir.filePath(QStringLiteral("servicos.ini"));
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini.toUtf8());
        // Closing writes the buffered text to disk; the reload below would otherwise find an empty
        // or partial file.
        f.close();
        conf().Arquivos().SETINISERVICOS(nome);
        // Entries of an earlier call are dropped before the reload, so the table holds just what
        // the new file says. Every test that rewrites the file by hand repeats this pair of steps.
        conf().WebServices().Params.clear();
        comp.LERPARAMSINI(false);
    }

    // Writes or replaces the answer served under "/file/" plus this name. Replacing it between two
    // calls lets one service object meet different answers at the same address. The file is
    // flushed and closed when f goes out of scope.
    void resposta(const QString &nome, const QString &texto)
    {
        QFile f(dir.filePath(QStringLiteral("resp/") + nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }

    // Lists the saved files with the time prefix cut off, so that tests can compare names without
    // knowing the clock. Subfolders are not searched.
    QStringList salvos()
    {
        // Sorting is done on the full names, before the prefix is removed: files of a later second
        // come later. Within the same second "-" sorts before ".", which puts "ped-sta-soap.xml"
        // ahead of "ped-sta.xml".
        QStringList nomes = QDir(dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name);
        // The pattern wants a dash right after 14 digits, so a name that begins with a 44-digit
        // access key is left whole.
        for (QString &n : nomes)
            n.remove(QRegularExpression(QStringLiteral("^\\d{14}-")));
        return nomes;
    }

    // The saved file whose name after the time prefix is this one.
    QString lerSalvo(const QString &fim)
    {
        // The whole remaining name must be equal, so asking for "sta.xml" does not return
        // "ped-sta.xml". With several matches the first readable one is used.
        for (const QString &n : QDir(dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files))
            if (QString(n).remove(QRegularExpression(QStringLiteral("^\\d{14}-"))) == fim) {
                QFile f(dir.filePath(QStringLiteral("logs/") + n));
                if (f.open(QIODevice::ReadOnly))
                    return QString::fromUtf8(f.readAll());
            }
        // An empty text for a file that was not found makes the callers' contains() checks fail,
        // with no separate check for existence.
        return {};
    }

    // Declared first so that it is destroyed last: the component and the server are gone before
    // the folder they read and write is removed.
    QTemporaryDir dir;
    std::unique_ptr<FakeSefaz> server;
    Componente comp;
};

} // namespace

// Follows one successful call all the way: parsed fields, status changes, log, envelope and saved
// files.
TEST_F(WebServices, StatusEndToEnd)
{
    resposta(QStringLiteral("sta.xml"), kStatus107);
    // Lets the answer's tMed set the wait before a result is fetched; the 3000 checked below comes
    // from this switch.
    conf().WebServices().AjustaAguardaConsultaRet = true;
    // Needed for the two SOAP files in the list at the end; the plain files follow the general
    // switch.
    conf().WebServices().Salvar = true;
    std::vector<TSTATUSQZNFE> estados;
    // Records each change, so the comparison below also catches a missing return to idle or an
    // extra step in between.
    comp.OnStatusChange = [&] { estados.push_back(comp.Status()); };
    TNFeStatusServico sta(&comp);
    ASSERT_TRUE(sta.Executar());
    EXPECT_EQ(sta.FcStat, 107);
    EXPECT_EQ(sta.FxMotivo, QStringLiteral("Serviço em Operação"));
    EXPECT_EQ(sta.FVerAplic, QStringLiteral("SP_NFCE_PL_009_V400"));
    EXPECT_EQ(sta.FcUF, 35);
    EXPECT_EQ(sta.FTMed, 3);
    EXPECT_EQ(sta.FTpAmb, taHomologacao);
    // The status message ends in a line break, unlike the messages of consultation and voiding.
    EXPECT_EQ(sta.Msg(), QStringLiteral("Serviço em Operação\r\n"));
    // The answer's tMed of 3 is multiplied by 1000: 3 becomes 3000.
    EXPECT_EQ(conf().WebServices().AguardarConsultaRet, 3000u);
    EXPECT_EQ(estados, (std::vector<TSTATUSQZNFE>{STNFESTATUSSERVICO, STIDLE}));
    ASSERT_FALSE(comp.log.isEmpty());
    EXPECT_EQ(comp.log.first(), QStringLiteral("Inicio TNFeStatusServico"));
    EXPECT_TRUE(comp.log.last().startsWith(QStringLiteral("Versão Layout: 4.00 \r\nAmbiente: 2\r\n")));

    // The envelope: layout 4.00, no header, the message verbatim in the body.
    const QString ns = kNS + QStringLiteral("/wsdl/NFeStatusServico4");
    EXPECT_EQ(sta.Servico(), ns);
    EXPECT_EQ(sta.SOAPAction(), ns + QStringLiteral("/nfeStatusServicoNF"));
    // The comparison is on the full text, so attribute order, namespace prefixes and the lack of
    // white space all count. The 2 comes from the homologation setting and the 35 from the state
    // SP.
    EXPECT_EQ(sta.EnvelopeSoap(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                             "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
                             "<nfeDadosMsg xmlns=\"")
                  + ns + QStringLiteral("\"><consStatServ xmlns=\"") + kNS
                  + QStringLiteral("\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ>"
                                   "</consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>"));

    // Request and answer files, plain and SOAP.
    EXPECT_EQ(salvos(), (QStringList{QStringLiteral("ped-sta-soap.xml"), QStringLiteral("ped-sta.xml"),
                                     QStringLiteral("sta-soap.xml"), QStringLiteral("sta.xml")}));
    EXPECT_TRUE(lerSalvo(QStringLiteral("sta.xml")).contains(QStringLiteral("<cStat>107</cStat>")));
    EXPECT_TRUE(lerSalvo(QStringLiteral("sta-soap.xml")).contains(QStringLiteral("<soap:Body>")));
    EXPECT_TRUE(lerSalvo(QStringLiteral("ped-sta.xml")).contains(QStringLiteral("<xServ>STATUS</xServ>")));
}

// Points the services at an address that sends back what it received, so the headers and body can
// be checked as they went over the wire.
TEST_F(WebServices, StatusRequestHeadersAsPosted)
{
    servicos(QStringLiteral("/echo"), QStringLiteral("/echo"), QStringLiteral("/echo"));
    TNFeStatusServico sta(&comp);
    const QString msg = messageOf([&] { sta.Executar(); });
    // The echo carries no status answer: the call fails behind the service's prefix.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente "
                                              "novamente.\r\nErro ao obter resposta do webservice.\r\n")))
        << msg.toStdString();
    // The answer stays readable on the service object after the exception, which is what makes the
    // checks below possible.
    const QString echo = sta.RetornoWS();
    EXPECT_EQ(field(echo, "method"), QStringLiteral("POST"));
    EXPECT_EQ(field(echo, "contentType"), QStringLiteral("application/soap+xml; charset=utf-8"));
    // The action travels inside double quotes, while SOAPAction() gives it without them.
    EXPECT_EQ(field(echo, "soapAction"), QLatin1Char('"') + sta.SOAPAction() + QLatin1Char('"'));
    // Shows that the client certificate from the PFX was presented, since the echo reports its
    // subject.
    EXPECT_TRUE(field(echo, "client").contains(QStringLiteral("EMPRESA TESTE")));
    // The echo carries the body in Base64, so its XML cannot be confused with the echo's own
    // elements. Decoded, it must equal the envelope exactly.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(field(echo, "body").toLatin1())), sta.EnvelopeSoap());
    // A failed call also has to bring the component back to idle.
    EXPECT_EQ(comp.Status(), STIDLE);
    EXPECT_TRUE(comp.log.last().startsWith(QStringLiteral("ERRO: WebService Consulta Status")));
}

// Uses a bare component with no services file, so the lookups fall on the built-in table. No
// connection is made: just the addresses are compared.
TEST(ServicosTabela, BuiltInTableResolvesStatesAndSharedAuthorities)
{
    Componente comp;
    struct Caso {
        const char *modelo, *uf;
        TqzTipoAmbiente amb;
        const char *servico, *url;
    };
    // One state with its own NFC-e address, one sent to a shared authority for NFC-e but not for
    // NF-e, and one sent to a shared authority for NF-e.
    const Caso casos[] = {
        {"NFCe", "SP", taHomologacao, "NfeStatusServico",
         "https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeStatusServico4.asmx"},
        // BA issues NFC-e through the shared authority.
        {"NFCe", "BA", taProducao, "NfeConsultaProtocolo",
         "https://nfce.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx"},
        {"NFe", "BA", taProducao, "NFeStatusServico",
         "https://nfe.sefaz.ba.gov.br/webservices/NFeStatusServico4/NFeStatusServico4.asmx"},
        {"NFe", "MA", taHomologacao, "NfeInutilizacao",
         "https://hom.sefazvirtual.fazenda.gov.br/NFeInutilizacao4/NFeInutilizacao4.asmx"},
    };
    for (const Caso &c : casos) {
        // The version goes in as the one wanted and comes back as the one found, so it is set anew
        // for each case.
        double versao = 4.0;
        QString url;
        comp.LERSERVICODEPARAMS(QString::fromLatin1(c.modelo), QString::fromLatin1(c.uf), c.amb,
                                QString::fromLatin1(c.servico), versao, url);
        EXPECT_EQ(url, QString::fromLatin1(c.url)) << c.modelo << c.uf;
        EXPECT_DOUBLE_EQ(versao, 4.0);
    }

    // Services of their own versions: NFC-e EPEC of SP, CSC administration, the taxpayer register
    // of an NFC-e state (its model-55 entry, through the shared authority's redirection).
    const struct {
        const char *modelo, *uf;
        TqzTipoAmbiente amb;
        const char *servico, *url;
    } proprios[] = {
        {"NFCe", "SP", taProducao, "EventoEPEC", "https://nfce.epec.fazenda.sp.gov.br/EPECws/RecepcaoEPEC.asmx"},
        {"NFCe", "GO", taHomologacao, "AdministrarCSCNFCe", "https://homolog.sefaz.go.gov.br/nfe/services/v2/CscNFCe"},
        {"NFCe", "SC", taProducao, "NfeConsultaCadastro",
         "https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx"},
        {"NFCe", "MG", taProducao, "NfeConsultaCadastro", "https://nfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4"},
    };
    // The version that comes back is not compared here, because these services do not follow the
    // 4.00 numbering of the others.
    for (const auto &c : proprios) {
        double versao = 4.0;
        QString url;
        comp.LERSERVICODEPARAMS(QString::fromLatin1(c.modelo), QString::fromLatin1(c.uf), c.amb,
                                QString::fromLatin1(c.servico), versao, url);
        EXPECT_EQ(url, QString::fromLatin1(c.url)) << c.uf << " " << c.servico;
    }
    // SVAN authorises no NFC-e: its sections exist, and say so by having no address.
    double versao = 4.0;
    QString url;
    // The message names the section and, as no file was set, the built-in resource "QzNFeServicos"
    // as the source.
    EXPECT_EQ(messageOf([&] { comp.LERSERVICODEPARAMS("NFCe", "SVAN", taProducao, "NfeAutorizacao", versao, url); }),
              QStringLiteral("URL para o serviço \"NfeAutorizacao\" não encontrada na sessão \"NFCe_SVAN_P\" no arquivo "
                             "\"QzNFeServicos\""));
}

// Checks the lookup rules on a small hand-written table: following "Usar", choosing a version, and
// the errors for a loop, a missing section and a missing service.
TEST_F(WebServices, ServicesFileRedirectsFallsBackAndRefusesLoops)
{
    QFile f(dir.filePath(QStringLiteral("servicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // MG is sent to X, which lists the status service under 3.10 and 2.00 and the consultation
    // with no version. RJ and RR point at each other, and PI points at a section that does not
    // exist.
    f.write("[NFCe_MG_H]\nUsar=NFCe_X_H\n[NFCe_X_H]\nNfeStatusServico_3.10=https://a/310\n"
            "NfeStatusServico_2.00=https://a/200\nNfeConsultaProtocolo=https://a/sem\n"
            "[NFCe_RJ_H]\nUsar=NFCe_RR_H\n[NFCe_RR_H]\nUsar=NFCe_RJ_H\n[NFCe_PI_H]\nUsar=NFCe_NADA_H\n");
    f.close();
    conf().WebServices().Params.clear();
    comp.LERPARAMSINI(false);
    // No schema of these services installed: the table's versions stand.
    QDir(dir.path()).mkpath(QStringLiteral("xsd"));
    QFile xsd(dir.filePath(QStringLiteral("xsd/outro_v1.00.xsd")));
    ASSERT_TRUE(xsd.open(QIODevice::WriteOnly));
    xsd.close();
    // The folder holds a schema, but of an unrelated name, so it has no say in the versions.
    conf().Arquivos().SETPATHSCHEMAS(dir.filePath(QStringLiteral("xsd")));

    double versao = 4.0;
    QString url;
    comp.LERSERVICODEPARAMS(QStringLiteral("NFCe"), QStringLiteral("MG"), taHomologacao,
                            QStringLiteral("NfeStatusServico"), versao, url);
    // 4.00 was asked for and is not listed; of 3.10 and 2.00 the higher one is taken, and the
    // version returned is 3.10.
    EXPECT_EQ(url, QStringLiteral("https://a/310"));
    EXPECT_DOUBLE_EQ(versao, 3.10);
    versao = 4.0;
    comp.LERSERVICODEPARAMS(QStringLiteral("NFCe"), QStringLiteral("MG"), taHomologacao,
                            QStringLiteral("NfeConsultaProtocolo"), versao, url);
    EXPECT_EQ(url, QStringLiteral("https://a/sem"));
    // An entry with no version in its name is found last of all and reports 0 as its version.
    EXPECT_DOUBLE_EQ(versao, 0);
    // An installed schema of the service gives the version.
    QDir(dir.path()).mkpath(QStringLiteral("xsd2"));
    // An empty file is enough, as the version is read from the name: "_v3.00" gives 3.00. The
    // temporary QFile closes at the end of the statement, leaving the file in place.
    QFile(dir.filePath(QStringLiteral("xsd2/consStatServ_v3.00.xsd"))).open(QIODevice::WriteOnly);
    conf().Arquivos().SETPATHSCHEMAS(dir.filePath(QStringLiteral("xsd2")));
    versao = 4.0;
    comp.LERSERVICODEPARAMS(QStringLiteral("NFCe"), QStringLiteral("MG"), taHomologacao,
                            QStringLiteral("NfeStatusServico"), versao, url);
    // The address is still the one listed under 3.10 although the version now comes back as 3.00:
    // the schema alters the version reported, not the entry chosen.
    EXPECT_EQ(url, QStringLiteral("https://a/310"));
    EXPECT_DOUBLE_EQ(versao, 3.00);

    const QString recurso = conf().WebServices().ResourceName;
    // Runs one failing lookup and returns its message. Version and address are local, so nothing
    // carries over from one lookup to the next.
    auto erro = [&](const char *uf, const char *servico) {
        return messageOf([&] {
            double v = 4.0;
            QString u;
            comp.LERSERVICODEPARAMS(QStringLiteral("NFCe"), QString::fromLatin1(uf), taHomologacao,
                                    QString::fromLatin1(servico), v, u);
        });
    };
    // RJ leads to RR and RR back to RJ; the message names the section met for the second time.
    EXPECT_EQ(erro("RJ", "NfeStatusServico"),
              QStringLiteral("Redirecionamento circular detectado: Sessão \"NFCe_RJ_H\" no arquivo \"%1\"").arg(recurso));
    // The section named is the missing target, not the PI section that pointed to it.
    EXPECT_EQ(erro("PI", "NfeStatusServico"),
              QStringLiteral("Sessão \"NFCe_NADA_H\", não encontrada no arquivo \"%1\"").arg(recurso));
    // After the redirection from MG the message names X, where the search ended, which tells the
    // user which section to complete.
    EXPECT_EQ(erro("MG", "NfeInutilizacao"),
              QStringLiteral("URL para o serviço \"NfeInutilizacao\" não encontrada na sessão \"NFCe_X_H\" no arquivo \"%1\"")
                  .arg(recurso));
    EXPECT_EQ(comp.log.last(), QStringLiteral("ERRO: ") + erro("MG", "NfeInutilizacao"));
}

namespace {

// Builds the same valid access key on each call: state 35, December 2026, a test CNPJ and model
// 65. Being valid, it passes the check in SETNFECHAVE.
QString chaveTeste()
{
    return GERARCHAVEACESSO(35, EncodeDate(2026, 12, 1), QStringLiteral("11222333000181"), 1, 10, 1, 12345678, 65);
}

// Builds a consultation answer with the given status outside and a fixed authorisation inside. The
// outer reason is "Resposta 100" for status 100, while the protocol says "Autorizado o uso da
// NF-e", so a test can tell which of the two was read. The extra text goes after the protocol.
QString respostaSit(const QString &chave, const QString &cStat, const QString &extra)
{
    return soap(QStringLiteral("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4\">"
                               "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                               "<tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic><cStat>%1</cStat>"
                               "<xMotivo>Resposta %1</xMotivo><cUF>35</cUF><dhRecbto>2026-12-01T10:00:00-03:00</dhRecbto>"
                               "<chNFe>%2</chNFe>"
                               "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic>"
                               "<chNFe>%2</chNFe><dhRecbto>2026-12-01T09:00:00-03:00</dhRecbto>"
                               "<nProt>135260000000001</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>%3"
                               "</retConsSitNFe></nfeResultMsg>")
                    .arg(cStat, chave, extra));
}

// Builds a registered cancellation event for the key. Its protocol ends in 099 and the
// authorisation's in 001, so a test can see which one was taken.
QString eventoCanc(const QString &chave)
{
    // "SEQ" holds the place of the sequence number because "%101" in the pattern would be read as
    // the marker %10 followed by 1. It is replaced after the key is in, giving "ID110111", the key
    // and "01"; the replacement is case-sensitive, so "nSeqEvento" is untouched.
    return QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111%1SEQ\">"
                          "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%1</chNFe>"
                          "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></evento>"
                          "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cStat>135</cStat>"
                          "<xMotivo>Evento registrado</xMotivo><chNFe>%1</chNFe><tpEvento>110111</tpEvento>"
                          "<nSeqEvento>1</nSeqEvento><dhRegEvento>2026-12-01T11:00:00-03:00</dhRegEvento>"
                          "<nProt>135260000000099</nProt></infEvento></retEvento></procEventoNFe>")
        .arg(chave)
        .replace(QStringLiteral("SEQ"), QStringLiteral("01"));
}

} // namespace

// One service object makes three consultations in a row, so the test also shows that each call
// replaces the results of the one before.
TEST_F(WebServices, ConsultationReadsProtocolCancellationAndEvents)
{
    const QString chave = chaveTeste();
    TNFeConsulta sit(&comp);
    // The key is checked when it is set, before any call is made.
    EXPECT_EQ(messageOf([&] { sit.SETNFECHAVE(QStringLiteral("123")); }), QStringLiteral("Chave \"123\" inválida."));
    // The "NFe" in front, as found in a document's Id, is dropped and the bare key is kept.
    sit.SETNFECHAVE(QStringLiteral("NFe") + chave);
    EXPECT_EQ(sit.NFeChave(), chave);

    // Authorised: the protocol gives number, time and message.
    resposta(QStringLiteral("sit.xml"), respostaSit(chave, QStringLiteral("100"), {}));
    ASSERT_TRUE(sit.Executar());
    EXPECT_EQ(sit.FcStat, 100);
    EXPECT_EQ(sit.FProtocolo, QStringLiteral("135260000000001"));
    // The text is the protocol's; the outer reason would have been "Resposta 100".
    EXPECT_EQ(sit.Msg(), QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(sit.FprotNFe->digVal, QStringLiteral("abc="));
    EXPECT_TRUE(sit.DadosMsg().contains(QStringLiteral("<chNFe>") + chave + QStringLiteral("</chNFe>")));
    EXPECT_EQ(sit.SOAPAction(), kNS + QStringLiteral("/wsdl/NFeConsultaProtocolo4/nfeConsultaNF"));
    // Consultation files are named by the access key and carry no time prefix, so they can be
    // looked up directly.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("logs/") + chave + QStringLiteral("-ped-sit.xml"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("logs/") + chave + QStringLiteral("-sit.xml"))));

    // Cancelled by an event: the event's protocol wins over the authorisation's.
    resposta(QStringLiteral("sit.xml"), respostaSit(chave, QStringLiteral("101"), eventoCanc(chave)));
    // Makes the call write each event found in the answer to a file of its own, which is searched
    // for below.
    sit.FExtrairEventos = true;
    ASSERT_TRUE(sit.Executar());
    EXPECT_EQ(sit.FcStat, 101);
    EXPECT_EQ(sit.FProtocolo, QStringLiteral("135260000000099"));
    EXPECT_EQ(sit.Msg(), QStringLiteral("Evento registrado"));
    // Fatal on purpose, as the next line reads the first element.
    ASSERT_EQ(sit.FprocEventoNFe.size(), 1);
    EXPECT_EQ(sit.FprocEventoNFe[0].tpEventoCodigo, QStringLiteral("110111"));
    // The search goes through subfolders, so the test does not depend on which folder below "logs"
    // receives the event.
    QDirIterator it(dir.filePath(QStringLiteral("logs")), {QStringLiteral("*-procEventoNFe.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    // The name joins the event type 110111, the key and the sequence number in two digits.
    EXPECT_EQ(QFileInfo(it.next()).fileName(), QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml"));

    // Denied: false, no exception.
    resposta(QStringLiteral("sit.xml"), respostaSit(chave, QStringLiteral("217"), {}));
    EXPECT_FALSE(sit.Executar());
    EXPECT_EQ(sit.FcStat, 217);
    // The event kept by the previous consultation must not survive into this one.
    EXPECT_TRUE(sit.FprocEventoNFe.isEmpty());
}

// Checks the reason's limits, then three outcomes of the same voiding request, with the files each
// one leaves.
TEST_F(WebServices, VoidingSignsSendsAndKeepsProcessedFile)
{
    TNFeInutilizacao inu(&comp);
    // Blanks are trimmed first, so three spaces count as no reason at all.
    EXPECT_EQ(messageOf([&] { inu.SETJUSTIFICATIVA(QStringLiteral("   ")); }),
              QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    // The text has 16 characters with its outer spaces but 14 after trimming, one short of the
    // minimum; the next call passes with exactly 15.
    EXPECT_EQ(messageOf([&] { inu.SETJUSTIFICATIVA(QStringLiteral(" 12345678901234 ")); }),
              QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
                             "minimo 15 caracteres"));
    inu.SETJUSTIFICATIVA(QStringLiteral(" 123456789012345 "));
    EXPECT_EQ(inu.Justificativa(), QStringLiteral("123456789012345"));

    inu.FCNPJ = QStringLiteral("11222333000181");
    inu.FAno = 2026;
    inu.FModelo = 99;
    inu.FSerie = 1;
    inu.FNumeroInicial = 5;
    inu.FNumeroFinal = 7;
    // The model is checked when the call runs, not when the field is set, so 99 is accepted until
    // then.
    EXPECT_EQ(messageOf([&] { inu.Executar(); }), QStringLiteral("Modelo Inválido: 99"));
    inu.FModelo = 65;

    // For each status of the answer: what Executar() returns and whether a processed file is kept.
    struct Caso {
        int cStat;
        bool resultado;
        bool arquivo;
    };
    // 102 succeeds and 563 fails, yet both leave a processed file; 241 fails and leaves none. The
    // order puts 241 last, so leftovers from the earlier cases would show.
    for (const Caso c : {Caso{102, true, true}, Caso{563, false, true}, Caso{241, false, false}}) {
        resposta(QStringLiteral("inu.xml"),
                 soap(QStringLiteral("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">"
                                     "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                     "<infInut><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>%1</cStat>"
                                     "<xMotivo>Motivo %1</xMotivo><cUF>35</cUF><ano>26</ano>"
                                     "<CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>5</nNFIni>"
                                     "<nNFFin>7</nNFFin><dhRecbto>2026-12-01T10:00:00-03:00</dhRecbto>"
                                     "<nProt>135260000000777</nProt></infInut></retInutNFe></nfeResultMsg>")
                          .arg(c.cStat)));
        // Cleared for each case, so a file found afterwards was written by this call.
        QDir(dir.filePath(QStringLiteral("logs"))).removeRecursively();
        EXPECT_EQ(inu.Executar(), c.resultado) << c.cStat;
        EXPECT_EQ(inu.FcStat, c.cStat);
        EXPECT_EQ(inu.Msg(), QStringLiteral("Motivo %1").arg(c.cStat));
        EXPECT_TRUE(inu.DadosMsg().contains(QStringLiteral("<Signature"))) << inu.DadosMsg().toStdString();
        // The Id is "ID" followed by state 35, year 26, the CNPJ, model 65, series 001 and the
        // first and last numbers padded to nine digits, 000000005 and 000000007.
        EXPECT_EQ(inu.FID, QStringLiteral("ID35261122233300018165001000000005000000007"));
        // mid(2) drops the leading "ID": the file name starts with the digits.
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("logs/") + inu.FID.mid(2) + QStringLiteral("-ped-inu.xml"))));
        EXPECT_EQ(QFile::exists(inu.FNomeArquivo) && !inu.FNomeArquivo.isEmpty(), c.arquivo) << c.cStat;
        if (c.arquivo) {
            EXPECT_EQ(inu.FProtocolo, QStringLiteral("135260000000777"));
            EXPECT_TRUE(inu.FNomeArquivo.endsWith(inu.FID.mid(2) + QStringLiteral("-procInutNFe.xml")));
            // The processed file puts the signed request first and the authority's answer last,
            // inside one ProcInutNFe element; this check and the next fix both ends.
            EXPECT_TRUE(inu.FXML_ProcInutNFe.startsWith(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" xmlns=\"")
                + kNS + QStringLiteral("\"><inutNFe")));
            EXPECT_TRUE(inu.FXML_ProcInutNFe.endsWith(QStringLiteral("</retInutNFe></ProcInutNFe>")));
        } else {
            // The text kept from the 563 case must be gone by now, as the same object is used
            // again.
            EXPECT_TRUE(inu.FXML_ProcInutNFe.isEmpty());
        }
    }
}

TEST_F(WebServices, ConsultationTakesTheEnvironmentOfTheLoadedDocument)
{
    // The terminal is set to homologation; a production document loaded for consulting decides.
    QFile f(dir.filePath(QStringLiteral("servicos.ini")));
    // Opened to append, because the section for homologation written by servicos() has to stay:
    // the new production section points to it.
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Production is redirected to the homologation addresses, so both environments reach the same
    // fake server and the tpAmb in the request is what tells them apart.
    f.write("\n[NFCe_SP_P]\nUsar=NFCe_SP_H\n");
    f.close();
    conf().WebServices().Params.clear();
    comp.LERPARAMSINI(false);
    const QString chave = chaveTeste();
    resposta(QStringLiteral("sit.xml"), respostaSit(chave, QStringLiteral("100"), {}));
    TNFeConsulta sit(&comp);
    sit.SETNFECHAVE(chave);

    // With no document loaded, the environment comes from the settings, which gives tpAmb 2.
    ASSERT_TRUE(sit.Executar());
    EXPECT_TRUE(sit.DadosMsg().contains(QStringLiteral("<tpAmb>2</tpAmb>"))) << sit.DadosMsg().toStdString();

    NotaFiscal &n = comp.NotasFiscais().ADD();
    n.NFe().Ide->tpAmb = taProducao;
    ASSERT_TRUE(sit.Executar());
    EXPECT_TRUE(sit.DadosMsg().contains(QStringLiteral("<tpAmb>1</tpAmb>"))) << sit.DadosMsg().toStdString();
    // The document's environment holds for the request alone; the setting of the terminal is left
    // as it was.
    EXPECT_EQ(conf().WebServices().Ambiente, taHomologacao);
}

// The answer's reason contains escaped characters. The message shown must have them decoded, while
// the stored file must keep them escaped, or it would no longer be well-formed XML.
TEST_F(WebServices, VoidingFileKeepsTheAnswerAsReceived)
{
    TNFeInutilizacao inu(&comp);
    inu.SETJUSTIFICATIVA(QStringLiteral("Numeracao pulada por falha"));
    inu.FCNPJ = QStringLiteral("11222333000181");
    inu.FAno = 2026;
    inu.FModelo = 65;
    inu.FSerie = 1;
    inu.FNumeroInicial = 5;
    inu.FNumeroFinal = 7;
    resposta(QStringLiteral("inu.xml"),
             soap(QStringLiteral("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">"
                                 "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                 "<infInut><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>102</cStat>"
                                 "<xMotivo>Inutilizacao &amp; homologada &lt;ok&gt;</xMotivo><cUF>35</cUF><ano>26</ano>"
                                 "<CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>5</nNFIni>"
                                 "<nNFFin>7</nNFFin><dhRecbto>2026-12-01T10:00:00-03:00</dhRecbto>"
                                 "<nProt>135260000000777</nProt></infInut></retInutNFe></nfeResultMsg>")));
    ASSERT_TRUE(inu.Executar());
    EXPECT_EQ(inu.Msg(), QStringLiteral("Inutilizacao & homologada <ok>"));
    QFile arq(inu.FNomeArquivo);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    const QByteArray gravado = arq.readAll();
    // Compared as raw bytes, before any parser could decode the entities.
    EXPECT_TRUE(gravado.contains("<xMotivo>Inutilizacao &amp; homologada &lt;ok&gt;</xMotivo>"));
    // The stored file parses back, and its reason reads as the authority wrote it.
    QXmlStreamReader leitor(gravado);
    QString motivo;
    // atEnd() also becomes true after a parse error, so the loop ends in that case too and the
    // error check below is what tells the two apart.
    while (!leitor.atEnd())
        if (leitor.readNext() == QXmlStreamReader::StartElement && leitor.name() == QLatin1String("xMotivo"))
            motivo = leitor.readElementText();
    EXPECT_FALSE(leitor.hasError()) << leitor.errorString().toStdString();
    EXPECT_EQ(motivo, QStringLiteral("Inutilizacao & homologada <ok>"));
}

// Runs the same successful call with display off, on, and on with a log handler that takes the
// line.
TEST_F(WebServices, OutcomeShownOnlyWhenVisualizarIsOn)
{
    resposta(QStringLiteral("sta.xml"), kStatus107);
    QStringList exibidas;
    comp.OnExibirMensagem = [&](const QString &m) { exibidas << m; };
    TNFeStatusServico sta(&comp);

    // Visualizar has not been touched yet: display is off by default.
    ASSERT_TRUE(sta.Executar());
    EXPECT_TRUE(exibidas.isEmpty());

    conf().WebServices().Visualizar = true;
    ASSERT_TRUE(sta.Executar());
    ASSERT_EQ(exibidas.size(), 1); // the outcome, never the "Inicio" line
    EXPECT_TRUE(exibidas[0].contains(QStringLiteral("Status Código: 107"))) << exibidas[0].toStdString();

    // A log handler that takes the line keeps it from the screen.
    exibidas.clear();
    // Replaces the fixture's handler, so comp.log receives nothing more from here on.
    comp.OnGerarLog = [](const QString &) { return true; };
    ASSERT_TRUE(sta.Executar());
    EXPECT_TRUE(exibidas.isEmpty());
}

TEST_F(WebServices, AuthorityServerTrustedThroughTheSettingsCAFile)
{
    // A fresh component trusts the ICP-Brasil bundle installed beside the program.
    Componente novo;
    // The bundle is looked for beside the running program, so the test binary's folder must
    // contain CA/icp-brasil.pem.
    const QString padrao = QCoreApplication::applicationDirPath() + QStringLiteral("/CA/icp-brasil.pem");
    TConfiguracoesNFe &c = static_cast<TConfiguracoesNFe &>(novo.Configuracoes());
    EXPECT_EQ(c.Certificados().ArquivoCA(), padrao);
    // The SSL object gets the default path as well. A fresh component is needed to see it, as
    // SetUp already changed the fixture's.
    EXPECT_EQ(novo.SSL().ArquivoCA, padrao);
    QFile bundle(padrao);
    ASSERT_TRUE(bundle.open(QIODevice::ReadOnly)) << "setup installs " << padrao.toStdString();
    EXPECT_GT(bundle.readAll().count("-----BEGIN CERTIFICATE-----"), 100);

    // The test authority's server chains to a CA found only in the file the settings name.
    resposta(QStringLiteral("sta.xml"), kStatus107);
    TNFeStatusServico sta(&comp);
    // Replaces the test CA put in by SetUp with the default bundle, which does not contain it, so
    // the server's certificate has to be refused.
    conf().Certificados().SETARQUIVOCA(padrao);
    const QString recusa = messageOf([&] { sta.Executar(); });
    EXPECT_TRUE(recusa.contains(QStringLiteral("Erro Interno: 60\r\n"))) << recusa.toStdString();
    conf().Certificados().SETARQUIVOCA(TestCert(QStringLiteral("ca.crt")));
    // The same service object works once the right CA is named, so the refusal leaves nothing
    // behind that blocks a later call.
    EXPECT_TRUE(sta.Executar());
    EXPECT_EQ(sta.FcStat, 107);

    // The settings' INI keeps the choice.
    QSettings ini(dir.filePath(QStringLiteral("conf.ini")), QSettings::IniFormat);
    // Written from the fixture's settings and read into the fresh component's, whose value was the
    // default path until then; equality afterwards shows that the value went through the INI.
    conf().GravarIni(ini);
    c.LerIni(ini);
    EXPECT_EQ(c.Certificados().ArquivoCA(), TestCert(QStringLiteral("ca.crt")));
    // Loading the settings also has to reach the SSL object, since that is where the connection
    // takes its CA from.
    EXPECT_EQ(novo.SSL().ArquivoCA, TestCert(QStringLiteral("ca.crt")));
}

// HTTP errors, an unreadable answer and an empty one must all end in a message behind the
// service's prefix; the last part checks the switches for saved files.
TEST_F(WebServices, TransportFailuresAndGarbageAreReported)
{
    struct Caso {
        const char *caminho;
        const char *contem;
    };
    const Caso casos[] = {
        {"/status/500", "Erro HTTP: 500"},
        {"/status/404", "Erro HTTP: 404"},
        {"/garbage", "Erro ao obter resposta do webservice.\r\n"},
    };
    const QString prefixo = QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n");
    for (const Caso &c : casos) {
        // The three services get the same failing address, though the status service alone is
        // called.
        servicos(QString::fromLatin1(c.caminho), QString::fromLatin1(c.caminho), QString::fromLatin1(c.caminho));
        TNFeStatusServico sta(&comp);
        const QString msg = messageOf([&] { sta.Executar(); });
        EXPECT_TRUE(msg.startsWith(prefixo)) << c.caminho << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromLatin1(c.contem))) << c.caminho << msg.toStdString();
        EXPECT_EQ(comp.Status(), STIDLE);
    }

    // An empty body: nothing follows the point.
    resposta(QStringLiteral("vazio.xml"), {});
    servicos(QStringLiteral("/file/vazio.xml"), {}, {});
    TNFeStatusServico sta(&comp);
    // Compared in full: for an empty answer the message ends at the point, while an unreadable one
    // adds a line break after it.
    EXPECT_EQ(messageOf([&] { sta.Executar(); }), prefixo + QStringLiteral("Erro ao obter resposta do webservice."));

    // Files off: nothing saved; only the SOAP files with the general switch off.
    QDir(dir.filePath(QStringLiteral("logs"))).removeRecursively();
    resposta(QStringLiteral("sta.xml"), kStatus107);
    servicos(QStringLiteral("/file/sta.xml"), {}, {});
    conf().Geral().Salvar = false;
    // The two switches are independent: this one keeps the SOAP files even though the general one,
    // turned off above, stops the plain ones.
    conf().WebServices().Salvar = true;
    ASSERT_TRUE(sta.Executar());
    EXPECT_EQ(salvos(), (QStringList{QStringLiteral("ped-sta-soap.xml"), QStringLiteral("sta-soap.xml")}));
}

// Switches one service object from layout 3.10 back to 4.00 and checks the namespace, header and
// action each time.
TEST_F(WebServices, OlderLayoutCarriesSoapHeaderAndStarActionIsDropped)
{
    resposta(QStringLiteral("sta.xml"), kStatus107);
    // Adds a 3.10 entry beside the 4.00 one, so the older layout finds an address of its own
    // version.
    servicos(QStringLiteral("/file/sta.xml"), {}, {},
             QStringLiteral("NfeStatusServico_3.10=") + server->url(QStringLiteral("/file/sta.xml")));
    conf().Geral().VersaoDF = ve310;
    TNFeStatusServico sta(&comp);
    ASSERT_TRUE(sta.Executar());
    EXPECT_EQ(sta.Servico(), kNS + QStringLiteral("/wsdl/NfeStatusServico2"));
    // In this layout the action is the service namespace alone, with no method name after it.
    EXPECT_EQ(sta.SOAPAction(), sta.Servico());
    EXPECT_TRUE(sta.EnvelopeSoap().contains(QStringLiteral("<soap12:Header><nfeCabecMsg xmlns=\"") + sta.Servico()
                                            + QStringLiteral("\"><cUF>35</cUF><versaoDados>3.10</versaoDados>"
                                                             "</nfeCabecMsg></soap12:Header><soap12:Body>")))
        << sta.EnvelopeSoap().toStdString();

    // Layout 4.00 again: no header, and an action listed as "*" goes out as none.
    conf().Geral().VersaoDF = ve400;
    // "SoapAction=ACOES" names the section that lists the actions, and the text then opens that
    // section itself, with "*" for the status service.
    servicos(QStringLiteral("/echo"), {}, {}, QStringLiteral("SoapAction=ACOES\n[ACOES]\nNfeStatusServico=*"));
    // The echo is no status answer, so the call throws. messageOf() catches that, and its text is
    // not needed here.
    messageOf([&] { sta.Executar(); });
    EXPECT_FALSE(sta.EnvelopeSoap().contains(QStringLiteral("Header")));
    EXPECT_EQ(sta.SOAPAction(), QString());
    // Checked before the empty action, as it proves the echo arrived: field() would also give an
    // empty text if there were no echo at all.
    EXPECT_EQ(field(sta.RetornoWS(), "method"), QStringLiteral("POST"));
    EXPECT_EQ(field(sta.RetornoWS(), "soapAction"), QString());
}

// An expired certificate is caught on this side, after the request file is saved and before
// anything is sent.
TEST_F(WebServices, ExpiredCertificateStopsTheCallBeforeThePost)
{
    servicos(QStringLiteral("/echo"), {}, {});
    conf().Certificados().SETARQUIVOPFX(TestCert(QStringLiteral("expirada.pfx")));
    TNFeStatusServico sta(&comp);
    const QString msg = messageOf([&] { sta.Executar(); });
    // Day and month are left open and the year is fixed; the "$" requires the date to be the end
    // of the message.
    EXPECT_TRUE(msg.contains(QRegularExpression(
        QStringLiteral("\r\nData de Validade do Certificado já expirou: \\d\\d/\\d\\d/2021$"))))
        << msg.toStdString();
    // Had the post gone out, the echo's text would be here.
    EXPECT_TRUE(sta.RetornoWS().isEmpty());
    EXPECT_TRUE(salvos().contains(QStringLiteral("ped-sta.xml"))); // the request was saved first

    // Without the check the post goes out (and the fake authority refuses the old certificate).
    conf().Certificados().VerificarValidade = false;
    const QString semCheck = messageOf([&] { sta.Executar(); });
    EXPECT_FALSE(semCheck.contains(QStringLiteral("Data de Validade"))) << semCheck.toStdString();
    // Either outcome proves that the check was skipped: an internal error if the connection is
    // refused, or the echo's text if the post got through.
    EXPECT_TRUE(semCheck.contains(QStringLiteral("Erro Interno:")) || semCheck.contains(QStringLiteral("<method>POST")))
        << semCheck.toStdString();
}

TEST_F(WebServices, ReceiptTimeOfTheSharedAuthorityIsPutBackOneHour)
{
    // Two hours behind now, in the state's offset.
    const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600).toOffsetFromUtc(-3 * 3600);
    QString texto = kStatus107;
    texto.replace(QStringLiteral("2026-12-17T10:00:00-03:00"), antes.toString(Qt::ISODate));
    resposta(QStringLiteral("sta.xml"), texto);
    TNFeStatusServico sta(&comp);
    // A host name that does not match the fake server: this call gives the receipt time as
    // received, the base for the comparison.
    sta.HostSVRS = QStringLiteral("outro.host.gov.br");
    ASSERT_TRUE(sta.Executar());
    const TDateTime recebido = sta.FdhRecbto;
    // A zero would mean the time was not read, and the comparison below would then say nothing
    // about the hour.
    ASSERT_NE(recebido, 0);
    // The fake server's own host now counts as the shared authority, and the same answer is read
    // again with the correction applied.
    sta.HostSVRS = QStringLiteral("127.0.0.1");
    ASSERT_TRUE(sta.Executar());
    // TDateTime counts in days, so one hour is 1/24; the tolerance of 1e-6 day is a little under a
    // tenth of a second.
    EXPECT_NEAR(sta.FdhRecbto, recebido - 1.0 / 24, 1e-6);
}
