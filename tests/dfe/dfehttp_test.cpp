// HTTPS posts with the company certificate against the local fake tax authority.
#include "dfe/ssl/dfessl.h"
#include "nfe/comum/eqzdfeexception.h"
#include "support/exceptionmessage.h"
#include "support/testcerts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Exercises the HTTPS transport of the SSL facade against a local fake server that describes each
// request in an XML echo. The tests set up a facade, post with ENVIAR, and read single echo
// elements to check headers, body, client certificate and connection. Failures are judged by the
// text of the exception together with the HTTP and internal codes left in the facade. The last
// group fetches the company certificate from an address and checks when a cached copy may take the
// place of the download.
const QString kAction = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");

// Returns the content of the first element with that name. The inverted greediness makes the star
// stop at the first closing tag; otherwise a repeated element would swallow all the text in
// between. An element that is missing and one that is empty both give an empty string.
QString field(const QByteArray &echo, const char *name)
{
    const QString n = QString::fromLatin1(name);
    const QRegularExpression re(QStringLiteral("<%1>(.*)</%1>").arg(n), QRegularExpression::InvertedGreedinessOption);
    return re.match(QString::fromUtf8(echo)).captured(1);
}

// Common set-up for the facades that post with the company certificate, including those made
// inside threads. The timeout of 4000 ms keeps a failing test short.
void configure(TDFeSSL &ssl)
{
    ssl.SETSSLCRYPTLIB(cryOpenSSL);
    ssl.SETSSLHTTPLIB(httpOpenSSL);
    ssl.SETSENHA(TestCertPassword());
    ssl.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
    ssl.ArquivoCA = TestCert(QStringLiteral("ca.crt"));
    ssl.TimeOut = 4000;
}

// The server is declared before the facade, so it is destroyed after it and is still there while
// the facade closes down.
class Http : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok()) << server.errors().toStdString();
        configure(ssl);
    }
    FakeSefaz server;
    TDFeSSL ssl;
};

} // namespace

TEST_F(Http, PostCarriesHeadersBodyAndClientCertificate)
{
    // The accented letter makes the body check meaningful: the text must arrive as UTF-8, where
    // the character count and the byte count differ.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><consStatServ>São Paulo</consStatServ>");
    const QByteArray echo = ssl.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction, QString(),
                                       QStringLiteral("Bearer abc"));
    EXPECT_EQ(ssl.GETHTTPRESULTCODE(), 200);
    EXPECT_EQ(ssl.GETINTERNALERRORCODE(), 0);
    EXPECT_EQ(field(echo, "method"), QStringLiteral("POST"));
    // This is the default type, used because the call passes an empty one; the second call below
    // overrides it.
    EXPECT_EQ(field(echo, "contentType"), QStringLiteral("application/soap+xml; charset=utf-8"));
    // The action is sent between double quotes, which are part of the expected value.
    EXPECT_EQ(field(echo, "soapAction"), QLatin1Char('"') + kAction + QLatin1Char('"'));
    EXPECT_EQ(field(echo, "authorization"), QStringLiteral("Bearer abc"));
    // libcurl can add an Expect header to larger posts on its own, and the client would then wait
    // for an interim answer before sending the body. None may reach the server.
    EXPECT_EQ(field(echo, "expect"), QString());
    EXPECT_TRUE(field(echo, "client").contains(QStringLiteral("commonName=EMPRESA TESTE:11222333000181")));
    EXPECT_TRUE(field(echo, "tls") == QStringLiteral("TLSv1.3") || field(echo, "tls") == QStringLiteral("TLSv1.2"));
    EXPECT_EQ(QByteArray::fromBase64(field(echo, "body").toLatin1()), xml.toUtf8());
    EXPECT_TRUE(ssl.GETCERTIFICADOLIDO()); // loaded for the post

    // Own content type, no action, no authorization; an empty text is a GET.
    QString empty;
    // The method follows from the text alone: with nothing to send, the same function makes a GET.
    const QByteArray get = ssl.ENVIAR(empty, server.url(QStringLiteral("/echo")), QString(), QStringLiteral("text/xml"));
    EXPECT_EQ(field(get, "method"), QStringLiteral("GET"));
    EXPECT_EQ(field(get, "soapAction"), QString());
    EXPECT_EQ(field(get, "authorization"), QString());
    EXPECT_EQ(field(get, "contentType"), QStringLiteral("text/xml"));
}

