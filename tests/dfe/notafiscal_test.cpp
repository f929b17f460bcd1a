// Documents of the component's collection: generated, signed (the NFC-e written again with its
// supplement), validated against the published schemas, saved to the folder scheme and loaded back.
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/leitor.h"
#include "nfe/modelo/nfe.h"
#include "nfe/comum/timezoneconf.h"
#include "support/testcerts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "dfe/webservices/urlsnfce.h"

#include <gtest/gtest.h>

#include "../nfe/nfefixtures.h"

namespace {

// Takes documents of the component through their whole life: added to the collection, filled from
// the fixtures, generated, signed, validated, saved in a temporary folder and loaded back. Text,
// key and digest are compared between these stages to show what may change and what must stay
// identical. Signing an NFC-e calls back into the component for the QR code and consultation
// addresses, which QzNFeTeste answers with predictable text while recording what it was given. The
// NotaFiscalTest fixture prepares that component, while the NotaFiscalQRCode tests build a plain
// TQzNFe to go through the real services table. Document references come from the collection and
// are dropped once it is cleared.
const QString kQRCodeBase = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p=");
const QString kUrlChave = QStringLiteral("https://consulta.teste/nfce");

// The QR code comes from the services table; here a fixed one stands in for it.
class QzNFeTeste : public TQzNFe {
public:
    // Recording the key and digest lets a test compare them with the signed document, and also
    // tell that this method was not called, since both start empty.
    QString GETURLQRCODE(int, TqzTipoAmbiente, const QString &chave, const QString &, TDateTime, double, double,
                         const QString &digest, double) override
    {
        chaveRecebida = chave;
        digestRecebido = digest;
        return kQRCodeBase + chave + sufixoQR;
    }
    QString GETURLCONSULTANFCE(int, TqzTipoAmbiente, double) override { return kUrlChave; }
    QString chaveRecebida, digestRecebido;
    // Can be changed between two signings: it alters the QR code text, and so the supplement,
    // while infNFe stays the same.
    QString sufixoQR = QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
};

// A file that cannot be opened gives an empty string, the same as an empty file, so a missing file
// shows up as a failed comparison and not as an error here.
QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Has a verifier independent of the component judge the saved file. Returns 0 when xmlsec1 accepts
// the signature, its own exit code when it refuses, and -1 when it does not start, exceeds 60
// seconds or crashes; on a timeout saida is left as it was.
int xmlsecVerifica(const QString &arquivo, QString &saida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The id-attr option declares Id of infNFe as an XML identifier; without it the "#NFe..."
    // reference of the signature could not be resolved, as no DTD says so.
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), TestCert(QStringLiteral("ca.crt")),
             QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), arquivo});
    if (!p.waitForFinished(60000))
        return -1;
    saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// GoogleTest builds a new object of this class for each test, so configuration, collection and
// folder do not carry over from one test to the next.
class NotaFiscalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        // The offset is settled first and then handed to the web service configuration below, so
        // written dates do not follow the machine's zone.
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
        auto &conf = qz.Configuracoes();
        conf.WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
        conf.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
        conf.Arquivos().SETPATHSALVAR(dir.path());
        conf.Arquivos().PathNFe = dir.filePath(QStringLiteral("nfe"));
        TDFeSSL &ssl = qz.SSL();
        ssl.SETSSLCRYPTLIB(cryOpenSSL);
        ssl.SETSSLXMLSIGNLIB(xsLibXml2);
        ssl.SETSENHA(TestCertPassword());
        ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
    }

    // The model is configured before ADD because a new document takes its defaults from the
    // configuration at that moment. The document comes back filled but not yet generated or
    // signed, so a test can still alter fields.
    NotaFiscal &novaNFCe()
    {
        qz.Configuracoes().Geral().SETMODELODF(moNFCe);
        NotaFiscal &n = qz.NotasFiscais().ADD();
        nfeteste::PreencherNFCe(n.NFe());
        return n;
    }

    // Leaves the configured model untouched, so it relies on the component's starting value; after
    // novaNFCe in the same test the setting would still be moNFCe.
    NotaFiscal &novaNFe()
    {
        NotaFiscal &n = qz.NotasFiscais().ADD();
        nfeteste::PreencherNFe(n.NFe());
        return n;
    }

    // Declared before qz and therefore destroyed after it: the folder outlasts the component that
    // saves into it.
    QTemporaryDir dir;
    QzNFeTeste qz;
};

} // namespace

