#pragma once
// Posts one request on its own thread so that the caller can give up after a deadline.
// An abandoned post keeps running until its back-end returns; it then cleans up after itself.
#include <QByteArray>
#include <QString>

#include <memory>
#include <thread>

class TDFeSSLFonteEnvio;

class TDFeSendThread {
public:
    // Starts at once; raises on a missing facade, text or URL.
    TDFeSendThread(TDFeSSLFonteEnvio *dfeSSL, const QString &conteudoXML, const QString &url, const QString &soapAction,
                   const QString &mimeType);
    // Waits for a finished post; an aborted one is left to end by itself.
    ~TDFeSendThread();
    TDFeSendThread(const TDFeSendThread &) = delete;
    TDFeSendThread &operator=(const TDFeSendThread &) = delete;

    bool HTTPDone() const;
    QByteArray Response() const;
    QString ExceptMessage() const;
    void Abortar();

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
    std::thread m_thread;
    bool m_abortado = false;
};
