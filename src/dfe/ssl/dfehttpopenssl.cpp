/*
 * Sends one HTTPS request per Execute call through libcurl and returns the body, headers and
 * status in the object's fields. Settings and certificate references are copied into m_config,
 * either at each call or once through FixarConfiguracao. A Transferencia on the stack links
 * libcurl's callbacks to that call, for data, headers, cancelling, idle time and TLS setup.
 * Handles come from a process-wide pool keyed by everything that shapes the connection, and go
 * back only after a complete exchange. Failures set the error fields and throw.
 */
#include "dfe/ssl/dfehttpopenssl.h"

#include "dfe/ssl/dfeopenssl.h"
#include "nfe/comum/eqzdfeexception.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace {

using Relogio = std::chrono::steady_clock;

// State of one call, shared with the libcurl callbacks through their user pointer. The pointers
// are borrowed from the HTTP object and its configuration, so both must stay in place until the
// transfer ends.
struct Transferencia {
    TDFeHttpOpenSSL *http = nullptr;
    QByteArray *corpo = nullptr;
    THttpHeaders *cabecalhos = nullptr;
    const std::atomic<bool> *abortar = nullptr;
    // Client certificate and trust, applied to the TLS context before the handshake.
    X509 *cert = nullptr;
    EVP_PKEY *chave = nullptr;
    STACK_OF(X509) *cadeia = nullptr;
    QByteArray arquivoCA;
    bool caFalhou = false;
    bool cadeiaFalhou = false;
    // Idle bound: no byte moved for this long ends the call.
    long tempoLimiteMs = 5000;
    // Byte totals start at 0, so -1 makes the first progress call count as activity and restart
    // the idle clock.
    curl_off_t ultimoTotal = -1;
    Relogio::time_point ultimaAtividade = Relogio::now();
    bool esgotado = false;
};

size_t escrever(char *ptr, size_t size, size_t nmemb, void *userdata)
{
    auto *t = static_cast<Transferencia *>(userdata);
    t->corpo->append(ptr, qsizetype(size * nmemb));
    // libcurl takes any other count as a write error and ends the transfer.
    return size * nmemb;
}

size_t cabecalho(char *ptr, size_t size, size_t nmemb, void *userdata)
{
    auto *t = static_cast<Transferencia *>(userdata);
    const QByteArray linha = QByteArray(ptr, qsizetype(size * nmemb)).trimmed();
    if (linha.startsWith("HTTP/"))
        t->cabecalhos->clear(); // a new response (after 100 Continue or a proxy CONNECT)
    // The status line and the blank line that ends the headers have no colon and are skipped. The
    // first colon splits, so a value may contain more of them.
    const qsizetype dp = linha.indexOf(':');
    if (dp > 0)
        t->cabecalhos->append({linha.left(dp).trimmed(), linha.mid(dp + 1).trimmed()});
    return size * nmemb;
}

// libcurl calls this regularly, also while nothing moves; a result other than 0 ends the transfer.
// That makes it the place for both cancelling and the idle limit.
int progresso(void *userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    Q_UNUSED(dltotal);
    Q_UNUSED(ultotal);
    auto *t = static_cast<Transferencia *>(userdata);
    if (t->abortar->load())
        return 1;
    const curl_off_t total = dlnow + ulnow;
    const auto agora = Relogio::now();
    // Traffic in either direction restarts the clock. With a limit of 5000 ms, a long answer that
    // delivers something every 4 seconds is never cut off.
    if (total != t->ultimoTotal) {
        t->ultimoTotal = total;
        t->ultimaAtividade = agora;
        return 0;
    }
    if (std::chrono::duration_cast<std::chrono::milliseconds>(agora - t->ultimaAtividade).count() > t->tempoLimiteMs) {
        // Tells Execute that the idle limit ended the call, since libcurl reports the same code
        // for a cancel.
        t->esgotado = true;
        return 1;
    }
    return 0;
}