TEST_F(NotaFiscalTest, NovoDocumentoRecebeOsPadroesDasConfiguracoes)
{
    qz.Configuracoes().Geral().SETMODELODF(moNFCe);
    qz.Configuracoes().WebServices().Ambiente = taProducao;
    qz.Configuracoes().Geral().FormaEmissao = teOffLine;
    // ADD comes after the three settings, since it is what carries them into the new document; the
    // remaining values checked below are defaults that no setting of this test supplies.
    TNFe &nfe = qz.NotasFiscais().ADD().NFe();
    EXPECT_EQ(nfe.Ide->modelo, 65);
    EXPECT_DOUBLE_EQ(nfe.infNFe->Versao, 4.00);
    EXPECT_EQ(nfe.Ide->tpAmb, taProducao);
    EXPECT_EQ(nfe.Ide->tpEmis, teOffLine);
    EXPECT_EQ(nfe.Ide->verProc, QStringLiteral("QzNFe"));
    EXPECT_EQ(nfe.Emit->EnderEmit->nro, QStringLiteral("SEM NUMERO"));
    EXPECT_EQ(nfe.Dest->EnderDest->cPais, 1058);
}

TEST_F(NotaFiscalTest, NFCeAssinadaEhReescritaComSuplementoEContinuaValida)
{
    NotaFiscal &n = novaNFCe();
    n.ASSINAR();

    const QString assinado = n.XMLAssinado();
    EXPECT_EQ(assinado, n.XMLOriginal());
    EXPECT_TRUE(assinado.contains(QStringLiteral("<infNFeSupl><qrCode>")));
    EXPECT_TRUE(assinado.contains(QStringLiteral("<urlChave>") + kUrlChave + QStringLiteral("</urlChave>")));
    // The supplement sits between infNFe and Signature. The signature's reference points at
    // infNFe, so text inserted here does not disturb the digest.
    EXPECT_LT(assinado.indexOf(QStringLiteral("</infNFeSupl>")), assinado.indexOf(QStringLiteral("<Signature")));
    EXPECT_EQ(qz.chaveRecebida, n.NumID());
    EXPECT_EQ(n.NumID().size(), 44);

    // The four signature values went back into the model and the text is what they write.
    TLeitor leitor;
    leitor.Arquivo = assinado;
    ASSERT_FALSE(leitor.REXTRAI(1, QStringLiteral("Signature")).isEmpty());
    EXPECT_EQ(n.NFe().Signature->DigestValue, leitor.RCAMPO(TCSTR, QStringLiteral("DigestValue")).toString());
    // The QR code method received the final digest, which means the digest has to be known before
    // the supplement can be written.
    EXPECT_EQ(qz.digestRecebido, n.NFe().Signature->DigestValue);
    // The reference is "#" plus the Id of infNFe, and that Id is "NFe" followed by the 44 digits
    // of the key.
    EXPECT_EQ(n.NFe().Signature->URI, QStringLiteral("#NFe") + n.NumID());
    EXPECT_FALSE(n.NFe().Signature->X509Certificate.isEmpty());
    EXPECT_EQ(n.GERARXML(), assinado);

    EXPECT_TRUE(n.VERIFICARASSINATURA()) << n.ErroValidacao.toStdString();
    EXPECT_NO_THROW(n.VALIDAR());

    // Saved to the document folder under its key, and an outside verifier accepts it.
    const QString arquivo = n.CALCULARNOMEARQUIVOCOMPLETO();
    EXPECT_TRUE(arquivo.startsWith(dir.filePath(QStringLiteral("nfe"))));
    EXPECT_TRUE(arquivo.endsWith(n.NumID() + QStringLiteral("-nfe.xml")));
    const QString gravado = lerArquivo(arquivo);
    ASSERT_FALSE(gravado.isEmpty());
    // Compares the end of the file, which leaves room for an XML declaration in front of the
    // document.
    EXPECT_TRUE(gravado.endsWith(assinado));
    QString saida;
    EXPECT_EQ(xmlsecVerifica(arquivo, saida), 0) << saida.toStdString();
    // Saving during the signing does not fill NomeArq, which is why the path above is calculated
    // instead of read from the document.
    EXPECT_TRUE(n.NomeArq.isEmpty());
}