// Posts to one host ride one connection; a connection the server dropped is replaced without
// the caller noticing; another certificate never rides on a connection opened with the first.
TEST_F(Http, ConnectionIsKeptPerHostAndCertificate)
{
    QString xml = QStringLiteral("<a/>");
    const QString echo = server.url(QStringLiteral("/echo"));
    // The echo names the connection a request came in on, so equal results mean that the
    // connection was reused.
    auto conexao = [&](TDFeSSL &s, const QString &url) { return field(s.ENVIAR(xml, url, kAction), "connection"); };
    const QString primeira = conexao(ssl, echo);
    // Guards the comparisons below: if the echo gave no name, two empty strings would be equal and
    // reuse would seem proven.
    ASSERT_FALSE(primeira.isEmpty());
    EXPECT_EQ(conexao(ssl, echo), primeira);
    // Still travels on the first connection, which the server closes after answering. The next
    // post must therefore arrive on a new one, without an error reaching the caller.
    EXPECT_EQ(conexao(ssl, server.url(QStringLiteral("/echo-fechar"))), primeira);
    const QString nova = conexao(ssl, echo);
    EXPECT_NE(nova, primeira);
    EXPECT_EQ(conexao(ssl, echo), nova);
    // An answer with an error status still leaves a usable connection.
    EXPECT_TRUE(messageOf([&] { ssl.ENVIAR(xml, server.url(QStringLiteral("/status/500")), kAction); })
                    .startsWith(QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\n")));
    EXPECT_EQ(conexao(ssl, echo), nova);

    // A second facade posting to the same host with another certificate. The kept connection was
    // authenticated with the first one, so sharing it would send this post under the wrong
    // identity.
    TDFeSSL outra;
    configure(outra);
    outra.SETARQUIVOPFX(TestCert(QStringLiteral("outra.pfx")));
    const QByteArray resposta = outra.ENVIAR(xml, echo, kAction);
    EXPECT_TRUE(field(resposta, "client").contains(QStringLiteral("OUTRA EMPRESA"))) << resposta.toStdString();
    EXPECT_NE(field(resposta, "connection"), nova);
    // The first facade must still be seen with its own certificate after the other one has posted.
    EXPECT_TRUE(field(ssl.ENVIAR(xml, echo, kAction), "client").contains(QStringLiteral("EMPRESA TESTE")));

    // Without the certificate the call opens its own connection, which the server refuses.
    ssl.UseCertificateHTTP = false;
    EXPECT_TRUE(messageOf([&] { ssl.ENVIAR(xml, echo, kAction); }).startsWith(QStringLiteral("Erro Interno: ")));
}

// Facades on several threads post at once: every answer arrives, and no more connections are
// opened than calls ever ran at the same time.
TEST_F(Http, ConcurrentPostsShareTheKeptConnectionsSafely)
{
    constexpr int kThreads = 4;
    constexpr int kPosts = 5;
    // Both vectors get their full size before the threads start, and each thread writes to its own
    // slot, so no lock is needed and no element moves.
    std::vector<QStringList> conexoes(kThreads);
    std::vector<QString> erros(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Each thread has its own facade; what they share is the kept connections underneath.
            TDFeSSL s;
            configure(s);
            for (int n = 0; n < kPosts; ++n) {
                QString xml = QStringLiteral("<a>%1</a>").arg(n);
                // An exception that leaves a std::thread ends the process, so failures are
                // collected as text and checked after the join.
                try {
                    const QByteArray r = s.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction);
                    // The body carries the post's number, so an answer meant for a differently
                    // numbered post would show up here.
                    if (QByteArray::fromBase64(field(r, "body").toLatin1()) != xml.toUtf8())
                        erros[i] += QStringLiteral("corpo trocado; ");
                    conexoes[i] << field(r, "connection");
                } catch (const std::exception &e) {
                    erros[i] += QString::fromUtf8(e.what()) + QStringLiteral("; ");
                }
            }
        });
    // Join first: the results may be read without a lock only when no thread is writing any more.
    for (auto &t : threads)
        t.join();
    QSet<QString> distintas;
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(erros[i], QString());
        EXPECT_EQ(conexoes[i].size(), kPosts);
        for (const QString &c : conexoes[i])
            distintas.insert(c);
    }
    // Four threads make 20 posts with at most four running at once, so at most four connections
    // may appear.
    EXPECT_LE(distintas.size(), kThreads);
}

