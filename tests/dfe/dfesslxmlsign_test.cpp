// Enveloped XML signatures and schema checks, cross-checked with xmlsec1 and xmllint.
#include "dfe/ssl/dfessl.h"
#include "dfe/ssl/dfesslxmlsignclass.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/comum/eqzdfeexception.h"
#include "support/exceptionmessage.h"
#include "support/testcerts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Signs sample documents with the test certificate and checks the result three ways: with the
// facade's own verifier, with xmlsec1 and against the XSD schemas through xmllint. The XmlSign
// fixture prepares the facade and a temporary directory, through which signed texts reach the
// external programs. Most failures are provoked by editing a text after signing, and the message
// must then name the part that no longer fits. The helper tests at the end need no certificate, as
// they only work on the text around a signature.
const QString kSchemas = QStringLiteral(QZ_SOURCE_DIR "/Schemas/");
// Must equal the xmlns of the sample documents, because xmlsec1 matches elements by namespace and
// name.
const QString kNFeNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The digits of the Id repeat values of the body: cUF 35, year and month 2612, the CNPJ, mod 65,
// serie 001, nNF 000000001, tpEmis 1, cNF 12345678 and cDV 0. Changing one of them calls for
// changing the key too, as well as chNFe and the Id in kEvento. The infCpl text brings an escaped
// ampersand and accented letters into the signed content.
const QString kNFe = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
    "Id=\"NFe35261211222333000181650010000000011123456780\"><ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA AO "
    "CONSUMIDOR</natOp><mod>65</mod><serie>1</serie><nNF>1</nNF><dhEmi>2026-12-17T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
    "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb><finNFe>1"
    "</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>Quenza PDV 1.0</verProc></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA TESTE</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
    "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit>"
    "<IE>111111111111</IE><CRT>1</CRT></emit><det nItem=\"1\"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>NOTA "
    "FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd><NCM>21069090</NCM><CFOP>5102</CFOP><uCom>UN"
    "</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
    "<qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig>"
    "<CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
    "</PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
    "</COFINSOutr></COFINS></imposto></det><total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00"
    "</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
    "<vProd>10.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>10.00</vNF></ICMSTot>"
    "</total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag></pag>"
    "<infAdic><infCpl>Cliente: consumidor &amp; cia, ação</infCpl></infAdic></infNFe></NFe>");

// The signed evento is a child of envEvento, so here the signature belongs inside an inner element
// and not at the end of the root. The Id is made of ID, tpEvento 110111, the 44-digit chNFe and
// the sequence number as 01.
const QString kEvento = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
    "<idLote>1</idLote><evento versao=\"1.00\"><infEvento Id=\"ID1101113526121122233300018165001000000001112345678001\">"
    "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>35261211222333000181650010000000011123456780"
    "</chNFe><dhEvento>2026-12-17T10:05:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
    "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135260000000001"
    "</nProt><xJust>Cancelamento por erro de digitacao do operador</xJust></detEvento></infEvento></evento></envEvento>");

// The Id joins cUF 35, ano 26, the CNPJ, mod 65, serie 001 and the first and last numbers with
// nine digits each. DuplicateIdIsRefused repeats this Id literally, so the two must change
// together.
const QString kInut = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
    "<infInut Id=\"ID35261122233300018165001000000001000000001\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF>"
    "<ano>26</ano><CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>1</nNFIni><nNFFin>1</nNFFin>"
    "<xJust>Numeracao pulada por falha no sistema</xJust></infInut></inutNFe>");

// The result of an external program. A code of 0 means a normal exit with success; -1 stands for a
// program that did not start, crashed or ran out of time.
struct ToolRun {
    int code;
    QString output;
};