// The schema check reuses the tree the document was signed in; the text it keeps is the one
// the text road gives, and a text set afterwards is checked itself, never the old tree.
TEST_F(NotaFiscalTest, ArvoreAssinadaServeAoSchemaSemMudarOTexto)
{
    // With saving off, ASSINAR leaves its result in memory and the test is about the text and the
    // tree alone.
    qz.Configuracoes().Arquivos().Salvar = false;
    NotaFiscal &n = novaNFCe();
    n.ASSINAR();
    const QString pelaArvore = n.XMLAssinado();
    EXPECT_NO_THROW(n.VALIDAR());

    // A hook that leaves the text alone sends the signing down the text road.
    bool chamado = false;
    qz.SSL().AntesDeAssinar = [&](QString &, const QString &, const QString &, const QString &, const QString &,
                                  const QString &) { chamado = true; };
    n.ASSINAR();
    // The lambda refers to the local chamado, while qz belongs to the fixture and outlives this
    // function, so the hook must not stay installed. Removing it also lets the next signing use
    // the tree again.
    qz.SSL().AntesDeAssinar = nullptr;
    EXPECT_TRUE(chamado);
    EXPECT_EQ(n.XMLAssinado(), pelaArvore);
    EXPECT_NO_THROW(n.VALIDAR());

    // Signing once more gives the document a fresh tree of valid content. The text set next has an
    // x in front of the number, so VALIDAR can fail only if it looks at the new text.
    n.ASSINAR();
    QString invalido = n.XMLAssinado();
    invalido.replace(QStringLiteral("<nNF>"), QStringLiteral("<nNF>x"));
    n.SETXMLORIGINAL(invalido);
    EXPECT_THROW(n.VALIDAR(), EQzNFeException);
}

// Signing an unchanged document again keeps its bytes (the send signs what the issue signed);
// any change, in the signed part or only in the QR code's settings, is signed or written anew.
TEST_F(NotaFiscalTest, AssinarDeNovoSoRefazOQueMudou)
{
    NotaFiscal &n = novaNFCe();
    n.ASSINAR();
    const QString primeiro = n.XMLAssinado();
    // Text and digest are kept as copies because the collection is cleared further down and n goes
    // with it.
    const QString digest = n.NFe().Signature->DigestValue;

    n.ASSINAR();
    EXPECT_EQ(n.XMLAssinado(), primeiro);
    EXPECT_NO_THROW(n.VALIDAR());

    // Read back from its file, the document signs to the same bytes as well.
    const QString arquivo = n.CALCULARNOMEARQUIVOCOMPLETO();
    EXPECT_EQ(lerArquivo(arquivo), primeiro);
    qz.NotasFiscais().Clear();
    ASSERT_TRUE(qz.NotasFiscais().LOADFROMFILE(arquivo));
    NotaFiscal &r = qz.NotasFiscais()[0];
    r.ASSINAR();
    EXPECT_EQ(r.XMLAssinado(), primeiro);

    // Changes nothing but the QR code. The digest must stay equal, since the supplement is outside
    // infNFe, yet both the text in memory and the saved file have to carry the new suffix.
    qz.sufixoQR = QStringLiteral("|2|2|2|FEDCBA9876543210FEDCBA9876543210FEDCBA98");
    r.ASSINAR();
    EXPECT_NE(r.XMLAssinado(), primeiro);
    EXPECT_TRUE(r.XMLAssinado().contains(qz.sufixoQR));
    EXPECT_EQ(r.NFe().Signature->DigestValue, digest);
    EXPECT_TRUE(r.VERIFICARASSINATURA()) << r.ErroValidacao.toStdString();
    EXPECT_EQ(lerArquivo(arquivo), r.XMLAssinado());

    const int numero = r.NFe().Ide->nNF;
    // The number is inside infNFe, so a change in the model alone must lead to a new digest: a
    // document numbered 1234 is written with 1235 and signed again.
    r.NFe().Ide->nNF = numero + 1;
    r.ASSINAR();
    EXPECT_NE(r.NFe().Signature->DigestValue, digest);
    EXPECT_TRUE(r.XMLAssinado().contains(QStringLiteral("<nNF>%1</nNF>").arg(numero + 1)));
    EXPECT_TRUE(r.VERIFICARASSINATURA()) << r.ErroValidacao.toStdString();
    EXPECT_NO_THROW(r.VALIDAR());
    QString saida;
    // NomeArq was filled by LOADFROMFILE. The new number changes the key and the name follows it,
    // so the file is looked up by NomeArq and not by the earlier arquivo.
    EXPECT_EQ(lerArquivo(r.NomeArq), r.XMLAssinado());
    EXPECT_EQ(xmlsecVerifica(r.NomeArq, saida), 0) << saida.toStdString();
}