// One status code and the outcome expected: checkResult is handed to ENVIAR, and accepted says
// whether the body is returned instead of an exception being raised.
struct StatusCase {
    int status;
    bool checkResult;
    bool accepted;
};

class HttpStatus : public Http, public ::testing::WithParamInterface<StatusCase> {};

// With the check on, 200 to 202 return the body and other codes raise. With it off, 203 and 500
// return their body too, and the caller has to look at the result code.
TEST_P(HttpStatus, AcceptedOnlyFrom200To202)
{
    const StatusCase c = GetParam();
    QString xml = QStringLiteral("<a/>");
    const QString url = server.url(QStringLiteral("/status/%1").arg(c.status));
    const QString expectedBody = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Body><soap:Fault><erro>%1</erro></soap:Fault></soap:Body></soap:Envelope>").arg(c.status);
    if (c.accepted) {
        EXPECT_EQ(QString::fromUtf8(ssl.ENVIAR(xml, url, kAction, {}, {}, c.checkResult)), expectedBody);
    } else {
        // The answer's body is appended after the placeholders are filled, so the caller can still
        // find the server's fault text in the exception.
        EXPECT_EQ(messageOf([&] { ssl.ENVIAR(xml, url, kAction, {}, {}, c.checkResult); }),
                  QStringLiteral("Erro Interno: 0\r\nErro HTTP: %1\r\nURL: %2\r\n\r\n").arg(c.status).arg(url) + expectedBody);
    }
    // The code is available in both outcomes, also after an exception.
    EXPECT_EQ(ssl.GETHTTPRESULTCODE(), c.status);
}

// 202 and 203 sit on either side of the limit; 203 and 500 run with the check on and off to show
// that the flag alone changes the outcome.
INSTANTIATE_TEST_SUITE_P(Codigos, HttpStatus,
                         ::testing::Values(StatusCase{200, true, true}, StatusCase{201, true, true},
                                           StatusCase{202, true, true}, StatusCase{203, true, false},
                                           StatusCase{203, false, true}, StatusCase{500, true, false},
                                           StatusCase{500, false, true}, StatusCase{404, true, false}));

TEST_F(Http, GarbageIsReturnedAsReceived)
{
    QString xml = QStringLiteral("<a/>");
    // An array and not a pointer, so that sizeof gives the length including the leading zero byte;
    // the 1 subtracted is the terminator.
    static const char garbage[] = "\x00\xff@@ isto nao e XML <<<";
    EXPECT_EQ(ssl.ENVIAR(xml, server.url(QStringLiteral("/garbage")), kAction),
              QByteArray(garbage, sizeof garbage - 1));
}

TEST_F(Http, SilentServerTimesOutWithinTheBoundAndTheFacadeStaysUsable)
{
    ssl.TimeOut = 1500;
    QString xml = QStringLiteral("<a/>");
    const QString url = server.url(QStringLiteral("/hang"));
    QElapsedTimer t;
    t.start();
    const QString msg = messageOf([&] { ssl.ENVIAR(xml, url, kAction); });
    const qint64 elapsed = t.elapsed();
    // Error 28 with HTTP status 0 means that the wait ran out before any answer; the text names
    // the address and says so.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 28\r\nErro HTTP: 0\r\nURL: ") + url + QStringLiteral("\r\nTempo de espera esgotado")))
        << msg.toStdString();
    // The lower bound is 100 ms under the timeout to allow for timer tolerance; the upper one,
    // 4000 ms, leaves room for a slow machine.
    EXPECT_GE(elapsed, 1400);
    EXPECT_LT(elapsed, 1500 + 2500);
    // The same facade must be able to post again after a timeout.
    EXPECT_FALSE(ssl.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction).isEmpty());
}

