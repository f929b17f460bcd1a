#pragma once
// What each back-end of the signing facade, and the send thread, read of their owner. The
// facade implements all four, so none of them sees the facade itself.
#include "dfe/ssl/dfessltypes.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

class TDFeSSLCryptClass;
class TDFeSSLHttpClass;

// Crypt back-ends: where the certificate comes from and how it is opened.
class TDFeSSLFonteCertificado {
public:
    virtual const QString &URLPFX() const = 0;
    virtual const QString &ArquivoPFX() const = 0;
    virtual const QByteArray &DadosPFX() const = 0;
    virtual const QString &NumeroSerie() const = 0;
    // Keeps the PFX read from a file or a URL as the certificate's data.
    virtual void SETDADOSPFX(const QByteArray &value) = 0;
    virtual QString GETSENHA() const = 0;
    virtual QString nomeStore() const = 0;
    virtual TSSLStoreLocation localStore() const = 0;
    // A GET made without presenting a certificate: the one being fetched is not loaded yet.
    virtual QByteArray baixarSemCertificado(const QString &url, int &httpResultCode) = 0;

protected:
    ~TDFeSSLFonteCertificado() = default;
};

// What one HTTP call uses of the settings.
struct TDFeSSLConfigHttp {
    int timeOut = 5000;
    TSSLType sslType = LT_TLSv1_2;
    QString arquivoCA;
    QString proxyHost, proxyPort, proxyUser, proxyPass;
    bool usarCertificado = true;
};

// HTTP back-ends: the settings of a call and the crypt back-end holding the client certificate.
class TDFeSSLConfigTransporte {
public:
    virtual TDFeSSLConfigHttp configHttp() const = 0;
    virtual TDFeSSLCryptClass *SSLCryptClass() const = 0;

protected:
    ~TDFeSSLConfigTransporte() = default;
};

// XML-signature back-ends: the digest of new signatures and a crypt back-end with the
// certificate loaded (loading it when needed).
class TDFeSSLConfigAssinatura {
public:
    virtual TSSLDgst digestAssinatura() const = 0;
    virtual TDFeSSLCryptClass &cryptComCertificado() = 0;

protected:
    ~TDFeSSLConfigAssinatura() = default;
};

// Send thread: an HTTP back-end of its own, of the kind chosen, and the lock every post takes.
class TDFeSSLFonteEnvio {
public:
    virtual std::unique_ptr<TDFeSSLHttpClass> NovoSSLHttpClass() = 0;
    virtual std::shared_ptr<std::mutex> HTTPSendCriticalSection() const = 0;

protected:
    ~TDFeSSLFonteEnvio() = default;
};
