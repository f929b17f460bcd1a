// The fiscal component mailing through the terminal's mail component, to a local SMTP server.
#include "core/qzmaildfe.h"
#include "dfe/componente/qznfe.h"
#include "platform/qzmail.h"
#include "support/smtpsink.h"
#include "support/testcerts.h"

#include <QBuffer>

#include <gtest/gtest.h>

TEST(QzMailDFe, FiscalMessageArrivesWithItsPlainTextAndAttachment)
{
    // Runs inside the test on a port of its own, and keeps each message it receives for the checks
    // below.
    SmtpSink sink;
    TQzMail mail;
    mail.Host = QStringLiteral("127.0.0.1");
    mail.Port = QString::number(sink.port());
    mail.From = QStringLiteral("loja@example.com");
    mail.FromName = QStringLiteral("Padaria São João");
    mail.ArquivoCA = TestCert(QStringLiteral("ca.crt"));
    TQzMailDFe link(mail);
    TQzNFe qz;
    qz.SETMAIL(&link);

    QBuffer xml;
    xml.setData("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>");
    // After the body come the copy addresses, then the attachment and its name, then the reply
    // address and the blind copy.
    qz.ENVIAREMAIL(QStringLiteral("cliente@example.com"), QStringLiteral("Sua NFC-e"),
                   {QStringLiteral("<p>Olá, segue sua nota.</p>")}, {QStringLiteral("copia@example.com")}, {}, &xml,
                   QStringLiteral("3526-nfe.xml"), {QStringLiteral("atendimento@example.com")},
                   {QStringLiteral("arquivo@example.com")});
    // Detaches the link, which lives on this stack, so the component keeps no pointer to it.
    qz.SETMAIL(nullptr);

    const auto msgs = sink.messages();
    // Stops here if nothing arrived, since the checks below index the first message.
    ASSERT_EQ(msgs.size(), 1u);
    // The envelope holds the main, copy and blind copy addresses in that order. The blind one must
    // appear here and in no header, and the reply address only in its header.
    EXPECT_EQ(msgs[0].recipients, (QStringList{QStringLiteral("cliente@example.com"), QStringLiteral("copia@example.com"),
                                               QStringLiteral("arquivo@example.com")}));
    EXPECT_EQ(msgs[0].Header(QStringLiteral("Cc")), QStringLiteral("<copia@example.com>"));
    EXPECT_EQ(msgs[0].Header(QStringLiteral("Reply-To")), QStringLiteral("<atendimento@example.com>"));
    EXPECT_TRUE(msgs[0].Header(QStringLiteral("Bcc")).isEmpty());
    const auto parts = msgs[0].Parts();
    // The plain part is made from the HTML body by removing its tags; the HTML and the attachment
    // follow unchanged.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(QString::fromUtf8(parts[0].content), QStringLiteral("Olá, segue sua nota."));
    EXPECT_EQ(parts[1].contentType, QStringLiteral("text/html"));
    EXPECT_EQ(QString::fromUtf8(parts[1].content), QStringLiteral("<p>Olá, segue sua nota.</p>"));
    EXPECT_EQ(parts[2].fileName, QStringLiteral("3526-nfe.xml"));
    EXPECT_EQ(parts[2].content, xml.data());
}
