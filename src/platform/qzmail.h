#pragma once
// SMTP mail over libcurl: sender, server, account, SSL/TLS, addressees, subject and a plain
// or HTML body; Send is synchronous and raises EQzMail on failure. The account password is
// never part of an error message, and never sent over a connection without TLS: with a user,
// a server that offers no STARTTLS is refused.
#include <QString>
#include <QStringList>
#include <stdexcept>

class EQzMail : public std::runtime_error {
public:
    explicit EQzMail(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

class TQzMail {
public:
    // Sender and server.
    QString From;
    QString FromName;
    QString Host;
    QString Port;        // text, as the company parameters keep it; empty = 25 (465 with SSL)
    QString Username;
    QString Password;
    bool SetSSL = false; // implicit TLS from the first byte (smtps)
    bool SetTLS = false; // plain connection upgraded with STARTTLS, required
    int SSLType = 5;     // TLS version ordinal of the settings (5 = TLS 1.2 at least)
    QString ArquivoCA;   // authorities trusted for the server besides the system's (PEM file)
    int Attempts = 3;    // connection attempts before giving up
    int TimeOutSeconds = 30;
    QString DefaultCharset = QStringLiteral("UTF-8");
    bool ReadingConfirmation = false;
    bool UseThread = false; // kept for the settings; sending is always synchronous

    // Message.
    bool IsHTML = false;
    QString Subject;
    QStringList Body;     // lines of the body
    QStringList AltBody;  // plain alternative of an HTML body (empty: none)

    // Empties the message (addressees, subject, bodies, attachments); keeps sender and server.
    void Clear();
    void AddAddress(const QString &address, const QString &name = QString());
    void AddCC(const QString &address, const QString &name = QString());
    void AddBCC(const QString &address);
    void AddReplyTo(const QString &address, const QString &name = QString());
    // Attachments: data under a name, or a file read when the message is built (a file that
    // cannot be read then raises EQzMail).
    void ClearAttachments();
    void AddAttachment(const QByteArray &data, const QString &name);
    void AddAttachmentFile(const QString &fileName);

    // Builds the message and hands it to the server; raises EQzMail when it is not accepted.
    void Send();

    // The message text as it is sent (headers and body), for tests and logs of our own.
    QByteArray BuildMessage() const;

private:
    struct Addr {
        QString address;
        QString name;
    };
    struct Anexo {
        QString nome;
        QString arquivo; // read when the message is built; empty for data given
        QByteArray dados;
    };
    QList<Addr> m_to, m_cc, m_replyTo;
    QStringList m_bcc;
    QList<Anexo> m_anexos;
};