// libcurl calls this while it prepares the TLS context of a new connection. A reused connection
// skips it, which is why chaveDaConexao must cover the certificate and the CA file.
CURLcode configurarTls(CURL *, void *sslctx, void *userdata)
{
    auto *t = static_cast<Transferencia *>(userdata);
    auto *ctx = static_cast<SSL_CTX *>(sslctx);
    if (!t->arquivoCA.isEmpty()) {
        // Adds the bundle to the context's store and does not replace what is already there.
        if (X509_STORE_load_file(SSL_CTX_get_cert_store(ctx), t->arquivoCA.constData()) != 1) {
            t->caFalhou = true;
            return CURLE_SSL_CACERT_BADFILE;
        }
    }
    if (t->cert && t->chave) {
        // The context takes its own references, so the certificate and key in m_config still have
        // to be freed by liberarConfiguracao.
        if (SSL_CTX_use_certificate(ctx, t->cert) != 1 || SSL_CTX_use_PrivateKey(ctx, t->chave) != 1)
            return CURLE_SSL_CERTPROBLEM;
        for (int i = 0; t->cadeia && i < sk_X509_num(t->cadeia); ++i) {
            // A chain the server cannot follow fails the handshake later with a vaguer error.
            if (SSL_CTX_add1_chain_cert(ctx, sk_X509_value(t->cadeia, i)) != 1) {
                // The flag lets Execute tell a refused chain from a refused certificate, as both
                // return the same libcurl code.
                t->cadeiaFalhou = true;
                return CURLE_SSL_CERTPROBLEM;
            }
        }
    }
    return CURLE_OK;
}

// Open connections kept per host and per TLS identity: each post to a tax authority would
// otherwise pay a new TCP and TLS handshake. A handle keeps its connection between calls; it is
// lent to one call at a time, so callers on several threads never share one.
class ConexoesAbertas {
public:
    static ConexoesAbertas &instancia()
    {
        // Never destroyed: handles may still be lent out while the process ends.
        static auto *c = new ConexoesAbertas;
        return *c;
    }

    // Takes the handle out of the map, so nobody else can get it while it is lent. With none idle
    // a new one is made, which may be null; the caller checks.
    CURL *tomar(const QByteArray &chave)
    {
        {
            std::lock_guard<std::mutex> trava(m_trava);
            auto it = m_livres.find(chave);
            if (it != m_livres.end()) {
                CURL *curl = it->second;
                m_livres.erase(it);
                return curl;
            }
        }
        return curl_easy_init();
    }

    void devolver(const QByteArray &chave, CURL *curl)
    {
        // Options point at the finished call's buffers; the connection and TLS session stay.
        curl_easy_reset(curl);
        {
            std::lock_guard<std::mutex> trava(m_trava);
            // At most four idle handles are kept per key. A fifth one coming back is closed, after
            // the lock is released so that closing a connection does not hold up other threads.
            if (m_livres.count(chave) < kLivresPorChave) {
                m_livres.emplace(chave, curl);
                return;
            }
        }
        curl_easy_cleanup(curl);
    }

private:
    static constexpr size_t kLivresPorChave = 4;
    std::mutex m_trava;
    // Holds idle handles only, guarded by m_trava. It is a multimap because parallel calls to one
    // host can return several handles under the same key.
    std::multimap<QByteArray, CURL *> m_livres;
};

// A connection may serve only a call that would have opened it the same way: same host, same
// client certificate, same trust and TLS floor, same proxy.
QByteArray chaveDaConexao(const QString &url, const TDFeHttpOpenSSL::Configuracao &cfg)
{
    const QUrl u(url);
    // The port is spelled out, so a URL without one and the same URL with 443 share connections.
    QByteArray chave = u.scheme().toLower().toUtf8() + "://" + u.host().toLower().toUtf8() + ':'
                       + QByteArray::number(u.port(443));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (cfg.cert && X509_digest(cfg.cert, EVP_sha256(), md, &n) == 1)
        chave += '|' + QByteArray(reinterpret_cast<const char *>(md), int(n)).toHex();
    const QFileInfo ca(cfg.arquivoCA);
    // The modification time is part of the key: after the CA file is replaced, connections
    // verified against the old one are no longer picked.
    chave += '|' + QFile::encodeName(cfg.arquivoCA) + '@'
             + QByteArray::number(ca.exists() ? ca.lastModified().toMSecsSinceEpoch() : 0);
    chave += '|' + QByteArray::number(int(cfg.sslType));
    chave += '|' + (cfg.proxyHost + QLatin1Char(':') + cfg.proxyPort + QLatin1Char(':') + cfg.proxyUser).toUtf8();
    return chave;
}