TEST_F(Http, ClientWithoutCertificateIsRefused)
{
    ssl.UseCertificateHTTP = false;
    QString xml = QStringLiteral("<a/>");
    const QString msg = messageOf([&] { ssl.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: "))) << msg.toStdString();
    // The refusal happens at connection level, so the internal code is set while the HTTP status
    // stays 0.
    EXPECT_NE(ssl.GETINTERNALERRORCODE(), 0);
    EXPECT_EQ(ssl.GETHTTPRESULTCODE(), 0);
    // With the switch off, the configured certificate is not even loaded.
    EXPECT_FALSE(ssl.GETCERTIFICADOLIDO());
}

TEST(HttpTrust, ServerOfAnUnknownAuthorityIsRefused)
{
    // This server shows a certificate from an authority outside the configured bundle, while the
    // client's own set-up is complete, so the server's identity is the one thing wrong.
    FakeSefaz unknown(FakeSefaz::ClientCert::Required, FakeSefaz::ServerCert::UnknownCA);
    ASSERT_TRUE(unknown.ok());
    TDFeSSL ssl;
    configure(ssl);
    QString xml = QStringLiteral("<a/>");
    const QString msg = messageOf([&] { ssl.ENVIAR(xml, unknown.url(QStringLiteral("/echo")), kAction); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 60\r\n"))) << msg.toStdString();

    // The test authority itself is trusted only through the configured bundle.
    FakeSefaz known;
    ASSERT_TRUE(known.ok());
    ssl.ArquivoCA.clear();
    EXPECT_TRUE(messageOf([&] { ssl.ENVIAR(xml, known.url(QStringLiteral("/echo")), kAction); })
                    .startsWith(QStringLiteral("Erro Interno: 60\r\n")));
    // A bundle that does not exist must make the call fail and be named in the error, not be
    // quietly replaced by other roots.
    ssl.ArquivoCA = QStringLiteral("/nao/existe-ca.pem");
    EXPECT_TRUE(messageOf([&] { ssl.ENVIAR(xml, known.url(QStringLiteral("/echo")), kAction); })
                    .contains(QStringLiteral("/nao/existe-ca.pem")));
    // Plain HTTP is not spoken at all.
    EXPECT_TRUE(messageOf([&] { ssl.ENVIAR(xml, QStringLiteral("http://127.0.0.1:%1/echo").arg(known.port()), kAction); })
                    .startsWith(QStringLiteral("Erro Interno: 1\r\n")));
}

TEST_F(Http, ProxyIsUsedWhenSet)
{
    ssl.ProxyHost = QStringLiteral("127.0.0.1");
    ssl.ProxyPort = QStringLiteral("1"); // nothing listens there
    ssl.ProxyUser = QStringLiteral("usuario");
    ssl.ProxyPass = QStringLiteral("segredo-do-proxy");
    QString xml = QStringLiteral("<a/>");
    const QString msg = messageOf([&] { ssl.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction); });
    // The target server is running and reachable, so failing to connect proves that the call went
    // to the proxy address.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro Interno: 7\r\n"))) << msg.toStdString();
    // Error texts tend to end up in logs, so the proxy password must not appear in them.
    EXPECT_FALSE(msg.contains(QStringLiteral("segredo-do-proxy")));
}

TEST_F(Http, AnOptionTheTransportRefusesStopsTheCallBeforeSending)
{
    // libcurl refuses a port above 65535: the call raises instead of going out without the proxy.
    ssl.ProxyHost = QStringLiteral("127.0.0.1");
    ssl.ProxyPort = QStringLiteral("70000");
    QString xml = QStringLiteral("<a/>");
    const QString msg = messageOf([&] { ssl.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction); });
    EXPECT_TRUE(msg.contains(QStringLiteral("Falha ao configurar a conexão HTTP (PROXYPORT)"))) << msg.toStdString();
    // Status 0 shows that no request was answered: the call stopped while its options were still
    // being set.
    EXPECT_EQ(ssl.GETHTTPRESULTCODE(), 0);
}

TEST_F(Http, SendThreadBoundsTheWait)
{
    ssl.TimeOutPorThread = true;
    QString xml = QStringLiteral("<a/>");
    // Sending on a separate thread must give the normal result when the answer arrives in time.
    EXPECT_FALSE(ssl.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction).isEmpty());
    EXPECT_TRUE(messageOf([&] { ssl.ENVIAR(xml, server.url(QStringLiteral("/status/500")), kAction); })
                    .startsWith(QStringLiteral("Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 500\r\n")));
    // 999 ms gives a deadline of 0 s: already past at the first look.
    ssl.TimeOut = 999;
    QElapsedTimer t;
    t.start();
    // Here the waiting side gives up by itself, so the message is its own and lacks the prefix of
    // errors raised inside the thread.
    EXPECT_EQ(messageOf([&] { ssl.ENVIAR(xml, server.url(QStringLiteral("/hang")), kAction); }),
              QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    EXPECT_LT(t.elapsed(), 1000);
    // The abandoned post keeps the lock until it ends; the next post waits for it and then runs.
    ssl.TimeOutPorThread = false;
    ssl.TimeOut = 4000;
    EXPECT_FALSE(ssl.ENVIAR(xml, server.url(QStringLiteral("/echo")), kAction).isEmpty());
}

// Serves a PFX from one directory and caches it in another, so a test can tell a downloaded
// certificate from the local copy. Tests choose what is served and how old the copy is, then call
// load.
class CertificateDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(work.isValid());
        // No client certificate is asked for, since the client is only now fetching the one it
        // would use. The server is created here because it needs the path of the directory it
        // serves.
        server = std::make_unique<FakeSefaz>(FakeSefaz::ClientCert::None, FakeSefaz::ServerCert::TestCA, files.path());
        ASSERT_TRUE(server->ok());
        ssl.SETSSLCRYPTLIB(cryOpenSSL);
        ssl.SETSSLHTTPLIB(httpOpenSSL);
        ssl.SETSENHA(TestCertPassword());
        ssl.ArquivoCA = TestCert(QStringLiteral("ca.crt"));
        serve(QStringLiteral("empresa.pfx"));
        cache = work.filePath(QStringLiteral("copia.pfx"));
    }
    // QFile::copy does not overwrite, so the old file is removed first. The address stays the same
    // whichever certificate is served.
    void serve(const QString &name)
    {
        QFile::remove(files.filePath(QStringLiteral("cert.pfx")));
        ASSERT_TRUE(QFile::copy(TestCert(name), files.filePath(QStringLiteral("cert.pfx"))));
    }
    // Places a cached copy and moves its modification time back, because the age of the file is
    // part of the cache rule. The file must be open for setFileTime to work.
    void cacheOf(const QString &name, int daysOld)
    {
        QFile::remove(cache);
        ASSERT_TRUE(QFile::copy(TestCert(name), cache));
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFileDevice::FileModificationTime));
    }
    // Sets the address and the cache file before loading; the certificate is then taken from one
    // or the other according to the cache rule.
    void load()
    {
        ssl.SETURLPFX(server->url(QStringLiteral("/file/cert.pfx")));
        ssl.SETARQUIVOPFX(cache);
        ssl.CARREGARCERTIFICADO();
    }
    // Reads the serial number with a separate facade, straight from the file's bytes, so the
    // expected value depends on neither the download nor the cache.
    QString serialOf(const QString &name)
    {
        TDFeSSL other;
        other.SETSSLCRYPTLIB(cryOpenSSL);
        other.SETSENHA(TestCertPassword());
        other.SETDADOSPFX(TestCertBytes(name));
        return other.GETCERTNUMEROSERIE();
    }

    QTemporaryDir files, work;
    std::unique_ptr<FakeSefaz> server;
    TDFeSSL ssl;
    QString cache;
};

