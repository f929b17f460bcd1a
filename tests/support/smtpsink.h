#pragma once
// A tiny SMTP server on 127.0.0.1 (random port) that keeps every message it accepts, for
// tests of mail sending. It serves one session at a time on its own thread and stops with
// the object. Set RejectRecipients to answer RCPT with a permanent refusal. It offers STARTTLS
// (with the test server certificate, see testcerts.h) unless OfferStartTls is off.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class SmtpSink {
public:
    struct Message {
        QString from;
        QStringList recipients;
        QByteArray data;  // headers and body as received (dot-stuffing removed)
        QString authUser; // user of AUTH PLAIN/LOGIN, when the client authenticated
        bool tls = false; // the session was encrypted when the message was accepted
        QString Header(const QString &name) const;
        QString DecodedBody() const; // the single-part body, base64 decoded, as UTF-8
        // The leaf parts of a multipart message: their headers and base64-decoded content.
        struct Part {
            QString contentType;
            QString fileName; // of an attachment, else empty
            QByteArray content;
            qsizetype offset = 0; // where it starts in data
        };
        // In the order they stand in the message.
        std::vector<Part> Parts() const;
    };

    SmtpSink();
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    int port() const { return m_port; }
    std::vector<Message> messages() const;
    std::atomic<bool> RejectRecipients{false};
    std::atomic<bool> OfferStartTls{true};
    // AUTH commands received over a connection that was not encrypted.
    int PlainAuthAttempts() const { return m_plainAuth; }

private:
    void run();
    void session(int fd);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_plainAuth{0};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};
