// Mailing a document and an event with their prints: the DANFE's PDF goes along with the XML.
#include "danfe/qznfedanfcefortes.h"
#include "danfe/qznfedanferl.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qzmaillink.h"
#include "dfe/componente/qznfe.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/infeventocollectionitem.h"
#include "nfe/xml/gerador.h"
#include "support/exceptionmessage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace danfeteste;

namespace {

// Stands in for the mail link: nothing is sent, each message is copied, and the first five bytes
// of each attachment are read during the call itself. An attachment that is missing at that moment
// therefore shows up in the test even if it is written later.
struct MailGravado : TQzMailLink {
    void ENVIAR(const TQzMensagemDFe &m) override
    {
        mensagens.push_back(m);
        // The PDF must be there while the mail is sent.
        for (const QString &a : m.Anexos) {
            QFile f(a);
            // A file that cannot be opened adds an empty array instead of being skipped, so
            // positions here stay in step with the order of Anexos. Entries from later messages
            // are appended after those of earlier ones.
            inicioAnexos << (f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray());
        }
    }
    std::vector<TQzMensagemDFe> mensagens;
    QByteArrayList inicioAnexos;
};

} // namespace

TEST(EnvioEmail, NFCeVaiComXMLEDANFEEmPDF)
{
    QTemporaryDir dir;
    TQzNFe qz;
    TQzNFeDANFCeFortes danfe;
    MailGravado mail;
    qz.SETDANFE(&danfe);
    qz.SETMAIL(&mail);
    danfe.SETPATHPDF(dir.path());
    NotaFiscal &n = qz.NotasFiscais().ADD();
    PreencherAutorizada(n.NFe());

    n.ENVIAREMAIL(QStringLiteral("cliente@example.com"), QStringLiteral("Sua NFC-e"), {QStringLiteral("Segue.")}, true,
                  {}, {dir.filePath(QStringLiteral("outro.txt"))});
    ASSERT_EQ(mail.mensagens.size(), 1u);
    const TQzMensagemDFe &m = mail.mensagens[0];
    // The ID is "NFe" plus the 44-digit key; NumID holds the 44 digits alone, and they name the
    // XML attachment.
    EXPECT_EQ(m.NomeAnexo, n.NumID() + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(n.NumID().size(), 44);
    EXPECT_TRUE(QString::fromUtf8(m.DadosAnexo).contains(QStringLiteral("<nProt>135260000012345</nProt>")));
    ASSERT_EQ(m.Anexos.size(), 2);
    EXPECT_EQ(m.Anexos[0], dir.filePath(QStringLiteral("outro.txt")));
    // The caller's own files come first and the generated PDF is added last, hence index 1 here
    // and in the byte check. outro.txt is never created, so its entry at index 0 is empty.
    EXPECT_EQ(m.Anexos[1], danfe.ArquivoPDF());
    EXPECT_EQ(mail.inicioAnexos.value(1), QByteArray("%PDF-"));

    // Without the PDF only the given files go.
    n.ENVIAREMAIL(QStringLiteral("cliente@example.com"), QStringLiteral("Sua NFC-e"), {}, false);
    // Read through back() and not through m: the second push_back may reallocate the vector and
    // leave m dangling.
    EXPECT_TRUE(mail.mensagens.back().Anexos.isEmpty());
    // mail and danfe are declared after qz and so are destroyed before it; unlinking both leaves
    // qz no pointer to either.
    qz.SETMAIL(nullptr);
    qz.SETDANFE(nullptr);
}

TEST(EnvioEmail, EventoVaiComSeuXMLEImpressao)
{
    QTemporaryDir dir;
    TQzNFe qz;
    MailGravado mail;
    qz.SETMAIL(&mail);
    TInfEventoCollectionItem &e = *qz.EventoNFe().Evento.NEW();
    e.InfEvento.tpEvento = TECANCELAMENTO;
    e.InfEvento.chNFe = kChaveNFe;
    e.InfEvento.CNPJ = QStringLiteral("11222333000181");
    e.InfEvento.tpAmb = taHomologacao;
    e.InfEvento.dhEvento = EncodeDateTime(QDate(2026, 12, 18), QTime(9, 15, 0));
    e.InfEvento.nSeqEvento = 1;
    e.InfEvento.versaoEvento = QStringLiteral("1.00");
    e.InfEvento.detEvento.nProt = QStringLiteral("135260000012345");
    e.InfEvento.detEvento.xJust = QStringLiteral("Venda cancelada a pedido do cliente");

    // The missing DANFE must stop the operation before the mail link is called, which the empty
    // message list confirms.
    EXPECT_EQ(messageOf([&] { qz.ENVIAREMAILEVENTO(QStringLiteral("cliente@example.com"), QStringLiteral("x")); }),
              QStringLiteral("Componente DANFE não associado."));
    EXPECT_TRUE(mail.mensagens.empty());

    TQzNFeDANFeRL danfe;
    qz.SETDANFE(&danfe);
    danfe.SETPATHPDF(dir.path());
    qz.ENVIAREMAILEVENTO(QStringLiteral("cliente@example.com"), QStringLiteral("Cancelamento"), {QStringLiteral("Segue.")});
    ASSERT_EQ(mail.mensagens.size(), 1u);
    const TQzMensagemDFe &m = mail.mensagens[0];
    // The name is built from the event type, the key and the two-digit sequence: 110111, then the
    // 44 digits, then 01 for nSeqEvento 1. The Id inside the XML is the same run of digits after
    // "ID".
    EXPECT_EQ(m.NomeAnexo, QStringLiteral("110111") + kChaveNFe + QStringLiteral("01-procEventoNFe.xml"));
    EXPECT_EQ(m.DadosAnexo, qz.EventoNFe().Gerador->ArquivoFormatoXML.toUtf8());
    EXPECT_TRUE(QString::fromUtf8(m.DadosAnexo).contains(QStringLiteral("Id=\"ID110111") + kChaveNFe + QStringLiteral("01\"")));
    ASSERT_EQ(m.Anexos.size(), 1);
    EXPECT_EQ(m.Anexos[0], danfe.ArquivoPDF());
    EXPECT_EQ(mail.inicioAnexos.value(0), QByteArray("%PDF-"));
    qz.SETMAIL(nullptr);
    qz.SETDANFE(nullptr);
}