// A handle lent for one call: back to the pool after a complete exchange, closed otherwise
// (a failed, timed-out or cancelled call leaves the connection in an unknown state).
class ConexaoEmprestada {
public:
    explicit ConexaoEmprestada(QByteArray chave)
        : m_chave(std::move(chave)), m_curl(ConexoesAbertas::instancia().tomar(m_chave))
    {
    }
    ~ConexaoEmprestada()
    {
        if (!m_curl)
            return;
        if (m_devolver)
            ConexoesAbertas::instancia().devolver(m_chave, m_curl);
        else
            curl_easy_cleanup(m_curl);
    }
    // A copy would give the same handle back, or close it, twice.
    ConexaoEmprestada(const ConexaoEmprestada &) = delete;
    ConexaoEmprestada &operator=(const ConexaoEmprestada &) = delete;

    CURL *get() const { return m_curl; }
    void devolverAoFim() { m_devolver = true; }

private:
    // Must stay declared before m_curl: members are initialised in this order and the pool lookup
    // reads the key.
    QByteArray m_chave;
    CURL *m_curl;
    // False until the exchange has succeeded, so an exception on the way closes the handle.
    bool m_devolver = false;
};

// Runs once per process, however many objects are created and on whatever threads. The OpenSSL
// providers are set up before libcurl initialises.
void iniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        TDFeOpenSSL::IniciarProvedores();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

} // namespace

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSLConfigTransporte *config) : TDFeSSLHttpClass(config) { iniciarCurl(); }

TDFeHttpOpenSSL::~TDFeHttpOpenSSL() { liberarConfiguracao(); }

// The OpenSSL free functions accept null, and the reset clears the pointers, so calling this
// again, as lerConfiguracao and the destructor do, frees nothing twice.
void TDFeHttpOpenSSL::liberarConfiguracao()
{
    X509_free(m_config.cert);
    EVP_PKEY_free(m_config.chave);
    sk_X509_pop_free(m_config.cadeia, X509_free);
    m_config = Configuracao();
}

// Replaces m_config with a fresh snapshot of the owner's settings. When no OpenSSL certificate
// with its private key is loaded, the snapshot carries no client certificate and the call goes out
// without one.
void TDFeHttpOpenSSL::lerConfiguracao()
{
    liberarConfiguracao();
    const TDFeSSLConfigHttp dono = config()->configHttp();
    m_config.timeOut = dono.timeOut > 0 ? dono.timeOut : 5000;
    m_config.sslType = dono.sslType;
    m_config.arquivoCA = dono.arquivoCA;
    m_config.proxyHost = dono.proxyHost;
    m_config.proxyPort = dono.proxyPort;
    m_config.proxyUser = dono.proxyUser;
    m_config.proxyPass = dono.proxyPass;
    if (!dono.usarCertificado)
        return;
    auto *crypt = dynamic_cast<TDFeOpenSSL *>(config()->SSLCryptClass());
    if (!crypt || !crypt->Certificado() || !crypt->ChavePrivada())
        return;
    // Own references: the facade may unload its certificate while a call still runs.
    m_config.cert = crypt->Certificado();
    X509_up_ref(m_config.cert);
    m_config.chave = crypt->ChavePrivada();
    EVP_PKEY_up_ref(m_config.chave);
    // Makes a new stack with a reference to each certificate; liberarConfiguracao releases both.
    if (crypt->Cadeia())
        m_config.cadeia = X509_chain_up_ref(crypt->Cadeia());
}

// Takes the snapshot now and makes later Execute calls use it without asking the owner again.
// Changes in the settings after this point have no effect unless it is called again.
void TDFeHttpOpenSSL::FixarConfiguracao()
{
    lerConfiguracao();
    m_configFixa = true;
}

void TDFeHttpOpenSSL::ConfigConnection()
{
    TDFeSSLHttpClass::ConfigConnection();
    HeaderResp.clear();
    m_lastError.clear();
}

QString TDFeHttpOpenSSL::GetLastErrorDesc() { return m_lastError; }

// Only raises an atomic flag, so another thread may call it while Execute runs. The transfer ends
// at the next progress callback and Execute throws.
void TDFeHttpOpenSSL::Abortar() { m_abortar = true; }

