// Mailing from the fiscal component: the message handed to the mail link, the document as its
// attachment, the status while it is sent, and the refusal without a mail component.
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qzmaillink.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/comum/timezoneconf.h"
#include "support/exceptionmessage.h"
#include "support/testcerts.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "../nfe/nfefixtures.h"

namespace {

// A mail link that sends nothing. It keeps each message, notes the status of the component during
// the call and can fail on demand, so the tests can look at the hand-over itself.
struct MailGravado : TQzMailLink {
    explicit MailGravado(TQzNFe &qz) : qz(qz) {}
    void ENVIAR(const TQzMensagemDFe &m) override
    {
        // The message is stored before the possible failure, so a refused one is recorded as well.
        mensagens.push_back(m);
        // The status has to be read inside the call, since the component is back to idle by the
        // time ENVIAREMAIL returns.
        statusNoEnvio = qz.Status();
        if (!falha.isEmpty())
            throw std::runtime_error(falha.toStdString());
    }
    TQzNFe &qz;
    std::vector<TQzMensagemDFe> mensagens;
    // Starts as idle, so STNFEEMAIL can only appear here if ENVIAR really ran while the component
    // was sending.
    TSTATUSQZNFE statusNoEnvio = STIDLE;
    QString falha;
};

} // namespace

TEST(QzDFeEmail, SemComponenteDeMailNadaEhEnviado)
{
    TQzNFe qz;
    EXPECT_EQ(messageOf([&] { qz.ENVIAREMAIL(QStringLiteral("a@b.com"), QStringLiteral("x"), {}); }),
              QStringLiteral("Componente QzMail não associado"));
    // A note sends through the component that owns it, so the same refusal must come from this
    // path too.
    NotaFiscal &n = qz.NotasFiscais().ADD();
    EXPECT_EQ(messageOf([&] { n.ENVIAREMAIL(QStringLiteral("a@b.com"), QStringLiteral("x")); }),
              QStringLiteral("Componente QzMail não associado"));
    // A refusal must not leave the component stuck in the mailing status.
    EXPECT_EQ(qz.Status(), STIDLE);
}

TEST(QzDFeEmail, MensagemCompletaEStatusDuranteOEnvio)
{
    TQzNFe qz;
    MailGravado mail(qz);
    qz.SETMAIL(&mail);
    // The buffer is handed over without being opened, so opening and reading it is up to
    // ENVIAREMAIL.
    QBuffer stream;
    stream.setData("<NFe>documento</NFe>");
    // After the body come the copies, the attached files, the stream with its file name, the reply
    // addresses and last the hidden copies. Several neighbours have the same type, so each gets a
    // distinct value to expose a swap.
    qz.ENVIAREMAIL(QStringLiteral("cliente@example.com"), QStringLiteral("Sua NFC-e"),
                   {QStringLiteral("<p>Olá, <b>Ana</b> &amp; família</p>"), QStringLiteral("Obrigado")},
                   {QStringLiteral("copia@example.com")}, {QStringLiteral("/tmp/danfe.pdf")}, &stream,
                   QStringLiteral("123-nfe.xml"), {QStringLiteral("loja@example.com")},
                   {QStringLiteral("oculta@example.com")});
    ASSERT_EQ(mail.mensagens.size(), 1u);
    // This refers to an element of the vector. The next send appends to it and may move its
    // contents, so m must not be used after that.
    const TQzMensagemDFe &m = mail.mensagens[0];
    EXPECT_EQ(m.Para, QStringLiteral("cliente@example.com"));
    EXPECT_EQ(m.Assunto, QStringLiteral("Sua NFC-e"));
    EXPECT_EQ(m.Corpo.value(0), QStringLiteral("<p>Olá, <b>Ana</b> &amp; família</p>"));
    // The plain text is derived line by line from the body: tags are dropped and "&amp;" becomes
    // "&". A line without markup passes unchanged, and Corpo keeps the HTML.
    EXPECT_EQ(m.CorpoTexto, (QStringList{QStringLiteral("Olá, Ana & família"), QStringLiteral("Obrigado")}));
    EXPECT_EQ(m.CC, QStringList{QStringLiteral("copia@example.com")});
    EXPECT_EQ(m.CCO, QStringList{QStringLiteral("oculta@example.com")});
    EXPECT_EQ(m.ResponderPara, QStringList{QStringLiteral("loja@example.com")});
    EXPECT_EQ(m.Anexos, QStringList{QStringLiteral("/tmp/danfe.pdf")});
    EXPECT_EQ(m.DadosAnexo, QByteArray("<NFe>documento</NFe>"));
    EXPECT_EQ(m.NomeAnexo, QStringLiteral("123-nfe.xml"));
    EXPECT_EQ(mail.statusNoEnvio, STNFEEMAIL);
    EXPECT_EQ(qz.Status(), STIDLE);

    // A refused message raises the mail component's error and the status still goes back.
    mail.falha = QStringLiteral("Falha ao enviar o e-mail: recusado");
    // The error reaches the caller with its own type instead of being wrapped in an exception of
    // the component.
    EXPECT_THROW(qz.ENVIAREMAIL(QStringLiteral("cliente@example.com"), QStringLiteral("x"), {}), std::runtime_error);
    EXPECT_EQ(qz.Status(), STIDLE);
    // The mail object was declared after qz and is destroyed first, so it is unlinked here to
    // leave no pointer to a dead object.
    qz.SETMAIL(nullptr);
}

TEST(QzDFeEmail, DocumentoVaiComoAnexoComONomeDaChave)
{
    QTemporaryDir dir;
    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    TQzNFe qz;
    auto &conf = qz.Configuracoes();
    // The component has its own copy of the time zone settings, so the shared ones must be set
    // before this line.
    conf.WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
    // The folder is joined to the source path at compile time, so the test does not depend on the
    // directory it is run from.
    conf.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
    // Anything the component saves goes to the temporary folder, which is removed together with
    // dir.
    conf.Arquivos().SETPATHSALVAR(dir.path());
    conf.Geral().SETMODELODF(moNFCe);
    MailGravado mail(qz);
    qz.SETMAIL(&mail);
    NotaFiscal &n = qz.NotasFiscais().ADD();
    nfeteste::PreencherNFCe(n.NFe());

    // Not signed yet: the generated text goes; no DANFE linked, so no PDF either.
    n.ENVIAREMAIL(QStringLiteral("cliente@example.com"), QStringLiteral("Sua NFC-e"), {QStringLiteral("Segue.")});
    ASSERT_EQ(mail.mensagens.size(), 1u);
    const TQzMensagemDFe &m = mail.mensagens[0];
    // The file name is the 44-digit access key followed by "-nfe.xml".
    EXPECT_EQ(m.NomeAnexo, n.NumID() + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(n.NumID().size(), 44);
    // The attachment must be the UTF-8 bytes of the very text the note keeps, so what is mailed
    // and what is held cannot differ.
    EXPECT_EQ(m.DadosAnexo, n.XMLOriginal().toUtf8());
    EXPECT_TRUE(m.Anexos.isEmpty());
    qz.SETMAIL(nullptr);
}