// Passes the arguments as a list, so paths need no shell quoting. Standard error is merged into
// the output, which lets a failing test print the tool's own explanation.
ToolRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to 60 seconds. The wait also returns false when the program could not be started,
    // for instance because it is not installed.
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("did not finish")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Gives each test its own facade and directory, so hooks, passwords and files do not carry over.
class XmlSign : public ::testing::Test {
protected:
    // Only names the back-ends and the certificate; the load is left to the first signing call. A
    // fatal failure of the directory check keeps the test body from running.
    void SetUp() override
    {
        ssl.SETSSLCRYPTLIB(cryOpenSSL);
        ssl.SETSSLXMLSIGNLIB(xsLibXml2);
        ssl.SETSENHA(TestCertPassword());
        ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
        ASSERT_TRUE(dir.isValid());
    }

    // Writes UTF-8, as the sample declarations state; other bytes would not match what was signed.
    // The file is closed when f goes out of scope, so its content is complete before a tool opens
    // the returned path.
    QString write(const QString &name, const QString &xml)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(xml.toUtf8());
        return path;
    }

    // The independent verifier, trusting the test CA; the Id attribute is declared per element.
    ToolRun xmlsec(const QString &file, const QString &infElement)
    {
        // Without a DTD, xmlsec1 does not know that Id is an identifier, and the signature's
        // "#..." reference could not be resolved. The option takes the namespace, a colon and the
        // element name.
        return run(QStringLiteral("xmlsec1"),
                   {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), TestCert(QStringLiteral("ca.crt")),
                    QStringLiteral("--id-attr:Id"), kNFeNs + QLatin1Char(':') + infElement, file});
    }

    TDFeSSL ssl;
    QTemporaryDir dir;
};

// One document to sign, with the schema it must meet and an edit that must break it. The text in
// from has to occur in the signed output, and its first occurrence has to lie inside infElement.
struct SignCase {
    const char *name;
    const QString *xml;
    const char *docElement;
    const char *infElement;
    const char *schema;
    const char *from; // a change inside the signed element
    const char *to;
};

// Takes the parameter interface alone because XmlSign already derives from ::testing::Test;
// TestWithParam would add a second Test base.
class SignDocuments : public XmlSign, public ::testing::WithParamInterface<SignCase> {};

// Runs one document through signing, three kinds of check, signing again and a change made
// afterwards. Each step builds on the same signed text.
TEST_P(SignDocuments, VerifiedIndependentlyAndValidAgainstTheSchema)
{
    const SignCase c = GetParam();
    const QString signedXml = ssl.ASSINAR(*c.xml, QString::fromLatin1(c.docElement), QString::fromLatin1(c.infElement));
    // The final "<" in the expected prefix demands that the root follows the declaration directly,
    // with no blank or line break between them.
    ASSERT_TRUE(signedXml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><")));
    EXPECT_FALSE(signedXml.contains(QLatin1Char('\n')));
    EXPECT_EQ(signedXml.count(QStringLiteral("<Signature ")), 1);
    // The signature must be the last child of docElement. For the event that puts it before
    // </evento>, not before </envEvento>.
    EXPECT_TRUE(signedXml.contains(QStringLiteral("</Signature></") + QString::fromLatin1(c.docElement) + QLatin1Char('>')));
    // The Id is read from the unsigned text, so this also shows that signing refers to the
    // original element.
    EXPECT_TRUE(signedXml.contains(QStringLiteral("<Reference URI=\"#") + ENCONTRARURI(*c.xml, QString::fromLatin1(c.docElement)) + QLatin1Char('"')));

    QString msg;
    EXPECT_TRUE(ssl.VERIFICARASSINATURA(signedXml, msg, QString::fromLatin1(c.infElement))) << msg.toStdString();
    const QString file = write(QStringLiteral("signed.xml"), signedXml);
    const ToolRun v = xmlsec(file, QString::fromLatin1(c.infElement));
    EXPECT_EQ(v.code, 0) << v.output.toStdString();
    const ToolRun s = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                                  kSchemas + QString::fromLatin1(c.schema), file});
    EXPECT_EQ(s.code, 0) << s.output.toStdString();
    // The in-process validation must agree with xmllint on the same text and the same schema.
    EXPECT_TRUE(ssl.VALIDAR(signedXml, kSchemas + QString::fromLatin1(c.schema), msg)) << msg.toStdString();

    // Signing again replaces the signature instead of adding one.
    const QString again = ssl.ASSINAR(signedXml, QString::fromLatin1(c.docElement), QString::fromLatin1(c.infElement));
    EXPECT_EQ(again.count(QStringLiteral("<Signature ")), 1);
    EXPECT_TRUE(ssl.VERIFICARASSINATURA(again, msg, QString::fromLatin1(c.infElement))) << msg.toStdString();

    // A change after signing fails both checks.
    QString changed = signedXml;
    const qsizetype at = changed.indexOf(QString::fromUtf8(c.from));
    ASSERT_GE(at, 0);
    // strlen counts bytes while replace counts UTF-16 units. The two agree only as long as from is
    // plain ASCII; to may hold accented letters.
    changed.replace(at, qsizetype(strlen(c.from)), QString::fromUtf8(c.to));
    EXPECT_FALSE(ssl.VERIFICARASSINATURA(changed, msg, QString::fromLatin1(c.infElement)));
    // The edit touches the signed element but not SignedInfo, so it is the digest that fails and
    // has to be named, not the signature value.
    EXPECT_TRUE(msg.contains(QStringLiteral("DigestValue"))) << msg.toStdString();
    const ToolRun bad = xmlsec(write(QStringLiteral("changed.xml"), changed), QString::fromLatin1(c.infElement));
    EXPECT_NE(bad.code, 0) << bad.output.toStdString();
}