// Builds the headers, borrows a handle, sets the options, runs the transfer and turns any libcurl
// failure into an exception. Returning normally means a complete HTTP answer arrived, whatever its
// status.
void TDFeHttpOpenSSL::Execute()
{
    ConfigConnection();
    if (!m_configFixa)
        lerConfiguracao();
    const Configuracao &cfg = m_config;

    Transferencia t;
    t.http = this;
    t.corpo = &DataResp;
    t.cabecalhos = &HeaderResp;
    t.abortar = &m_abortar;
    t.tempoLimiteMs = cfg.timeOut;
    t.arquivoCA = QFile::encodeName(cfg.arquivoCA);
    t.cert = cfg.cert;
    t.chave = cfg.chave;
    t.cadeia = cfg.cadeia;

    // libcurl writes its detailed message here, so the buffer must outlive the transfer and is
    // declared before the borrowed handle.
    char erroDetalhe[CURL_ERROR_SIZE] = {};
    QList<QByteArray> linhas;
    if (!MimeType.isEmpty())
        linhas << "Content-Type: " + MimeType.toUtf8();
    if (!SoapAction.isEmpty())
        linhas << "SOAPAction: \"" + SoapAction.toUtf8() + '"';
    for (const auto &h : HeaderReq)
        linhas << h.first + ": " + h.second;
    // A header name without a value makes libcurl leave that header out, so a larger POST does not
    // wait for a 100 Continue answer.
    linhas << QByteArrayLiteral("Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cab(nullptr, &curl_slist_free_all);
    for (const QByteArray &l : linhas) {
        // On failure the result is null and the old list is still valid, so cab keeps ownership
        // and frees it during the throw.
        curl_slist *nova = curl_slist_append(cab.get(), l.constData());
        if (!nova) {
            m_lastError = QStringLiteral("Falha ao montar os cabeçalhos HTTP");
            throw EQzDFeException(m_lastError);
        }
        // After the first item the append returns the same list head. Ownership is let go first,
        // since resetting directly would free the list just extended.
        cab.release();
        cab.reset(nova);
    }

    // Declared after what its options point at, so it is handed back before those go.
    ConexaoEmprestada conexao(chaveDaConexao(URL, cfg));
    CURL *curl = conexao.get();
    if (!curl) {
        m_lastError = QStringLiteral("Falha ao iniciar a conexão HTTP");
        throw EQzDFeException(m_lastError);
    }

    const QByteArray url = URL.toUtf8();
    const QByteArray metodo = Method.isEmpty() ? QByteArrayLiteral("GET") : Method.toUpper().toLatin1();
    const QByteArray proxyHost = cfg.proxyHost.trimmed().toUtf8();
    const QByteArray proxyUser = cfg.proxyUser.toUtf8();
    const QByteArray proxyPass = cfg.proxyPass.toUtf8();

    // An option libcurl refuses (https-only, verification, the client certificate hook) must
    // never be lost silently: the call stops before anything is sent.
    auto opcao = [&](CURLoption o, auto valor, const char *nome) {
        const CURLcode c = curl_easy_setopt(curl, o, valor);
        if (c != CURLE_OK) {
            InternalErrorCode = int(c);
            m_lastError = QStringLiteral("Falha ao configurar a conexão HTTP (%1): %2")
                              .arg(QString::fromLatin1(nome), QString::fromUtf8(curl_easy_strerror(c)));
            throw EQzDFeException(m_lastError);
        }
    };

    opcao(CURLOPT_URL, url.constData(), "URL");
    opcao(CURLOPT_PROTOCOLS_STR, "https", "PROTOCOLS_STR");
    // Keeps libcurl from using signals for its timeouts, which is needed when several threads make
    // calls.
    opcao(CURLOPT_NOSIGNAL, 1L, "NOSIGNAL");
    opcao(CURLOPT_ERRORBUFFER, erroDetalhe, "ERRORBUFFER");
    opcao(CURLOPT_HTTPHEADER, cab.get(), "HTTPHEADER");
    if (metodo == "POST") {
        opcao(CURLOPT_POST, 1L, "POST");
        // libcurl does not copy this buffer, so DataReq must not change until the transfer is
        // over. The explicit size lets the body hold zero bytes.
        opcao(CURLOPT_POSTFIELDS, DataReq.constData(), "POSTFIELDS");
        opcao(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(DataReq.size()), "POSTFIELDSIZE_LARGE");
    } else if (metodo != "GET") {
        // Replaces the method name only; the POSTFIELDS below still supply the body, for example
        // for a PUT.
        opcao(CURLOPT_CUSTOMREQUEST, metodo.constData(), "CUSTOMREQUEST");
        if (!DataReq.isEmpty()) {
            opcao(CURLOPT_POSTFIELDS, DataReq.constData(), "POSTFIELDS");
            opcao(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(DataReq.size()), "POSTFIELDSIZE_LARGE");
        }
    }
    opcao(CURLOPT_SSL_VERIFYPEER, 1L, "SSL_VERIFYPEER");
    opcao(CURLOPT_SSL_VERIFYHOST, 2L, "SSL_VERIFYHOST");
    // For libcurl this is the lowest version accepted, not a fixed one. Any setting other than TLS
    // 1.3 gives a floor of 1.2.
    opcao(CURLOPT_SSLVERSION, long(cfg.sslType == LT_TLSv1_3 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2),
          "SSLVERSION");
    opcao(CURLOPT_SSL_CTX_FUNCTION, &configurarTls, "SSL_CTX_FUNCTION");
    opcao(CURLOPT_SSL_CTX_DATA, static_cast<void *>(&t), "SSL_CTX_DATA");
    // Bounds only the connection phase. Afterwards progresso watches for idle time, and there is
    // no limit on the total duration.
    opcao(CURLOPT_CONNECTTIMEOUT_MS, long(t.tempoLimiteMs), "CONNECTTIMEOUT_MS");
    // The progress callback is called only when this is 0; otherwise neither cancelling nor the
    // idle limit would work.
    opcao(CURLOPT_NOPROGRESS, 0L, "NOPROGRESS");
    opcao(CURLOPT_XFERINFOFUNCTION, &progresso, "XFERINFOFUNCTION");
    opcao(CURLOPT_XFERINFODATA, static_cast<void *>(&t), "XFERINFODATA");
    opcao(CURLOPT_WRITEFUNCTION, &escrever, "WRITEFUNCTION");
    opcao(CURLOPT_WRITEDATA, static_cast<void *>(&t), "WRITEDATA");
    opcao(CURLOPT_HEADERFUNCTION, &cabecalho, "HEADERFUNCTION");
    opcao(CURLOPT_HEADERDATA, static_cast<void *>(&t), "HEADERDATA");
    if (!proxyHost.isEmpty()) {
        opcao(CURLOPT_PROXY, proxyHost.constData(), "PROXY");
        bool ok = false;
        // A blank, non-numeric or non-positive port is left unset, and libcurl then decides the
        // port.
        const long porta = cfg.proxyPort.trimmed().toLong(&ok);
        if (ok && porta > 0)
            opcao(CURLOPT_PROXYPORT, porta, "PROXYPORT");
        if (!proxyUser.isEmpty()) {
            opcao(CURLOPT_PROXYUSERNAME, proxyUser.constData(), "PROXYUSERNAME");
            opcao(CURLOPT_PROXYPASSWORD, proxyPass.constData(), "PROXYPASSWORD");
        }
    } else {
        // Only the proxy configured here is used, never one from the environment.
        opcao(CURLOPT_PROXY, "", "PROXY");
    }

    const CURLcode r = curl_easy_perform(curl);
    long codigo = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo);
    // An HTTP error status such as 500 is still a complete exchange: the handle is reused and the
    // caller judges HTTPResultCode.
    if (r == CURLE_OK)
        conexao.devolverAoFim();

    // Also set when the call fails; it is 0 if no answer arrived.
    HTTPResultCode = int(codigo);
    if (r == CURLE_OK)
        return;
    // Must be tested before the callback abort: an expired idle limit and a cancel both end with
    // CURLE_ABORTED_BY_CALLBACK, and only the flag tells them apart.
    if (t.esgotado) {
        InternalErrorCode = CURLE_OPERATION_TIMEDOUT;
        m_lastError = QStringLiteral("Tempo de espera esgotado (%1 ms) sem resposta do servidor").arg(t.tempoLimiteMs);
    } else if (r == CURLE_ABORTED_BY_CALLBACK) {
        InternalErrorCode = int(r);
        m_lastError = QStringLiteral("Envio cancelado");
    } else {
        InternalErrorCode = int(r);
        m_lastError = QString::fromUtf8(curl_easy_strerror(r));
        // The causes recorded by configurarTls come first because they name the actual trouble;
        // libcurl's own detail is the fallback.
        if (t.caFalhou)
            m_lastError += QStringLiteral(": arquivo de certificados CA inválido: ") + cfg.arquivoCA;
        else if (t.cadeiaFalhou)
            m_lastError += QStringLiteral(": cadeia do certificado digital recusada");
        else if (erroDetalhe[0])
            m_lastError += QStringLiteral(": ") + QString::fromUtf8(erroDetalhe).trimmed();
    }
    throw EQzDFeException(m_lastError);
}