TEST_F(CertificateDownload, FetchedWithoutCacheAndKeptPrivately)
{
    load();
    EXPECT_EQ(ssl.GETCERTNUMEROSERIE(), serialOf(QStringLiteral("empresa.pfx")));
    EXPECT_TRUE(ssl.UseCertificateHTTP); // restored after the download
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), TestCertBytes(QStringLiteral("empresa.pfx")));
    // The cached file holds a private key, so group and other users must have neither read nor
    // write permission.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFileInfo(cache).permissions() & others, QFileDevice::Permissions());
}

// The certificate in the cache, the age of the copy in days, and whether a new download is
// expected.
struct CacheCase {
    const char *cached;
    int daysOld;
    bool fetched;
};

class CacheRule : public CertificateDownload, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(CacheRule, CopyUsedWhileFarFromExpiryOrWrittenToday)
{
    const CacheCase c = GetParam();
    cacheOf(QString::fromLatin1(c.cached), c.daysOld);
    load();
    // The server offers empresa.pfx throughout, so the serial number reveals which source was
    // used.
    const QString expected = c.fetched ? QStringLiteral("empresa.pfx") : QString::fromLatin1(c.cached);
    EXPECT_EQ(ssl.GETCERTNUMEROSERIE(), serialOf(expected));
    // The file is dated today in two cases: the download has just rewritten it, or the copy was
    // already made today. An older copy that is used must keep its date.
    EXPECT_EQ(QFileInfo(cache).lastModified().date() == QDate::currentDate(), c.fetched || c.daysOld == 0);
}