// The edits are written with their tags where the bare value is ambiguous: 10.00 alone would first
// hit vUnCom. The event row changes a single letter to an accented one. The last argument names
// the tests after the rows, so the names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Documentos, SignDocuments,
    ::testing::Values(SignCase{"NFe", &kNFe, "NFe", "infNFe", "nfe_v4.00.xsd", "<vNF>10.00", "<vNF>11.00"},
                      SignCase{"evento", &kEvento, "evento", "infEvento", "envEventoCancNFe_v1.00.xsd",
                               "erro de digitacao", "erro de digitaçao"},
                      SignCase{"inutNFe", &kInut, "inutNFe", "infInut", "inutNFe_v4.00.xsd", "<nNFFin>1<",
                               "<nNFFin>2<"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(XmlSign, LineBreaksAndIndentationStillVerify)
{
    QString indented = kInut;
    // Puts a line break and three blanks between adjacent tags, also after the declaration, and
    // leaves the text inside elements alone.
    indented.replace(QStringLiteral("><"), QStringLiteral(">\r\n   <"));
    const QString signedXml = ssl.ASSINAR(indented, QStringLiteral("inutNFe"), QStringLiteral("infInut"));
    // XML parsers read CR LF as a single LF, so a CR surviving into the output would make it
    // differ from what a verifier digests.
    EXPECT_FALSE(signedXml.contains(QLatin1Char('\r')));
    QString msg;
    EXPECT_TRUE(ssl.VERIFICARASSINATURA(signedXml, msg, QStringLiteral("infInut"))) << msg.toStdString();
    EXPECT_EQ(xmlsec(write(QStringLiteral("i.xml"), signedXml), QStringLiteral("infInut")).code, 0);
}

TEST_F(XmlSign, ForgedSignatureValueFails)
{
    QString signedXml = ssl.ASSINAR(kInut, QStringLiteral("inutNFe"), QStringLiteral("infInut"));
    // 16 is the length of "<SignatureValue>", so at points to the first Base64 character of the
    // value.
    const qsizetype at = signedXml.indexOf(QStringLiteral("<SignatureValue>")) + 16;
    // Swaps in another valid Base64 character: A becomes B, anything else becomes A. The value
    // still decodes, but to different bytes, so the failure comes from the signature check and not
    // from broken encoding.
    signedXml[at] = signedXml[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QString msg;
    EXPECT_FALSE(ssl.VERIFICARASSINATURA(signedXml, msg, QStringLiteral("infInut")));
    // The document itself is untouched and its digest still matches, which is why the message must
    // name SignatureValue here.
    EXPECT_TRUE(msg.contains(QStringLiteral("SignatureValue")));
    EXPECT_NE(xmlsec(write(QStringLiteral("f.xml"), signedXml), QStringLiteral("infInut")).code, 0);
    // A text with no signature at all is a negative answer with a message, not an exception.
    EXPECT_FALSE(ssl.VERIFICARASSINATURA(kInut, msg));
    EXPECT_FALSE(msg.isEmpty());
}

TEST_F(XmlSign, DuplicateIdIsRefused)
{
    // A second element with the signed Id: the signature still matches the first, while a reader
    // might take the other one. Neither verifying nor signing accepts such a text.
    const QString signedXml = ssl.ASSINAR(kInut, QStringLiteral("inutNFe"), QStringLiteral("infInut"));
    // Carries the signed Id but other contents: tpAmb 1 instead of 2 and nNFIni 900 instead of 1.
    const QString copia = QStringLiteral("<infInut Id=\"ID35261122233300018165001000000001000000001\"><tpAmb>1</tpAmb>"
                                         "<nNFIni>900</nNFIni></infInut>");
    // Places the copy once beside the signature and once inside it. The nested copy inherits the
    // Signature's default namespace, so a repeated Id must be noticed whatever namespace its
    // element is in. Each text starts from a fresh copy because replace edits in place.
    const struct {
        const char *caso;
        QString texto;
    } casos[] = {
        {"copy after the signature", QString(signedXml).replace(QStringLiteral("</inutNFe>"), copia + QStringLiteral("</inutNFe>"))},
        {"copy nested in the signature",
         QString(signedXml).replace(QStringLiteral("</Signature>"), QStringLiteral("<Object>") + copia + QStringLiteral("</Object></Signature>"))},
    };
    QString msg;
    // The signed text must pass first, otherwise the refusals below would prove nothing about the
    // added copy.
    ASSERT_TRUE(ssl.VERIFICARASSINATURA(signedXml, msg, QStringLiteral("infInut"))) << msg.toStdString();
    for (const auto &c : casos) {
        EXPECT_FALSE(ssl.VERIFICARASSINATURA(c.texto, msg, QStringLiteral("infInut"))) << c.caso;
        // The reason is checked as well, so that a refusal for a digest mismatch does not count as
        // detecting the repeated Id.
        EXPECT_TRUE(msg.contains(QStringLiteral("repetido"))) << c.caso << ": " << msg.toStdString();
    }
    // Here the copy is present before signing. Signing reports it by an exception, whereas
    // verifying returns false with a message.
    const QString duplo = QString(kInut).replace(QStringLiteral("</inutNFe>"), copia + QStringLiteral("</inutNFe>"));
    EXPECT_TRUE(messageOf([&] { ssl.ASSINAR(duplo, QStringLiteral("inutNFe"), QStringLiteral("infInut")); })
                    .contains(QStringLiteral("repetido")));
}

TEST_F(XmlSign, DeclarationKeptAndHookMayReplaceTheSigning)
{
    // Cuts after "?>", two characters long, to get the same document without a declaration.
    // Signing must not add one.
    const QString noDecl = kInut.mid(kInut.indexOf(QStringLiteral("?>")) + 2);
    EXPECT_TRUE(ssl.ASSINAR(noDecl, QStringLiteral("inutNFe"), QStringLiteral("infInut")).startsWith(QStringLiteral("<inutNFe")));

    int calls = 0;
    // This hook only watches: it leaves the text as it is, and the normal signing must then go on
    // and produce a DigestValue.
    ssl.AntesDeAssinar = [&](QString &, const QString &doc, const QString &inf, const QString &, const QString &,
                             const QString &) {
        ++calls;
        EXPECT_EQ(doc, QStringLiteral("inutNFe"));
        EXPECT_EQ(inf, QStringLiteral("infInut"));
    };
    EXPECT_TRUE(ssl.ASSINAR(kInut, QStringLiteral("inutNFe"), QStringLiteral("infInut")).contains(QStringLiteral("<DigestValue>")));
    EXPECT_EQ(calls, 1);
    // This hook changes the text, which counts as having done the signing. The result is returned
    // as it stands, even though it has neither the requested element nor a signature.
    ssl.AntesDeAssinar = [](QString &xml, const QString &, const QString &, const QString &, const QString &,
                            const QString &) { xml = QStringLiteral("<assinado/>"); };
    EXPECT_EQ(ssl.ASSINAR(kInut, QStringLiteral("inutNFe"), QStringLiteral("infInut")), QStringLiteral("<assinado/>"));
}

// Two kinds of failure are kept apart: a schema that is not given or not found throws, while a
// document that does not conform returns false and fills msg.
TEST_F(XmlSign, SchemaValidationMessages)
{
    QString msg;
    EXPECT_EQ(messageOf([&] { ssl.VALIDAR(kInut, QString(), msg); }), QStringLiteral("Arquivo de Schema não especificado"));
    EXPECT_EQ(messageOf([&] { ssl.VALIDAR(kInut, QStringLiteral("/nao/existe.xsd"), msg); }),
              QStringLiteral("Arquivo \r\n/nao/existe.xsd\r\nNão encontrado"));
    // Unsigned: the Signature is missing; a wrong value is named.
    EXPECT_FALSE(ssl.VALIDAR(kInut, kSchemas + QStringLiteral("inutNFe_v4.00.xsd"), msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("Signature"))) << msg.toStdString();
    // Signed first so that the missing Signature is no longer the complaint, leaving the wrong mod
    // as the schema error to be reported.
    QString bad = ssl.ASSINAR(kInut, QStringLiteral("inutNFe"), QStringLiteral("infInut"));
    bad.replace(QStringLiteral("<mod>65</mod>"), QStringLiteral("<mod>99</mod>"));
    EXPECT_FALSE(ssl.VALIDAR(bad, kSchemas + QStringLiteral("inutNFe_v4.00.xsd"), msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("mod"))) << msg.toStdString();
    // Text that is not even well-formed XML is also answered with false and a message.
    EXPECT_FALSE(ssl.VALIDAR(QStringLiteral("<inutNFe"), kSchemas + QStringLiteral("inutNFe_v4.00.xsd"), msg));
    EXPECT_FALSE(msg.isEmpty());
}

// The input mixes what has to be tidied: an ISO-8859-1 declaration with a line break, a
// SignatureValue broken by a blank and a newline, and three certificates.
TEST(XmlSignHelpers, AdjustSignedOutput)
{
    const QString sig = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a><Signature><SignatureValue>AB CD\nEF</SignatureValue>"
        "<KeyInfo><X509Data><X509Certificate>C1</X509Certificate>\n<X509Certificate>C2</X509Certificate>"
        "<X509Certificate>C3</X509Certificate></X509Data></KeyInfo></Signature></a>");
    // Without a second argument the last certificate, C3, is the one kept. "AB CD", newline, "EF"
    // is joined to ABCDEF, and the declaration is gone.
    EXPECT_EQ(TDFeSSLXmlSignClass::AJUSTARXMLASSINADO(sig),
              QStringLiteral("<a><Signature><SignatureValue>ABCDEF</SignatureValue><KeyInfo><X509Data>"
                             "<X509Certificate>C3</X509Certificate></X509Data></KeyInfo></Signature></a>"));
    // A certificate passed in takes the place of all three found in the text.
    EXPECT_EQ(TDFeSSLXmlSignClass::AJUSTARXMLASSINADO(sig, QStringLiteral("DER")),
              QStringLiteral("<a><Signature><SignatureValue>ABCDEF</SignatureValue><KeyInfo><X509Data>"
                             "<X509Certificate>DER</X509Certificate></X509Data></KeyInfo></Signature></a>"));
    // An empty KeyInfo is filled with a new X509Data around the given certificate, and the UTF-8
    // declaration is kept.
    EXPECT_EQ(TDFeSSLXmlSignClass::AJUSTARXMLASSINADO(
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><SignatureValue>X</SignatureValue>"
                                 "<KeyInfo></KeyInfo></a>"),
                  QStringLiteral("DER")),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><SignatureValue>X</SignatureValue>"
                             "<KeyInfo><X509Data><X509Certificate>DER</X509Certificate></X509Data></KeyInfo></a>"));
}

