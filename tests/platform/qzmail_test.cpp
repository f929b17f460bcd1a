/*
 * Sends mail with TQzMail to an SMTP server that runs inside the test, and judges headers,
 * encoding, encryption and attachments by what that server received. configured() ties a mailer to
 * a running sink through its port and the test CA; a test then fills in the message, calls Send
 * and looks at the sink's messages. Failures must arrive as EQzMail, and several tests also check
 * that the sink's message count did not grow. Two tests need no live server: one only builds the
 * message bytes, the other uses the port of a sink that is already gone.
 */
#include "platform/qzmail.h"
#include "support/smtpsink.h"
#include "support/testcerts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sink has to be running already, because its port is read here. The mailer gets no account
// and no recipient, so each test adds what it needs.
TQzMail configured(const SmtpSink &sink)
{
    TQzMail m;
    m.Host = QStringLiteral("127.0.0.1");
    m.Port = QString::number(sink.port());
    m.From = QStringLiteral("loja@example.com");
    m.FromName = QStringLiteral("Padaria São João");
    m.ArquivoCA = TestCert(QStringLiteral("ca.crt")); // the sink's certificate is by the test CA
    return m;
}

} // namespace

TEST(QzMail, SendsPlainTextWithEncodedHeaders)
{
    SmtpSink sink;
    TQzMail m = configured(sink);
    // Clear empties the message but keeps host, port and sender: the send below works without
    // setting them again.
    m.Clear();
    m.Subject = QStringLiteral("Quenza PDV - Recuperação de Senha");
    m.AddAddress(QStringLiteral("ana@example.com"), QStringLiteral("ana@example.com"));
    m.Body << QStringLiteral("Código de Validação: 0427");
    m.Send();

    const auto msgs = sink.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].from, QStringLiteral("loja@example.com"));
    EXPECT_EQ(msgs[0].recipients, QStringList{QStringLiteral("ana@example.com")});
    EXPECT_EQ(msgs[0].DecodedBody(), QStringLiteral("Código de Validação: 0427"));
    const QString subj = msgs[0].Header(QStringLiteral("Subject"));
    ASSERT_TRUE(subj.startsWith(QStringLiteral("=?UTF-8?B?")));
    // An encoded word starts with the 10 characters checked above and ends with the 2 characters
    // "?=", so the Base64 text is the size less 12, from position 10. The 35 bytes of this subject
    // take 48 Base64 characters, 60 in all, which fits the 75 allowed for one encoded word.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(subj.mid(10, subj.size() - 12).toLatin1())),
              QStringLiteral("Quenza PDV - Recuperação de Senha"));
    EXPECT_TRUE(msgs[0].Header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("text/plain; charset=UTF-8")));
}

TEST(QzMail, AuthenticatesWithoutLeakingThePassword)
{
    SmtpSink sink;
    TQzMail m = configured(sink);
    m.Username = QStringLiteral("loja");
    m.Password = QStringLiteral("s3gr3d0!");
    m.Subject = QStringLiteral("x");
    m.AddAddress(QStringLiteral("b@example.com"));
    m.Body << QStringLiteral("y");
    m.Send();
    const auto msgs = sink.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].authUser, QStringLiteral("loja"));
    EXPECT_TRUE(msgs[0].tls); // upgraded with STARTTLS before the credentials went out
    EXPECT_EQ(sink.PlainAuthAttempts(), 0);
    // The password must not turn up in the message text either.
    EXPECT_FALSE(msgs[0].data.contains("s3gr3d0"));
}

TEST(QzMail, CredentialsNeverGoOverAPlainConnection)
{
    SmtpSink sink;
    sink.OfferStartTls = false;
    TQzMail m = configured(sink);
    m.Subject = QStringLiteral("x");
    m.AddAddress(QStringLiteral("b@example.com"));
    m.Body << QStringLiteral("y");

    // Without an account the plain server still takes the message.
    m.Send();
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_FALSE(sink.messages()[0].tls);

    // With one, it is refused before any credential is sent; asking for TLS is refused the same way.
    for (bool pedeTls : {false, true}) {
        // Each round has a single reason to be refused: first an account without SetTLS, then
        // SetTLS with the account cleared. Leaving the account in place would hide whether SetTLS
        // alone is enough.
        m.Username = pedeTls ? QString() : QStringLiteral("loja");
        m.Password = pedeTls ? QString() : QStringLiteral("s3gr3d0!");
        m.SetTLS = pedeTls;
        try {
            m.Send();
            // ADD_FAILURE does not leave the test as FAIL would, so the second round still runs.
            ADD_FAILURE() << "a server without TLS must be refused";
        } catch (const EQzMail &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("não oferece"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("TLS")));
            EXPECT_FALSE(e.Message().contains(QStringLiteral("s3gr3d0")));
        }
    }
    EXPECT_EQ(sink.PlainAuthAttempts(), 0);
    // Still the one message sent without an account before the loop.
    EXPECT_EQ(sink.messages().size(), 1u);

    // A server whose certificate nobody vouches for is not trusted with them either.
    SmtpSink tls;
    TQzMail semCA = configured(tls);
    // The sink's certificate is signed by the test CA only, so without that file the check of the
    // certificate fails and Send must stop.
    semCA.ArquivoCA.clear();
    semCA.Username = QStringLiteral("loja");
    semCA.Password = QStringLiteral("s3gr3d0!");
    semCA.AddAddress(QStringLiteral("b@example.com"));
    EXPECT_THROW(semCA.Send(), EQzMail);
    EXPECT_TRUE(tls.messages().empty());
}

