#include "dfe/ssl/dfehttpopenssl.h"

#include "dfe/ssl/dfeopenssl.h"
#include "dfe/ssl/dfessl.h"
#include "nfe/comum/eqzdfeexception.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QFile>

#include <chrono>
#include <mutex>

namespace {

using Relogio = std::chrono::steady_clock;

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
    // Idle bound: no byte moved for this long ends the call.
    long tempoLimiteMs = 5000;
    curl_off_t ultimoTotal = -1;
    Relogio::time_point ultimaAtividade = Relogio::now();
    bool esgotado = false;
};

size_t escrever(char *ptr, size_t size, size_t nmemb, void *userdata)
{
    auto *t = static_cast<Transferencia *>(userdata);
    t->corpo->append(ptr, qsizetype(size * nmemb));
    return size * nmemb;
}

size_t cabecalho(char *ptr, size_t size, size_t nmemb, void *userdata)
{
    auto *t = static_cast<Transferencia *>(userdata);
    const QByteArray linha = QByteArray(ptr, qsizetype(size * nmemb)).trimmed();
    if (linha.startsWith("HTTP/"))
        t->cabecalhos->clear(); // a new response (after 100 Continue or a proxy CONNECT)
    const qsizetype dp = linha.indexOf(':');
    if (dp > 0)
        t->cabecalhos->append({linha.left(dp).trimmed(), linha.mid(dp + 1).trimmed()});
    return size * nmemb;
}

int progresso(void *userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    Q_UNUSED(dltotal);
    Q_UNUSED(ultotal);
    auto *t = static_cast<Transferencia *>(userdata);
    if (t->abortar->load())
        return 1;
    const curl_off_t total = dlnow + ulnow;
    const auto agora = Relogio::now();
    if (total != t->ultimoTotal) {
        t->ultimoTotal = total;
        t->ultimaAtividade = agora;
        return 0;
    }
    if (std::chrono::duration_cast<std::chrono::milliseconds>(agora - t->ultimaAtividade).count() > t->tempoLimiteMs) {
        t->esgotado = true;
        return 1;
    }
    return 0;
}

CURLcode configurarTls(CURL *, void *sslctx, void *userdata)
{
    auto *t = static_cast<Transferencia *>(userdata);
    auto *ctx = static_cast<SSL_CTX *>(sslctx);
    if (!t->arquivoCA.isEmpty()) {
        if (X509_STORE_load_file(SSL_CTX_get_cert_store(ctx), t->arquivoCA.constData()) != 1) {
            t->caFalhou = true;
            return CURLE_SSL_CACERT_BADFILE;
        }
    }
    if (t->cert && t->chave) {
        if (SSL_CTX_use_certificate(ctx, t->cert) != 1 || SSL_CTX_use_PrivateKey(ctx, t->chave) != 1)
            return CURLE_SSL_CERTPROBLEM;
        for (int i = 0; t->cadeia && i < sk_X509_num(t->cadeia); ++i)
            SSL_CTX_add1_chain_cert(ctx, sk_X509_value(t->cadeia, i));
    }
    return CURLE_OK;
}

void iniciarCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        TDFeOpenSSL::IniciarProvedores();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

} // namespace

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL *dfeSSL) : TDFeSSLHttpClass(dfeSSL) { iniciarCurl(); }

TDFeHttpOpenSSL::~TDFeHttpOpenSSL() { liberarConfiguracao(); }

void TDFeHttpOpenSSL::liberarConfiguracao()
{
    X509_free(m_config.cert);
    EVP_PKEY_free(m_config.chave);
    sk_X509_pop_free(m_config.cadeia, X509_free);
    m_config = Configuracao();
}

