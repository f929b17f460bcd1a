/*
 * Runs one HTTP post on a separate thread and lets its creator poll for the outcome, collect it or
 * abandon it. Everything the thread touches lives in a shared Estado, so an abandoned post can
 * outlast both this object and the facade. The result is written under a lock and the terminated
 * flag is raised last.
 */
#include "dfe/ssl/dfesendthread.h"

#include "dfe/ssl/dfessldono.h"
#include "dfe/ssl/dfesslhttpclass.h"
#include "nfe/comum/eqzdfeexception.h"

#include <atomic>
#include <mutex>

struct TDFeSendThread::Estado {
    std::unique_ptr<TDFeSSLHttpClass> http;
    // Shared ownership keeps the mutex alive for a detached thread even if the facade that
    // supplied it is gone.
    std::shared_ptr<std::mutex> httpSendCriticalSection;
    QString conteudoXML;
    QString url;
    QString soapAction;
    QString mimeType;

    mutable std::mutex trava;
    QByteArray response;
    QString exceptMessage;
    bool httpDone = false;
    std::atomic<bool> terminated{false};
    std::atomic<bool> abortado{false};
};

TDFeSendThread::TDFeSendThread(TDFeSSLFonteEnvio *dfeSSL, const QString &conteudoXML, const QString &url,
                               const QString &soapAction, const QString &mimeType)
{
    if (!dfeSSL || conteudoXML.isEmpty() || url.isEmpty())
        throw EQzDFeException(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
    m_estado = std::make_shared<Estado>();
    m_estado->http = dfeSSL->NovoSSLHttpClass();
    // The settings are fixed on the creating thread, before the new one starts, so the post does
    // not depend on later changes to the facade.
    m_estado->http->FixarConfiguracao();
    m_estado->httpSendCriticalSection = dfeSSL->HTTPSendCriticalSection();
    m_estado->conteudoXML = conteudoXML;
    m_estado->url = url;
    m_estado->soapAction = soapAction;
    m_estado->mimeType = mimeType;

    // The lambda captures the shared state and not this, which is what allows the destructor to
    // detach.
    m_thread = std::thread([estado = m_estado] {
        try {
            // Held for the whole post, so sends sharing this mutex run one at a time. An abandoned
            // post keeps it until ENVIAR returns or throws.
            std::lock_guard<std::mutex> lock(*estado->httpSendCriticalSection);
            const QByteArray r =
                estado->http->ENVIAR(estado->conteudoXML, estado->url, estado->soapAction, estado->mimeType);
            std::lock_guard<std::mutex> g(estado->trava);
            estado->response = r;
            estado->httpDone = true;
        } catch (const std::exception &e) {
            // An exception leaving a thread function would end the process, so each one is turned
            // into text for ExceptMessage().
            std::lock_guard<std::mutex> g(estado->trava);
            const auto *dfe = dynamic_cast<const EQzException *>(&e);
            estado->exceptMessage = dfe ? dfe->Message() : QString::fromUtf8(e.what());
        } catch (...) {
            std::lock_guard<std::mutex> g(estado->trava);
            estado->exceptMessage = QStringLiteral("Erro desconhecido");
        }
        // Set after the result is stored, so whoever sees it as true finds the response or the
        // message in place.
        estado->terminated = true;
    });
}

TDFeSendThread::~TDFeSendThread()
{
    if (!m_thread.joinable())
        return;
    if (m_abortado)
        m_thread.detach();
    else
        m_thread.join();
}

bool TDFeSendThread::HTTPDone() const
{
    if (m_estado->terminated)
        return true;
    std::lock_guard<std::mutex> g(m_estado->trava);
    // Covers the short interval in which the result is stored but terminated is not yet set.
    return m_estado->httpDone || !m_estado->response.isEmpty() || !m_estado->exceptMessage.isEmpty();
}

QByteArray TDFeSendThread::Response() const
{
    std::lock_guard<std::mutex> g(m_estado->trava);
    return m_estado->response;
}

QString TDFeSendThread::ExceptMessage() const
{
    std::lock_guard<std::mutex> g(m_estado->trava);
    return m_estado->exceptMessage;
}

void TDFeSendThread::Abortar()
{
    m_abortado = true;
    // The exchange lets repeated calls reach the back-end only once, and a post that has already
    // ended is not interrupted.
    if (!m_estado->terminated && !m_estado->abortado.exchange(true))
        m_estado->http->Abortar();
}