TEST(QzMail, FailuresRaiseWithAClearMessage)
{
    SmtpSink sink;
    sink.RejectRecipients = true;
    TQzMail m = configured(sink);
    m.Password = QStringLiteral("s3gr3d0!");
    m.Username = QStringLiteral("loja");
    m.Subject = QStringLiteral("x");
    m.AddAddress(QStringLiteral("b@example.com"));
    try {
        m.Send();
        FAIL() << "refused recipient must raise";
    } catch (const EQzMail &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Falha ao enviar o e-mail")));
        // The error text may end up on a screen or in a log, so it must not carry the password.
        EXPECT_FALSE(e.Message().contains(QStringLiteral("s3gr3d0")));
    }
    EXPECT_TRUE(sink.messages().empty());

    struct Case { const char *host; const char *from; const char *to; };
    // Each row spoils one part: no host, a sender without @, a line break that would start a
    // second header, and no recipient.
    const Case ruins[] = {
        {"", "loja@example.com", "b@example.com"},
        {"127.0.0.1", "sem-arroba", "b@example.com"},
        {"127.0.0.1", "loja@example.com", "b@example.com\r\nBcc: x@example.com"},
        {"127.0.0.1", "loja@example.com", ""},
    };
    for (const auto &c : ruins) {
        TQzMail r = configured(sink);
        r.Host = QString::fromUtf8(c.host);
        r.From = QString::fromUtf8(c.from);
        // An empty entry means AddAddress is not called, so the last row tests a message with no
        // recipient rather than one with an empty address.
        if (*c.to)
            r.AddAddress(QString::fromUtf8(c.to));
        EXPECT_THROW(r.Send(), EQzMail) << c.to;
    }
}

TEST(QzMail, ServerDownRaisesAfterTheAttempts)
{
    // The sink is destroyed at the end of the block, which leaves a valid port number where nobody
    // listens any more.
    int port;
    {
        SmtpSink gone;
        port = gone.port();
    }
    TQzMail m;
    m.Host = QStringLiteral("127.0.0.1");
    m.Port = QString::number(port);
    m.From = QStringLiteral("loja@example.com");
    m.AddAddress(QStringLiteral("b@example.com"));
    EXPECT_THROW(m.Send(), EQzMail);
}

TEST(QzMail, SubjectCannotInjectHeaders)
{
    TQzMail m;
    m.From = QStringLiteral("loja@example.com");
    // Header lines end with CR LF, so a raw break in the subject would turn the rest into a Bcc
    // header.
    m.Subject = QStringLiteral("oi\r\nBcc: intruso@example.com");
    m.AddAddress(QStringLiteral("b@example.com"), QStringLiteral("Nome\r\nX-Evil: 1"));
    const QByteArray msg = m.BuildMessage();
    // The words may remain inside the subject; what must not happen is a line that begins with
    // them. The recipient's name is held to the same rule.
    EXPECT_FALSE(msg.contains("\r\nBcc:"));
    EXPECT_FALSE(msg.contains("\r\nX-Evil:"));
}

TEST(QzMail, AttachmentsGoAfterTheBodyAndAMissingFileStopsTheSend)
{
    SmtpSink sink;
    QTemporaryDir dir;
    // The space and the accent make the file name go through header encoding, which is checked
    // further down by reading the name back.
    const QString pdf = dir.filePath(QStringLiteral("DANFE São João.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 conteúdo");
    // Closing writes the buffered bytes out, so the mailer finds the whole file.
    f.close();

    TQzMail m = configured(sink);
    m.AddAttachment(QByteArray("sobrou de antes"), QStringLiteral("velho.txt"));
    m.Clear(); // a new message starts without the attachments of the last one
    m.AddAddress(QStringLiteral("ana@example.com"));
    m.Subject = QStringLiteral("NFC-e");
    m.IsHTML = true;
    m.Body << QStringLiteral("<p>Segue a nota</p>");
    m.AltBody << QStringLiteral("Segue a nota");
    m.AddAttachment(QByteArray("<NFe/>"), QStringLiteral("123-nfe.xml"));
    m.AddAttachmentFile(pdf);
    m.Send();

    const auto msgs = sink.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(msgs[0].Header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/mixed")));
    const auto parts = msgs[0].Parts();
    // Two forms of the body and two attachments. The plain text comes before the HTML because mail
    // readers take the last alternative they can show.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(QString::fromUtf8(parts[0].content), QStringLiteral("Segue a nota"));
    EXPECT_EQ(parts[1].contentType, QStringLiteral("text/html"));
    // No type was given with the attachments; it follows from the extension of the name.
    EXPECT_EQ(parts[2].contentType, QStringLiteral("application/xml"));
    EXPECT_EQ(parts[2].fileName, QStringLiteral("123-nfe.xml"));
    EXPECT_EQ(parts[2].content, QByteArray("<NFe/>"));
    EXPECT_EQ(parts[3].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(parts[3].fileName, QStringLiteral("DANFE São João.pdf"));
    EXPECT_EQ(parts[3].content, QByteArray("%PDF-1.4 conteúdo"));

    // Only the attachments go. Body and recipient stay, so the missing file is all that is wrong
    // with the next send.
    m.ClearAttachments();
    // Adding a path that does not exist raises nothing; the file is missed when Send runs.
    m.AddAttachmentFile(dir.filePath(QStringLiteral("nao-existe.pdf")));
    try {
        m.Send();
        FAIL() << "sent";
    } catch (const EQzMail &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Anexo não encontrado: ") + dir.filePath(QStringLiteral("nao-existe.pdf")));
    }
    EXPECT_EQ(sink.messages().size(), 1u);
}
