// Certificate, password, digest and back-end rules of the signing facade.
#include "dfe/ssl/dfessl.h"
#include "dfe/ssl/dfewincrypt.h"
#include "dfe/ssl/strcrypt.h"
#include "nfe/comum/eqzdfeexception.h"
#include "support/exceptionmessage.h"
#include "support/testcerts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the signing facade through its setters and getters and pins what callers can observe:
// loaded certificate fields, digests, signatures and the exact refusal texts. A facade gets a
// back-end, a password and a certificate source, and setting these does not load anything by
// itself. The load runs on CARREGARCERTIFICADO or on the first getter that needs the certificate,
// and a different password or a new source drops it again. The subject and issuer parsing of
// TDadosCertificado and the StrCrypt round trip are tested on their own, without a facade.
std::unique_ptr<TDFeSSL> facadeOpenSSL()
{
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SETSSLCRYPTLIB(cryOpenSSL);
    return ssl;
}

} // namespace

// One certificate file with the password tried on it. The error text selects the path through the
// test, so expired is read only for rows that load.
struct PfxCase {
    const char *file;
    const char *password;
    const char *error; // empty: loads
    bool expired;
};

class PfxTable : public ::testing::TestWithParam<PfxCase> {};

// A refused row must give the exact text, keep the password out of it and leave the facade
// unloaded. The rows that load share one set of expected names, so a new file in the table has to
// carry the same company and issuer.
TEST_P(PfxTable, LoadsOrRefusesWithoutShowingThePassword)
{
    const PfxCase c = GetParam();
    auto ssl = facadeOpenSSL();
    ssl->SETSENHA(QString::fromUtf8(c.password));
    ssl->SETARQUIVOPFX(TestCert(QString::fromUtf8(c.file)));
    // Looks at the first character only: an empty string starts with its terminator and so means
    // that the load must succeed.
    if (*c.error) {
        const QString msg = messageOf([&] { ssl->CARREGARCERTIFICADO(); });
        EXPECT_EQ(msg, QString::fromUtf8(c.error));
        // A refused row needs a non-empty password, because any text contains the empty string and
        // this check would then fail.
        EXPECT_FALSE(msg.contains(QString::fromUtf8(c.password)));
        EXPECT_FALSE(ssl->GETCERTIFICADOLIDO());
        return;
    }
    ssl->CARREGARCERTIFICADO();
    ASSERT_TRUE(ssl->GETCERTIFICADOLIDO());
    EXPECT_EQ(ssl->GETCERTSUBJECTNAME(),
              QStringLiteral("CN=EMPRESA TESTE:11222333000181, OU=Certificado PJ A1, O=ICP-Brasil, C=BR"));
    EXPECT_EQ(ssl->GETCERTRAZAOSOCIAL(), QStringLiteral("EMPRESA TESTE"));
    EXPECT_EQ(ssl->GETCERTCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_EQ(ssl->GETCERTCERTIFICADORA(), QStringLiteral("AC TESTE QUENZA"));
    EXPECT_TRUE(ssl->GETCERTISSUERNAME().startsWith(QStringLiteral("CN=AC TESTE QUENZA RFB v5, OU=")));
    // The serial is expected as whole bytes in upper-case hex, two digits each, so a leading zero
    // has to stay: 0A1B, not A1B.
    EXPECT_EQ(ssl->GETCERTNUMEROSERIE().size() % 2, 0);
    EXPECT_EQ(ssl->GETCERTNUMEROSERIE(), ssl->GETCERTNUMEROSERIE().toUpper());
    EXPECT_EQ(ssl->GETDADOSCERTIFICADO().Tipo, tpcA1);
    // 40 hex characters stand for 20 bytes, the length of a SHA-1 digest.
    EXPECT_EQ(ssl->GETDADOSCERTIFICADO().ThumbPrint.size(), 40);
    EXPECT_FALSE(ssl->GETDADOSCERTIFICADO().DER64base.isEmpty());
    // Expiry does not stop a load; it only shows in the end date. The comparison uses the current
    // clock, so rows marked as not expired hold only while those test certificates are still in
    // date.
    EXPECT_EQ(ssl->GETCERTDATAVENC() < QDateTime::currentDateTime(), c.expired);
    // After a load from a file the data is kept and the file name dropped.
    EXPECT_TRUE(ssl->ArquivoPFX().isEmpty());
    EXPECT_EQ(ssl->DadosPFX(), TestCertBytes(QString::fromUtf8(c.file)));
}

// Wrong passwords are paired with files that also load with the right one, so the password is the
// only difference. The ca.crt row is not a PFX at all and must be reported as bad data, not as a
// bad password.
INSTANTIATE_TEST_SUITE_P(
    Certificados, PfxTable,
    ::testing::Values(PfxCase{"empresa.pfx", "1234", "", false},
                      PfxCase{"empresa.pfx", "errada", "Senha do certificado inválida", false},
                      PfxCase{"empresa-legacy.pfx", "1234", "", false},
                      PfxCase{"empresa-legacy.pfx", "4321", "Senha do certificado inválida", false},
                      PfxCase{"expirada.pfx", "1234", "", true},
                      PfxCase{"sem-senha.pfx", "", "", false},
                      PfxCase{"ca.crt", "1234", "Dados do certificado PFX inválidos", false}));

// The order of the checks matters: asking whether a certificate is loaded must not load it, while
// asking for the CNPJ must, without a call to CARREGARCERTIFICADO.
TEST(DFeSSL, CertificateGettersLoadOnFirstUse)
{
    auto ssl = facadeOpenSSL();
    ssl->SETSENHA(TestCertPassword());
    ssl->SETDADOSPFX(TestCertBytes(QStringLiteral("empresa.pfx")));
    EXPECT_FALSE(ssl->GETCERTIFICADOLIDO());
    EXPECT_EQ(ssl->GETCERTCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(ssl->GETCERTIFICADOLIDO());
    EXPECT_NE(ssl->GETCERTCONTEXTWINAPI(), nullptr);
}

// The refusal texts name the class that served the call, so they also show which back-end was
// active. A facade with nothing chosen answers from the base classes.
TEST(DFeSSL, RefusalsOfMissingSourcesAndBackEnds)
{
    TDFeSSL none;
    // Some source has to be set for the load to reach the back-end. Its content does not matter,
    // since the base class refuses before reading it.
    none.SETDADOSPFX("x");
    EXPECT_EQ(messageOf([&] { none.CARREGARCERTIFICADO(); }),
              QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass"));
    EXPECT_EQ(messageOf([&] { none.CALCHASH(QByteArray("abc"), dgstSHA1); }),
              QStringLiteral("\"CalcHash\" não suportado em: TDFeSSLCryptClass"));
    EXPECT_EQ(messageOf([&] { none.LERCERTIFICADOSSTORE(); }),
              QStringLiteral("\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"));
    QString msg;
    EXPECT_EQ(messageOf([&] { none.VERIFICARASSINATURA(QStringLiteral("<a/>"), msg); }),
              QStringLiteral("\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass"));
    EXPECT_EQ(messageOf([&] { none.ASSINAR(QStringLiteral("<a Id=\"x\"/>"), QStringLiteral("a"), QString()); }),
              QStringLiteral("TDFeSSLXmlSignClass.Assinar, não implementado"));

    auto ssl = facadeOpenSSL();
    EXPECT_EQ(messageOf([&] { ssl->CARREGARCERTIFICADO(); }),
              QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    // The setter accepts a path that does not exist; the refusal comes at load time.
    ssl->SETARQUIVOPFX(QStringLiteral("/nao/existe.pfx"));
    EXPECT_EQ(messageOf([&] { ssl->CARREGARCERTIFICADO(); }),
              QStringLiteral("Arquivo: /nao/existe.pfx não encontrado"));

    // A refused choice keeps the back-end in use.
    EXPECT_NE(messageOf([&] { ssl->SETSSLCRYPTLIB(cryCapicom); }), QStringLiteral("<no exception>"));
    EXPECT_EQ(ssl->SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(ssl->SSLCryptClass()->ClassName(), QStringLiteral("TDFeOpenSSL"));
    // No HTTP back-end was chosen before, so the state to be kept here is httpNone, whereas the
    // refused crypt choice above had to keep cryOpenSSL.
    EXPECT_NE(messageOf([&] { ssl->SETSSLHTTPLIB(httpIndy); }), QStringLiteral("<no exception>"));
    EXPECT_EQ(ssl->SSLHttpLib(), httpNone);
    EXPECT_NE(messageOf([&] { ssl->SETSSLXMLSIGNLIB(xsXmlSec); }), QStringLiteral("<no exception>"));
    EXPECT_NE(messageOf([&] { ssl->SETSSLXMLSIGNLIB(xsMsXmlCapicom); }), QStringLiteral("<no exception>"));
    EXPECT_EQ(ssl->SSLXmlSignLib(), xsNone);

    // The Windows choices are served by the back-ends of this platform.
    ssl->SETSSLCRYPTLIB(cryWinCrypt);
    EXPECT_EQ(ssl->SSLCryptClass()->ClassName(), QStringLiteral("TDFeWinCrypt"));
    ssl->SETSSLHTTPLIB(httpWinHttp);
    EXPECT_EQ(ssl->SSLHttpClass()->ClassName(), QStringLiteral("TDFeHttpOpenSSL"));
    ssl->SETSSLHTTPLIB(httpWinINet);
    EXPECT_EQ(ssl->SSLHttpClass()->ClassName(), QStringLiteral("TDFeHttpOpenSSL"));
    ssl->SETSSLXMLSIGNLIB(xsMsXml);
    EXPECT_EQ(ssl->SSLXmlSignClass()->ClassName(), QStringLiteral("TDFeSSLXmlSignLibXml2"));
}

// Each setter decides which other sources survive, so the order of calls is part of the test. A
// URL and a file may stand together in either order, a serial or in-memory data clears both, and
// setting a file clears the serial.
TEST(DFeSSL, SourcesClearEachOther)
{
    TDFeSSL ssl;
    ssl.SETURLPFX(QStringLiteral("https://exemplo/cert.pfx"));
    ssl.SETARQUIVOPFX(QStringLiteral("/tmp/copia.pfx"));
    EXPECT_EQ(ssl.URLPFX(), QStringLiteral("https://exemplo/cert.pfx")); // the file is the download's copy
    // Blanks at the ends and between the digits are dropped and letters raised, so "  0a 1b c2 "
    // is stored as 0A1BC2 and compares equal however it was typed.
    ssl.SETNUMEROSERIE(QStringLiteral("  0a 1b c2 "));
    EXPECT_EQ(ssl.NumeroSerie(), QStringLiteral("0A1BC2"));
    EXPECT_TRUE(ssl.URLPFX().isEmpty());
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    ssl.SETARQUIVOPFX(QStringLiteral("/tmp/a.pfx"));
    EXPECT_TRUE(ssl.NumeroSerie().isEmpty());
    ssl.SETURLPFX(QStringLiteral("https://exemplo/b.pfx"));
    EXPECT_EQ(ssl.ArquivoPFX(), QStringLiteral("/tmp/a.pfx"));
    ssl.SETDADOSPFX("dados");
    EXPECT_TRUE(ssl.URLPFX().isEmpty());
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    // An empty array is accepted as a value and leaves the facade without in-memory data.
    ssl.SETDADOSPFX(QByteArray());
    EXPECT_TRUE(ssl.DadosPFX().isEmpty());
}

// Setting the same password again keeps the loaded certificate; only a different one unloads it.
TEST(DFeSSL, PasswordChangeUnloadsOnlyWhenDifferent)
{
    auto ssl = facadeOpenSSL();
    ssl->SETSENHA(TestCertPassword());
    ssl->SETDADOSPFX(TestCertBytes(QStringLiteral("empresa.pfx")));
    ssl->CARREGARCERTIFICADO();
    ssl->SETSENHA(TestCertPassword());
    EXPECT_TRUE(ssl->GETCERTIFICADOLIDO());
    EXPECT_EQ(ssl->GETSENHA(), TestCertPassword());
    // The new password is stored without being tried on the certificate, so a wrong one would show
    // only at the next load.
    ssl->SETSENHA(QStringLiteral("outra senha"));
    EXPECT_FALSE(ssl->GETCERTIFICADOLIDO());
    EXPECT_EQ(ssl->GETSENHA(), QStringLiteral("outra senha"));
    // A new source unloads as well.
    ssl->SETSENHA(TestCertPassword());
    // Returns to the loaded state, so that the unloading checked next comes from the new source
    // and not from the password.
    ssl->CARREGARCERTIFICADO();
    ssl->SETDADOSPFX(TestCertBytes(QStringLiteral("outra.pfx")));
    EXPECT_FALSE(ssl->GETCERTIFICADOLIDO());
    // The getter loads the new data on demand; the CNPJ of the earlier certificate must not
    // linger.
    EXPECT_EQ(ssl->GETCERTCNPJ(), QStringLiteral("11444777000161"));
}

// Applying StrCrypt twice with one key gives the text back, so the same call serves both
// directions.
TEST(DFeSSL, StrCryptIsItsOwnInverse)
{
    const QString key = QStringLiteral("123456789");
    // The last text has 21 characters against a key of 9, so the key runs out before the text
    // does. It also mixes accented letters, ideographs and a run of equal letters.
    for (const QString &s : {QString(), QStringLiteral("1234"), QStringLiteral("ção ÇÃO 漢字 aaaaaaaaaa")}) {
        const QString c = StrCrypt(s, key);
        // An empty text has nothing to change, so only the round trip is checked for it.
        if (!s.isEmpty()) {
            EXPECT_NE(c, s);
        }
        EXPECT_EQ(StrCrypt(c, key), s);
    }
}

// Plain digests work without a certificate; only the signing calls at the end need one. The
// default output is upper-case hex, and outBase64 encodes the same bytes.
TEST(DFeSSL, DigestsAndSignatures)
{
    auto ssl = facadeOpenSSL();
    EXPECT_EQ(ssl->CALCHASH(QByteArray("abc"), dgstSHA1), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_EQ(ssl->CALCHASH(QByteArray("abc"), dgstSHA1, outBase64), QStringLiteral("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
    EXPECT_EQ(ssl->CALCHASH(QByteArray("abc"), dgstSHA256).left(16), QStringLiteral("BA7816BF8F01CFEA"));
    EXPECT_EQ(ssl->CALCHASH(QByteArray("abc"), dgstMD5), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // A null stream and empty input are told apart by their messages. Empty input is refused
    // although a digest of zero bytes is defined.
    EXPECT_EQ(messageOf([&] { ssl->CALCHASH(static_cast<QIODevice *>(nullptr), dgstSHA1); }),
              QStringLiteral("Stream inválido"));
    EXPECT_EQ(messageOf([&] { ssl->CALCHASH(QByteArray(), dgstSHA1); }), QStringLiteral("Stream vazio"));
    EXPECT_EQ(messageOf([&] { ssl->VALIDARHASH(QByteArray("abc"), dgstSHA1, QByteArray()); }),
              QStringLiteral("Hash vazio"));
    // The caller does not say how the expected digest is encoded: hex and Base64 of the same 20
    // bytes are both accepted. A mismatch returns false, while an empty expected value throws.
    EXPECT_TRUE(ssl->VALIDARHASH(QByteArray("abc"), dgstSHA1, "A9993E364706816ABA3E25717850C26C9CD0D89D"));
    EXPECT_TRUE(ssl->VALIDARHASH(QByteArray("abc"), dgstSHA1, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
    EXPECT_FALSE(ssl->VALIDARHASH(QByteArray("abd"), dgstSHA1, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));

    QByteArray data("conteudo a assinar");
    // The buffer works on data itself, which must outlive it. It is handed over unopened and used
    // for two calls, so the second must read from the start again after the first has consumed it.
    QBuffer stream(&data);
    ssl->SETSENHA(TestCertPassword());
    ssl->SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
    ssl->CARREGARCERTIFICADO();
    // The last argument asks for a signature with the loaded certificate's key instead of a bare
    // digest. The result therefore has the size of the key, 2048 / 8 = 256 bytes, and not the 20
    // bytes of SHA-1.
    const QString sig = ssl->CALCHASH(&stream, dgstSHA1, outBase64, true);
    EXPECT_EQ(QByteArray::fromBase64(sig.toLatin1()).size(), 256); // RSA 2048
    EXPECT_TRUE(ssl->VALIDARHASH(&stream, dgstSHA1, sig.toLatin1(), true));
    EXPECT_FALSE(ssl->VALIDARHASH(QByteArray("outro conteudo"), dgstSHA1, sig.toLatin1(), true));
}

// A subject line with the name and document number expected from it; an empty expectation means
// that nothing usable was found.
struct SubjectCase {
    const char *subject;
    const char *razao;
    const char *cnpj;
};

class SubjectNames : public ::testing::TestWithParam<SubjectCase> {};

// The CN is split at the colon: "FULANO DE TAL:12345678909" gives the name before it and the
// number after it.
TEST_P(SubjectNames, CompanyAndCNPJ)
{
    TDadosCertificado d;
    d.SetSubjectName(QString::fromUtf8(GetParam().subject));
    EXPECT_EQ(d.RazaoSocial(), QString::fromUtf8(GetParam().razao));
    EXPECT_EQ(d.CNPJ(), QString::fromUtf8(GetParam().cnpj));
}

// CNPJ() also returns an 11-digit CPF. A number with wrong check digits, 11222333000182 instead of
// ...81, is dropped while the name is kept. The last row has no comma after the CN, so the name
// must also end at the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Certificados, SubjectNames,
    ::testing::Values(SubjectCase{"CN=EMPRESA TESTE LTDA:11222333000181, OU=AR, O=ICP-Brasil, C=BR",
                                  "EMPRESA TESTE LTDA", "11222333000181"},
                      SubjectCase{"CN=FULANO DE TAL:12345678909, OU=PF A1", "FULANO DE TAL", "12345678909"},
                      SubjectCase{"CN=EMPRESA SEM DOC, OU=AR, C=BR", "EMPRESA SEM DOC", ""},
                      SubjectCase{"CN=EMPRESA ERRADA:11222333000182, C=BR", "EMPRESA ERRADA", ""},
                      SubjectCase{"OU=AR, C=BR", "", ""},
                      SubjectCase{"CN=SO NOME", "SO NOME", ""}));

// The authority is the issuer's CN cut before the RFB mark, with the blanks left in front of it
// trimmed as well. Without the mark the whole CN is used.
TEST(DadosCertificado, AuthorityFromIssuerAndClear)
{
    TDadosCertificado d;
    d.SetIssuerName(QStringLiteral("CN=AC CERTIFICADORA  RFB G5, OU=Secretaria, O=ICP-Brasil, C=BR"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC CERTIFICADORA"));
    d.SetIssuerName(QStringLiteral("CN=AC SEM MARCA, O=ICP-Brasil"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC SEM MARCA"));
    // Fills both parsed values and the plain NumeroSerie field, so that Clear has to reset the two
    // kinds.
    d.SetSubjectName(QStringLiteral("CN=X:11222333000181"));
    d.NumeroSerie = QStringLiteral("01");
    d.Clear();
    EXPECT_TRUE(d.CNPJ().isEmpty());
    EXPECT_TRUE(d.Certificadora().isEmpty());
    EXPECT_TRUE(d.SubjectName().isEmpty());
    EXPECT_TRUE(d.NumeroSerie.isEmpty());
}

// No load is requested, so the check has to fetch the certificate itself. Punctuation in the
// document's CNPJ is ignored, and an invalid number gets another message than a valid one that
// differs.
TEST(DFeSSL, IssuerCNPJAgainstCertificate)
{
    auto ssl = facadeOpenSSL();
    ssl->SETSENHA(TestCertPassword());
    ssl->SETDADOSPFX(TestCertBytes(QStringLiteral("empresa.pfx")));
    EXPECT_NO_THROW(ssl->VALIDARCNPJCERTIFICADO(QStringLiteral("11.222.333/0001-81")));
    EXPECT_NO_THROW(ssl->VALIDARCNPJCERTIFICADO(QStringLiteral("12345678909"))); // a CPF: not compared
    EXPECT_EQ(messageOf([&] { ssl->VALIDARCNPJCERTIFICADO(QStringLiteral("11444777000161")); }),
              QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
    EXPECT_TRUE(messageOf([&] { ssl->VALIDARCNPJCERTIFICADO(QStringLiteral("11222333000182")); })
                    .startsWith(QStringLiteral("Erro CNPJ Documento: ")));
}

// Loads the certificate without a password or private key. Empty text gives false instead of an
// exception.
TEST(DFeSSL, PublicCertificateOnly)
{
    auto ssl = facadeOpenSSL();
    EXPECT_FALSE(ssl->CARREGARCERTIFICADOPUBLICO(QString()));
    QFile f(TestCert(QStringLiteral("empresa.crt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString pem = QString::fromLatin1(f.readAll());
    pem.remove(QStringLiteral("-----BEGIN CERTIFICATE-----")).remove(QStringLiteral("-----END CERTIFICATE-----"));
    // The loader is given bare Base64: simplified() turns the line breaks into single blanks,
    // which are then removed.
    EXPECT_TRUE(ssl->CARREGARCERTIFICADOPUBLICO(pem.simplified().remove(QLatin1Char(' '))));
    EXPECT_EQ(ssl->GETDADOSCERTIFICADO().CNPJ(), QStringLiteral("11222333000181"));
}

// Points the data folder at a temporary directory, so the test does not touch the user's own
// store. The variable belongs to the whole process, hence the saved value that is put back at the
// end.
TEST(DFeSSL, StoreFolderBySerial)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SETSSLCRYPTLIB(cryWinCrypt);
    // The cast holds only because cryWinCrypt was chosen just before, which makes TDFeWinCrypt the
    // active class.
    const QString pasta = static_cast<TDFeWinCrypt *>(ssl->SSLCryptClass())->PastaStore();
    EXPECT_EQ(pasta, home.path() + QStringLiteral("/QuenzaPDV/certificados/My"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const char *n : {"empresa.pfx", "outra.pfx"})
        ASSERT_TRUE(QFile::copy(TestCert(QString::fromLatin1(n)), pasta + QLatin1Char('/') + QString::fromLatin1(n)));

    ssl->SETSENHA(TestCertPassword());
    ssl->LERCERTIFICADOSSTORE();
    ASSERT_EQ(ssl->GETLISTACERTIFICADOS().Count(), 2);
    QString serieOutra;
    // The order of the list is not assumed: the second company is looked up by its CNPJ, and its
    // serial is taken from the list rather than written into the test.
    for (int i = 0; i < 2; ++i)
        if (ssl->GETLISTACERTIFICADOS().GETOBJECT(i)->CNPJ() == QStringLiteral("11444777000161"))
            serieOutra = ssl->GETLISTACERTIFICADOS().GETOBJECT(i)->NumeroSerie;
    ASSERT_FALSE(serieOutra.isEmpty());

    // Lower case and outer blanks check that a typed serial is normalised before the store is
    // searched.
    ssl->SETNUMEROSERIE(QStringLiteral(" ") + serieOutra.toLower() + QStringLiteral(" "));
    EXPECT_EQ(ssl->GETCERTRAZAOSOCIAL(), QStringLiteral("OUTRA EMPRESA"));
    EXPECT_EQ(ssl->NumeroSerie(), serieOutra); // loading from the store keeps the serial as the source

    ssl->SETNUMEROSERIE(QStringLiteral("0102030405"));
    EXPECT_EQ(messageOf([&] { ssl->CARREGARCERTIFICADO(); }),
              QStringLiteral("Certificado com número de série 0102030405 não encontrado"));
    // qgetenv gives a null array for a variable that was not set. That case has to unset it again,
    // since writing the value back would leave it defined but empty.
    if (oldHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldHome);
}