TEST_F(NotaFiscalTest, NFeModelo55GuardaOTextoAssinadoSemSuplemento)
{
    qz.Configuracoes().Arquivos().Salvar = false;
    NotaFiscal &n = novaNFe();
    n.ASSINAR();
    EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
    EXPECT_FALSE(n.XMLOriginal().contains(QStringLiteral("infNFeSupl")));
    // Still empty: for this model the signing did not ask for a QR code at all.
    EXPECT_TRUE(qz.chaveRecebida.isEmpty());
    EXPECT_TRUE(n.VERIFICARASSINATURA()) << n.ErroValidacao.toStdString();
    EXPECT_NO_THROW(n.VALIDAR());
    // The folder itself is missing, which shows that with Salvar off nothing was saved, not even a
    // directory created on the way.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("nfe"))).exists());

    // A changed value breaks the signature: reported, not raised.
    QString alterado = n.XMLOriginal();
    // Puts a 9 in front of the number. The XML stays well formed, so the failure comes from the
    // signed content and not from parsing.
    alterado.replace(QStringLiteral("<nNF>"), QStringLiteral("<nNF>9"));
    n.SETXMLORIGINAL(alterado);
    EXPECT_FALSE(n.VERIFICARASSINATURA());
    EXPECT_TRUE(n.ErroValidacao.startsWith(QStringLiteral("Falha na validação da assinatura da nota: ")));
    QString erros;
    // The collection gathers the messages of its documents and ends them with a line break, so
    // even a single failure finishes in CR LF.
    EXPECT_FALSE(qz.NotasFiscais().VERIFICARASSINATURA(erros));
    EXPECT_TRUE(erros.endsWith(QStringLiteral("\r\n")));
}

TEST_F(NotaFiscalTest, DocumentoDeOutraEmpresaNaoEhAssinado)
{
    NotaFiscal &n = novaNFCe();
    // Any CNPJ other than the one in the test certificate would do; the comparison is between
    // issuer and certificate.
    n.NFe().Emit->CNPJCPF = QStringLiteral("11444777000161");
    try {
        n.ASSINAR();
        // FAIL returns from the test at once, so reaching this line is reported and the check
        // after the catch is not run.
        FAIL() << "assinou";
    } catch (const EQzDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    }
    // An empty text shows that the refusal leaves no generated document behind.
    EXPECT_TRUE(n.XMLOriginal().isEmpty());
}

TEST_F(NotaFiscalTest, FalhaDeSchemaLevantaMensagemCurtaOuCompleta)
{
    qz.Configuracoes().Arquivos().Salvar = false;
    NotaFiscal &n = novaNFCe();
    // An empty issuer name is caught twice, as an alert of the generator and as a schema error,
    // and the two messages compared below are built from these two sources.
    n.NFe().Emit->xNome.clear();
    n.GERARXML();
    ASSERT_FALSE(n.Alertas.isEmpty());
    // The short message is the heading with the document number, a line break and the alerts; the
    // complete one continues with the schema's own text.
    const QString prefixo = QStringLiteral("Falha na validação dos dados da nota: 1234\r\n") + n.Alertas;
    // Both messages are filled whatever the setting is; ExibirErroSchema decides just which of
    // them the exception carries.
    for (const bool completo : {true, false}) {
        qz.Configuracoes().Geral().ExibirErroSchema = completo;
        try {
            n.VALIDAR();
            FAIL() << "validou";
        } catch (const EQzNFeException &e) {
            EXPECT_EQ(n.ErroValidacao, prefixo);
            EXPECT_TRUE(n.ErroValidacaoCompleto.startsWith(prefixo + QStringLiteral("\r\n")));
            // The 2 stands for the CR LF after the prefix, so this demands at least one character
            // of schema text beyond it.
            EXPECT_GT(n.ErroValidacaoCompleto.size(), prefixo.size() + 2);
            EXPECT_EQ(e.Message(), completo ? n.ErroValidacaoCompleto : n.ErroValidacao);
        }
    }
    // Well-formed XML with no NFe element in it: the validation raises its own message instead of
    // passing for lack of anything to check.
    n.SETXMLORIGINAL(QStringLiteral("<outro/>"));
    EXPECT_THROW(n.VALIDAR(), EQzNFeException);
    EXPECT_TRUE(n.ErroValidacaoCompleto.endsWith(QStringLiteral("NFe não encontrada no XML")));
}