// The second and third rows hold the same certificate: with a copy from yesterday it is fetched
// again, but with one written today the copy is used. The first row shows a copy from yesterday
// that is still good enough, the last an expired one that is replaced.
INSTANTIATE_TEST_SUITE_P(Certificados, CacheRule,
                         ::testing::Values(CacheCase{"empresa16.pfx", 1, false}, CacheCase{"empresa15.pfx", 1, true},
                                           CacheCase{"empresa15.pfx", 0, false}, CacheCase{"expirada.pfx", 3, true}));

TEST_F(CertificateDownload, RefusedDownloads)
{
    // This copy is due for renewal, as the cache rule above shows, so a download takes place; it
    // also gives the current CNPJ that the new certificate is compared with.
    cacheOf(QStringLiteral("empresa15.pfx"), 1);
    serve(QStringLiteral("outra.pfx"));
    const QString url = server->url(QStringLiteral("/file/cert.pfx"));
    EXPECT_EQ(messageOf([&] { load(); }),
              QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));

    // Without a cached copy the download cannot be avoided, so the failure of the address itself
    // is what surfaces.
    QFile::remove(cache);
    ssl.SETURLPFX(server->url(QStringLiteral("/file/nada.pfx")));
    ssl.SETARQUIVOPFX(cache);
    EXPECT_EQ(messageOf([&] { ssl.CARREGARCERTIFICADO(); }),
              QStringLiteral("Http erro 404, baixando Certificado de %1").arg(server->url(QStringLiteral("/file/nada.pfx"))));

    // The same server addressed by plain HTTP: the refusal is reported as an invalid certificate
    // from that address.
    const QString plain = QStringLiteral("http://127.0.0.1:%1/file/cert.pfx").arg(server->port());
    ssl.SETURLPFX(plain);
    EXPECT_EQ(messageOf([&] { ssl.CARREGARCERTIFICADO(); }), QStringLiteral("Certificado obtido de %1 é inválido").arg(plain));

    // Here the download works, but the content is a bare certificate under the PFX name, so it is
    // turned down when it is opened.
    serve(QStringLiteral("ca.crt"));
    ssl.SETURLPFX(url);
    EXPECT_EQ(messageOf([&] { ssl.CARREGARCERTIFICADO(); }), QStringLiteral("Certificado obtido de %1 é inválido").arg(url));
}