void TDFeHttpOpenSSL::lerConfiguracao()
{
    liberarConfiguracao();
    TDFeSSL *ssl = DFeSSL();
    m_config.timeOut = ssl->TimeOut > 0 ? ssl->TimeOut : 5000;
    m_config.sslType = ssl->SSLType;
    m_config.arquivoCA = ssl->ArquivoCA;
    m_config.proxyHost = ssl->ProxyHost;
    m_config.proxyPort = ssl->ProxyPort;
    m_config.proxyUser = ssl->ProxyUser;
    m_config.proxyPass = ssl->ProxyPass;
    if (!ssl->UseCertificateHTTP)
        return;
    auto *crypt = dynamic_cast<TDFeOpenSSL *>(ssl->SSLCryptClass());
    if (!crypt || !crypt->Certificado() || !crypt->ChavePrivada())
        return;
    // Own references: the facade may unload its certificate while a call still runs.
    m_config.cert = crypt->Certificado();
    X509_up_ref(m_config.cert);
    m_config.chave = crypt->ChavePrivada();
    EVP_PKEY_up_ref(m_config.chave);
    if (crypt->Cadeia())
        m_config.cadeia = X509_chain_up_ref(crypt->Cadeia());
}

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

void TDFeHttpOpenSSL::Abortar() { m_abortar = true; }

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

    CURL *curl = curl_easy_init();
    if (!curl) {
        m_lastError = QStringLiteral("Falha ao iniciar a conexão HTTP");
        throw EQzDFeException(m_lastError);
    }
    char erroDetalhe[CURL_ERROR_SIZE] = {};
    curl_slist *cab = nullptr;
    const QByteArray url = URL.toUtf8();
    const QByteArray metodo = Method.isEmpty() ? QByteArrayLiteral("GET") : Method.toUpper().toLatin1();
    QList<QByteArray> linhas;
    if (!MimeType.isEmpty())
        linhas << "Content-Type: " + MimeType.toUtf8();
    if (!SoapAction.isEmpty())
        linhas << "SOAPAction: \"" + SoapAction.toUtf8() + '"';
    for (const auto &h : HeaderReq)
        linhas << h.first + ": " + h.second;
    linhas << QByteArrayLiteral("Expect:");
    for (const QByteArray &l : linhas)
        cab = curl_slist_append(cab, l.constData());

    const QByteArray proxyHost = cfg.proxyHost.trimmed().toUtf8();
    const QByteArray proxyUser = cfg.proxyUser.toUtf8();
    const QByteArray proxyPass = cfg.proxyPass.toUtf8();

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erroDetalhe);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cab);
    if (metodo == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, DataReq.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(DataReq.size()));
    } else if (metodo != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.constData());
        if (!DataReq.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, DataReq.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(DataReq.size()));
        }
    }
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                     cfg.sslType == LT_TLSv1_3 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &configurarTls);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &t);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(t.tempoLimiteMs));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &escrever);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &cabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    if (!proxyHost.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyHost.constData());
        bool ok = false;
        const long porta = cfg.proxyPort.trimmed().toLong(&ok);
        if (ok && porta > 0)
            curl_easy_setopt(curl, CURLOPT_PROXYPORT, porta);
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
        }
    } else {
        // Only the proxy configured here is used, never one from the environment.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }

    const CURLcode r = curl_easy_perform(curl);
    long codigo = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo);
    curl_easy_cleanup(curl);
    curl_slist_free_all(cab);

    HTTPResultCode = int(codigo);
    if (r == CURLE_OK)
        return;
    if (t.esgotado) {
        InternalErrorCode = CURLE_OPERATION_TIMEDOUT;
        m_lastError = QStringLiteral("Tempo de espera esgotado (%1 ms) sem resposta do servidor").arg(t.tempoLimiteMs);
    } else if (r == CURLE_ABORTED_BY_CALLBACK) {
        InternalErrorCode = int(r);
        m_lastError = QStringLiteral("Envio cancelado");
    } else {
        InternalErrorCode = int(r);
        m_lastError = QString::fromUtf8(curl_easy_strerror(r));
        if (t.caFalhou)
            m_lastError += QStringLiteral(": arquivo de certificados CA inválido: ") + cfg.arquivoCA;
        else if (erroDetalhe[0])
            m_lastError += QStringLiteral(": ") + QString::fromUtf8(erroDetalhe).trimmed();
    }
    throw EQzDFeException(m_lastError);
}