TEST_F(NotaFiscalTest, GravarXMLEscolheAPastaPeloNome)
{
    NotaFiscal &n = novaNFCe();
    // The file name is made from the key, which does not exist until the document has been
    // generated.
    EXPECT_THROW(n.CALCULARNOMEARQUIVO(), EQzNFeException);
    n.GERARXML();
    const QString chave = n.NumID();

    // A name that brings its own folder wins over the folder argument, and the missing levels a
    // and b are created.
    const QString comPasta = dir.filePath(QStringLiteral("a/b/minha.xml"));
    ASSERT_TRUE(n.GRAVARXML(comPasta, dir.filePath(QStringLiteral("ignorada"))));
    EXPECT_EQ(n.NomeArq, comPasta);
    EXPECT_TRUE(lerArquivo(comPasta).startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));

    // A bare name is placed in the folder given as second argument, which is created too.
    ASSERT_TRUE(n.GRAVARXML(QStringLiteral("solto.xml"), dir.filePath(QStringLiteral("c"))));
    EXPECT_EQ(n.NomeArq, dir.filePath(QStringLiteral("c/solto.xml")));
    EXPECT_TRUE(QFile::exists(n.NomeArq));

    // Without arguments the name is calculated from path and key again, although NomeArq still
    // held c/solto.xml from the call before.
    ASSERT_TRUE(n.GRAVARXML());
    EXPECT_EQ(n.NomeArq, n.CALCULARPATHARQUIVO() + chave + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(QFile::exists(n.NomeArq));

    // A new number gives a new key: the remembered name follows it in the same folder.
    n.NomeArq = dir.filePath(QStringLiteral("c/solto.xml"));
    n.NFe().Ide->nNF = 1235;
    n.GERARXML();
    EXPECT_NE(n.NumID(), chave);
    EXPECT_EQ(n.NomeArq, dir.filePath(QStringLiteral("c/")) + n.NumID() + QStringLiteral("-nfe.xml"));

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    // Leaves old bytes in the buffer and the position after them; the stream must end up holding
    // the document alone, not the document appended to this.
    buf.write("lixo antigo que deve sumir e é mais longo que nada");
    ASSERT_TRUE(n.GRAVARSTREAM(buf));
    EXPECT_EQ(QString::fromUtf8(buf.data()), n.XMLOriginal());
}