// The algorithm is taken from the end of the SignatureMethod address, ignoring case, so RSA-SHA512
// is recognised too. A missing element and an unsupported algorithm get different messages, the
// latter quoting the name after the "#".
TEST(XmlSignHelpers, DigestAlgorithmOfASignedText)
{
    const auto method = [](const QString &alg) {
        return QStringLiteral("<SignedInfo><SignatureMethod Algorithm=\"%1\"/></SignedInfo>").arg(alg);
    };
    EXPECT_EQ(TDFeSSLXmlSignClass::GETSIGNDIGESTALGORITHM(method(QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1"))), dgstSHA1);
    EXPECT_EQ(TDFeSSLXmlSignClass::GETSIGNDIGESTALGORITHM(method(QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"))), dgstSHA256);
    EXPECT_EQ(TDFeSSLXmlSignClass::GETSIGNDIGESTALGORITHM(method(QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#RSA-SHA512"))), dgstSHA512);
    EXPECT_EQ(messageOf([&] { TDFeSSLXmlSignClass::GETSIGNDIGESTALGORITHM(QStringLiteral("<a/>")); }),
              QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    EXPECT_EQ(messageOf([&] { TDFeSSLXmlSignClass::GETSIGNDIGESTALGORITHM(method(QStringLiteral("http://www.w3.org/2000/09/xmldsig#dsa-sha1"))); }),
              QStringLiteral("Digest Algorithm, \"dsa-sha1\" não suportado"));
}

// The insertion point is the closing tag of the named element, so an element left open is refused
// with the missing tag in the message.
TEST(XmlSignHelpers, TemplateNeedsTheEndTag)
{
    TDFeSSL ssl;
    // The signing class receives a pointer to the facade, which is declared first and so outlives
    // it.
    TDFeSSLXmlSignClass base(&ssl);
    EXPECT_EQ(messageOf([&] { base.ADICIONARSIGNATUREELEMENT(QStringLiteral("<a Id=\"x\">"), true, QStringLiteral("a")); }),
              QStringLiteral("Não encontrei final do elemento: </a>"));
    // The Id sits on the inner b, and the template must still find it: x1 becomes the reference
    // "#x1", with the Signature placed right before </a>.
    const QString t = base.ADICIONARSIGNATUREELEMENT(QStringLiteral("<a><b Id=\"x1\"/></a>"), false, QStringLiteral("a"));
    EXPECT_TRUE(t.startsWith(QStringLiteral("<a><b Id=\"x1\"/><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")));
    EXPECT_TRUE(t.contains(QStringLiteral("<Reference URI=\"#x1\">")));
    // KeyInfo is left empty in the template, the same form that AJUSTARXMLASSINADO fills with a
    // certificate in the test above.
    EXPECT_TRUE(t.endsWith(QStringLiteral("<KeyInfo></KeyInfo></Signature></a>")));
}

} // namespace
