#pragma once
// HTTP back-end on libcurl with OpenSSL: HTTPS only, the server always verified (system CAs plus
// the facade's CA bundle), TLS 1.2 or newer, the company certificate presented from memory.
#include "dfe/ssl/dfesslhttpclass.h"
#include "dfe/ssl/dfessltypes.h"

#include <openssl/types.h>

#include <atomic>

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
public:
    explicit TDFeHttpOpenSSL(TDFeSSLConfigTransporte *config);
    ~TDFeHttpOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeHttpOpenSSL"); }

    void ConfigConnection() override;
    QString GetLastErrorDesc() override;
    void Execute() override;
    void Abortar() override;
    void FixarConfiguracao() override;

    // What one call uses of the facade, copied when the call starts (or when fixed).
    struct Configuracao {
        int timeOut = 5000;
        TSSLType sslType = LT_TLSv1_2;
        QString arquivoCA;
        QString proxyHost, proxyPort, proxyUser, proxyPass;
        X509 *cert = nullptr;
        EVP_PKEY *chave = nullptr;
        STACK_OF(X509) *cadeia = nullptr;
    };

private:
    void lerConfiguracao();
    void liberarConfiguracao();

    QString m_lastError;
    std::atomic<bool> m_abortar{false};
    Configuracao m_config;
    bool m_configFixa = false;
};