TEST_F(NotaFiscalTest, CarregaDocumentosDeTextoEDeArquivo)
{
    NotaFiscal &a = novaNFCe();
    a.GERARXML();
    NotaFiscal &b = novaNFCe();
    b.NFe().Ide->nNF = 77;
    b.GERARXML();
    // The reference a is used after b was added, so ADD must not move documents already in the
    // collection. The texts are copied here because Clear discards both.
    const QString xa = a.XMLOriginal(), xb = b.XMLOriginal();
    const QString chaveB = b.NumID();
    qz.NotasFiscais().Clear();

    TNotasFiscais &col = qz.NotasFiscais();
    EXPECT_FALSE(col.LOADFROMSTRING(QStringLiteral("<nada/>")));
    ASSERT_TRUE(col.LOADFROMSTRING(xa + QStringLiteral("\n") + xb));
    ASSERT_EQ(col.Count(), 2);
    EXPECT_EQ(col[1].NumID(), chaveB);
    EXPECT_EQ(col[1].NFe().Ide->nNF, 77);
    EXPECT_EQ(col[0].XMLOriginal(), xa);
    // The same text returned false on the empty collection above. The result tells whether the
    // collection holds documents after the call, not whether this call added one.
    EXPECT_TRUE(col.LOADFROMSTRING(QStringLiteral("<nada/>")));

    // A processed document loads whole, protocol included.
    col.Clear();
    // Wraps the second document with a protocol whose status is 100. The kept text must be the
    // whole nfeProc, while cStat and Confirmada show that the protocol was read into the document
    // too.
    const QString proc = QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") + xb
        + QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>") + chaveB
        + QStringLiteral("</chNFe><dhRecbto>2026-12-17T10:31:00-03:00</dhRecbto><nProt>135260000000001</nProt>"
                         "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                         "</infProt></protNFe></nfeProc>");
    ASSERT_TRUE(col.LOADFROMSTRING(proc));
    ASSERT_EQ(col.Count(), 1);
    EXPECT_TRUE(col[0].XMLOriginal().endsWith(QStringLiteral("</nfeProc>")));
    EXPECT_EQ(col[0].cStat(), 100);
    EXPECT_TRUE(col[0].Confirmada());

    // From a file without declaration: it gets one and each document remembers the file.
    col.Clear();
    const QString arq = dir.filePath(QStringLiteral("duas.xml"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The two documents touch with no separator, so splitting must rest on the NFe elements and
    // not on line breaks.
    f.write((xa + xb).toUtf8());
    f.close();
    ASSERT_TRUE(col.LOADFROMFILE(arq, true));
    ASSERT_EQ(col.Count(), 2);
    EXPECT_EQ(col[0].NomeArq, arq);
    EXPECT_EQ(col[1].NomeArq, arq);
    EXPECT_TRUE(col[0].XMLOriginal().startsWith(QStringLiteral("<?xml")));
    // A missing file raises, unlike text without a document, which is answered with the return
    // value.
    EXPECT_THROW(col.LOADFROMFILE(dir.filePath(QStringLiteral("nao-existe.xml"))), EQzNFeException);
}

TEST_F(NotaFiscalTest, LeituraRecusadaNaoDeixaDocumentoPelaMetade)
{
    NotaFiscal &a = novaNFCe();
    a.GERARXML();
    const QString xa = a.XMLOriginal();
    const QString nome = a.NFe().Emit->xNome;
    qz.NotasFiscais().Clear();
    TNotasFiscais &col = qz.NotasFiscais();
    // One good document is loaded first, so that every refused reading below can be shown to leave
    // it, and the count of 1, untouched.
    ASSERT_TRUE(col.LOADFROMSTRING(xa));
    // Cuts off whatever precedes the NFe element, because a declaration in the middle of the
    // joined texts would itself be malformed XML.
    const QString semDeclaracao = xa.mid(xa.indexOf(QStringLiteral("<NFe")));
    // Each call starts from a new copy of the valid text, so a case carries its own defect and no
    // other.
    auto trocado = [&](const QString &de, const QString &para) {
        QString t = semDeclaracao;
        t.replace(de, para);
        return t;
    };

    // mensagem is a fragment looked for in the exception text; it tells apart a refusal for the
    // intended reason from one for something else.
    const struct {
        const char *caso;
        QString texto;
        const char *mensagem;
    } casos[] = {
        {"outro namespace", trocado(QStringLiteral("http://www.portalfiscal.inf.br/nfe"), QStringLiteral("urn:outro")),
         "namespace da NF-e"},
        {"sem namespace", trocado(QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""), QString()),
         "namespace da NF-e"},
        {"caractere nulo", trocado(nome, nome + QChar(0)), "caractere nulo"},
        {"bytes que nao eram UTF-8", trocado(nome, nome + QChar::ReplacementCharacter), "UTF-8"},
        {"data malformada no meio da leitura", trocado(QStringLiteral("<dhEmi>2"), QStringLiteral("<dhEmi>X")),
         "conteúdo inválido"},
    };
    for (const auto &c : casos) {
        // The second document of the text is refused: the first one read with it goes out too.
        try {
            col.LOADFROMSTRING(semDeclaracao + c.texto);
            // ADD_FAILURE records the case and lets the loop go on, where FAIL would skip the
            // remaining ones.
            ADD_FAILURE() << c.caso;
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.mensagem))) << c.caso << ": " << e.what();
        }
        // Had the valid first half of the joined text been kept, the count would be 2: the
        // document loaded at the start plus that one.
        EXPECT_EQ(col.Count(), 1) << c.caso;
    }
    EXPECT_EQ(col[0].XMLOriginal(), xa);

    // A file whose bytes are not UTF-8 is refused before anything is read.
    const QString arq = dir.filePath(QStringLiteral("latin1.xml"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes as many hex digits as follow, and the a of
    // "aria" would be one of them. The byte EA followed by a plain letter is not valid UTF-8.
    f.write(semDeclaracao.toUtf8().replace("Mercearia", "Merc\xEA" "aria"));
    f.close();
    EXPECT_THROW(col.LOADFROMFILE(arq), std::exception);
    EXPECT_EQ(col.Count(), 1);
    EXPECT_EQ(col[0].XMLOriginal(), xa);
}

TEST_F(NotaFiscalTest, ChaveConfereComOsCamposDaNota)
{
    NotaFiscal &n = novaNFCe();
    n.GERARXML();
    EXPECT_TRUE(n.VALIDARCONCATCHAVE());
    QString id = n.NFe().infNFe->ID;
    // Moves the last digit to a different one, 9 becoming 0 and 4 becoming 5, so the Id remains
    // all digits after its prefix. The check still passes, which shows that it does not compare
    // this final position.
    id[id.size() - 1] = id.back() == QLatin1Char('9') ? QLatin1Char('0') : QChar(id.back().unicode() + 1);
    n.NFe().infNFe->ID = id;
    EXPECT_TRUE(n.VALIDARCONCATCHAVE());
    // The key carries year and month of issue, so a date in another year no longer agrees with the
    // Id that was generated before.
    n.NFe().Ide->dEmi = EncodeDateTime(QDate(2025, 12, 17), QTime(10, 30, 15));
    EXPECT_FALSE(n.VALIDARCONCATCHAVE());
}

TEST_F(NotaFiscalTest, ColecaoVaziaNaoTemAssinaturaParaVerificar)
{
    QString erros;
    EXPECT_FALSE(qz.NotasFiscais().VERIFICARASSINATURA(erros));
    EXPECT_EQ(erros, QStringLiteral("Nenhuma NFe carregada"));
    // The configured model chooses the word in the message, NFe or NFCe, as there is no document
    // to take it from.
    qz.Configuracoes().Geral().SETMODELODF(moNFCe);
    EXPECT_FALSE(qz.NotasFiscais().VERIFICARASSINATURA(erros));
    EXPECT_EQ(erros, QStringLiteral("Nenhuma NFCe carregada"));
}

TEST_F(NotaFiscalTest, RegrasDeNegocioJuntamTextosIguaisUmaVez)
{
    QString erros = QStringLiteral("velho");
    // An empty collection passes the business rules, whereas the signature check above refuses
    // one. The old text in erros must be cleared even when there is nothing to report.
    EXPECT_TRUE(qz.NotasFiscais().VALIDARREGRASDENEGOCIOS(erros));
    EXPECT_TRUE(erros.isEmpty());

    qz.Configuracoes().WebServices().SETUF(QStringLiteral("SP"));
    qz.Configuracoes().WebServices().Ambiente = taHomologacao;
    // Two copies of one document broken the same way give the same rejection text.
    for (int i = 0; i < 2; ++i) {
        NotaFiscal &n = novaNFCe();
        n.GERARXML();
        // Set after GERARXML, so the key and the text keep the earlier state code while the field
        // says 41.
        n.NFe().Ide->cUF = 41;
    }
    EXPECT_FALSE(qz.NotasFiscais().VALIDARREGRASDENEGOCIOS(erros));
    const QString texto = qz.NotasFiscais()[0].ErroRegrasdeNegocios;
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_EQ(texto, qz.NotasFiscais()[1].ErroRegrasdeNegocios);
    // Two documents failed with equal text, yet it appears once with its line break; plain joining
    // would give it twice.
    EXPECT_EQ(erros, texto + QStringLiteral("\r\n"));
}

TEST_F(NotaFiscalTest, NFCeAssinadaRecarregadaDoArquivoEhReescritaIgual)
{
    NotaFiscal &n = novaNFCe();
    n.ASSINAR();
    const QString assinado = n.XMLAssinado();
    const QString arquivo = n.CALCULARNOMEARQUIVOCOMPLETO();
    qz.NotasFiscais().Clear();

    ASSERT_TRUE(qz.NotasFiscais().LOADFROMFILE(arquivo));
    NotaFiscal &r = qz.NotasFiscais()[0];
    EXPECT_EQ(r.NomeArq, arquivo);
    // A document loaded with its signature counts as signed without ASSINAR being called on it.
    EXPECT_EQ(r.XMLAssinado(), r.XMLOriginal());
    EXPECT_TRUE(r.VERIFICARASSINATURA()) << r.ErroValidacao.toStdString();
    EXPECT_EQ(r.NFe().infNFeSupl->qrCode, QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p=")
                                              + r.NumID() + QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567"));
    // Written again from what was read: the same bytes, still signed.
    EXPECT_EQ(r.GERARXML(), assinado);
    EXPECT_FALSE(r.XMLAssinado().isEmpty());
    EXPECT_NO_THROW(r.VALIDAR());
}

TEST(NotaFiscalQRCode, NFCeDoComponenteLevaQRCodeDaTabelaDeServicosEValida)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    // The component itself and not QzNFeTeste, so the addresses and the QR code text are the ones
    // it produces in real use.
    TQzNFe qz;
    auto &conf = qz.Configuracoes();
    conf.Geral().SETMODELODF(moNFCe);
    conf.Geral().VersaoQRCode = veqr200;
    // Identifier and CSC have to be configured before signing, because the QR code is built during
    // ASSINAR.
    conf.Geral().SETIDCSC(QStringLiteral("1"));
    conf.Geral().SETCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    conf.WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
    conf.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
    conf.Arquivos().Salvar = false;
    TDFeSSL &ssl = qz.SSL();
    ssl.SETSSLCRYPTLIB(cryOpenSSL);
    ssl.SETSSLXMLSIGNLIB(xsLibXml2);
    ssl.SETSENHA(TestCertPassword());
    ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));

    NotaFiscal &n = qz.NotasFiscais().ADD();
    nfeteste::PreencherNFCe(n.NFe());
    n.ASSINAR();
    const QString qr = n.NFe().infNFeSupl->qrCode;
    // After the key come the QR code version 2, the environment 2 and the CSC identifier 1
    // configured above; the hash follows the last bar.
    EXPECT_TRUE(qr.contains(QStringLiteral("?p=") + n.NumID() + QStringLiteral("|2|2|1|"))) << qr.toStdString();
    EXPECT_TRUE(qr.startsWith(QStringLiteral("http"))) << qr.toStdString();
    EXPECT_FALSE(n.NFe().infNFeSupl->urlChave.isEmpty());
    // The CSC is a secret that enters the hash, so its own text must not show up in the printed
    // code.
    EXPECT_FALSE(qr.contains(conf.Geral().CSC()));
    EXPECT_TRUE(n.XMLAssinado().contains(QStringLiteral("<qrCode>")));
    EXPECT_TRUE(n.VERIFICARASSINATURA()) << n.ErroValidacao.toStdString();
    EXPECT_NO_THROW(n.VALIDAR());
}

TEST(NotaFiscalQRCode, CadaVersaoDoQRCodeAssinaEmEstadosDeVariasAutorizadoras)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    TQzNFe qz;
    auto &conf = qz.Configuracoes();
    conf.Geral().SETMODELODF(moNFCe);
    conf.Geral().SETIDCSC(QStringLiteral("1"));
    conf.Geral().SETCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    conf.WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
    conf.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
    conf.Arquivos().Salvar = false;
    TDFeSSL &ssl = qz.SSL();
    ssl.SETSSLCRYPTLIB(cryOpenSSL);
    ssl.SETSSLXMLSIGNLIB(xsLibXml2);
    ssl.SETSENHA(TestCertPassword());
    ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));

    // Own authority (SP, MG), shared one through a redirection (AC, BA at SVRS), and RS.
    const struct {
        const char *uf;
        int cUF;
        TqzVersaoQrCode versao;
        const char *marca; // what the QR-code text of that version carries
    } casos[] = {
        {"SP", 35, veqr100, "&nVersao=100&"}, {"SP", 35, veqr200, "|2|2|1|"}, {"MG", 31, veqr100, "&nVersao=100&"},
        {"AC", 12, veqr100, "&nVersao=100&"}, {"AC", 12, veqr200, "|2|2|1|"}, {"BA", 29, veqr200, "|2|2|1|"},
        {"RS", 43, veqr000, "&nVersao=100&"}, // asked for 0 on layout 4.00: at least version 1
    };
    for (const auto &c : casos) {
        conf.Geral().VersaoQRCode = c.versao;
        // Starts each row with an empty collection, so n is its single document and nothing of the
        // previous state remains.
        qz.NotasFiscais().Clear();
        NotaFiscal &n = qz.NotasFiscais().ADD();
        nfeteste::PreencherNFCe(n.NFe());
        // Replaces the state of the fixture before signing, as the addresses and the key depend on
        // it.
        n.NFe().Ide->cUF = c.cUF;
        ASSERT_NO_THROW(n.ASSINAR()) << c.uf << " " << int(c.versao);
        const QString qr = n.NFe().infNFeSupl->qrCode;
        // Anything but veqr200 is looked up as version 1. The RS row asks for veqr000, so v is 1.0
        // and its text must still carry nVersao=100.
        const double v = c.versao == veqr200 ? 2.0 : 1.0;
        const QString base = TUrlsNFCe::LERURL(QString::fromLatin1(c.uf), taHomologacao, QStringLiteral("URL-QRCode"), v);
        // A prefix comparison, because the key and the other parameters are appended to the
        // address from the table.
        EXPECT_TRUE(qr.startsWith(base)) << c.uf << ": " << qr.toStdString();
        EXPECT_TRUE(qr.contains(QString::fromLatin1(c.marca))) << c.uf << ": " << qr.toStdString();
        EXPECT_EQ(n.NFe().infNFeSupl->urlChave,
                  TUrlsNFCe::LERURL(QString::fromLatin1(c.uf), taHomologacao, QStringLiteral("URL-ConsultaNFCe"), v));
        EXPECT_TRUE(n.VERIFICARASSINATURA()) << c.uf << ": " << n.ErroValidacao.toStdString();
    }

    // Layout 3.10 always takes version 0, the addresses without a version.
    EXPECT_FALSE(qz.GETURLCONSULTANFCE(35, taHomologacao, 3.10).isEmpty());
    EXPECT_FALSE(qz.GETURLQRCODE(12, taProducao, QStringLiteral("12200114200166000187650010000000011000000015"),
                                 QString(), EncodeDateTime(QDate(2020, 1, 5), QTime(10, 0)), 10.0, 0.0,
                                 QStringLiteral("dGVzdGU="), 3.10)
                     .isEmpty());
}
