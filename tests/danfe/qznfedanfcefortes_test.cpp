/*
 * Prints NFC-e receipts for a paper roll and checks the result by reading the finished PDFs back
 * with external tools. Roll wires a component to a note list holding one authorised note; a test
 * changes the note or the options, calls a print method and compares the extracted text, the
 * decoded QR code or the intercepted pages with fixed values. The last test calls the static
 * helpers of TDFeReportFortes directly. The PDF checks need pdftotext and pdftoppm on the search
 * path.
 */
#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanfcefortes.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "platform/report/report.h"
#include "support/exceptionmessage.h"
#include "support/qrcodeleitor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace danfeteste;

namespace {

QString textoPdf(const QString &arquivo)
{
    // The layout option keeps cells of one printed row on one text line, and the final dash sends
    // the text to standard output. If the tool cannot be started the result is empty, and the
    // expected texts are then reported as missing.
    QProcess p;
    p.start("pdftotext", {"-layout", arquivo, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The QR codes zbarimg reads on the first page rendered at 300 dpi.
QStringList qrCodesPdf(const QString &arquivo)
{
    const QString base = arquivo + "-pg";
    QProcess p;
    p.start("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", arquivo, base});
    p.waitForFinished(60000);
    // pdftoppm appends a page number to the base name, padded according to the page count, so the
    // image is found by wildcard beside the PDF. With no image the list is empty and differs from
    // the expected code.
    const QDir d = QFileInfo(arquivo).dir();
    const QStringList png = d.entryList({QFileInfo(base).fileName() + "*.png"});
    return png.isEmpty() ? QStringList() : LerQRCodesArquivo(d.filePath(png.first()));
}

// The directory is declared first and so removed last, after the components that write into it.
// The nfe pointer refers to the note held in the list of qz and does not own it.
struct Roll {
    QTemporaryDir dir;
    TQzNFe qz;
    TQzNFeDANFCeFortes danfe;
    TNFe *nfe;
    Roll()
    {
        qz.SETDANFE(&danfe);
        nfe = &qz.NotasFiscais().ADD().NFe();
        PreencherAutorizada(*nfe);
        danfe.SETPATHPDF(dir.path());
        danfe.ImprimeNomeFantasia = true;
    }
};

} // namespace

TEST(QzNFeDANFCeFortes, AuthorisedContingencyAndCancelledPdfs)
{
    struct Caso {
        const char *nome;
        std::function<void(Roll &)> preparar;
        bool cancelado;
        QString arquivo;
        QStringList presentes;
        QStringList ausentes;
    };
    // The amounts agree with one another: 30,00 in cash plus 20,00 by card is 50,00, less the
    // total of 45,04 leaves 4,96 as change.
    const Caso casos[] = {
        {"authorised",
         [](Roll &) {},
         false,
         kChave + "-nfe.pdf",
         {"DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", "Quenza", "CNPJ: 11.222.333/0001-81 Mercearia Quenza Ltda",
          "3526 1211 2223 3300 0181 6500 1000 0012 3411 2345 6706", "Protocolo de Autorização: 135260000012345",
          "Data de Autorização 17/12/2026 10:30:20", "QTD. TOTAL DE ITENS", "003", "VALOR TOTAL R$", "45,04", "Dinheiro",
          "30,00", "Cartão de Débito MasterCard", "20,00", "Troco R$", "4,96", "Refrigerante Cola 2L", "CONSUMIDOR NÃO IDENTIFICADO",
          "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", "Consulte pela Chave de Acesso em", kUrlChave,
          "NFC-e nº 000001234 Série 001 17/12/2026 10:30:15"},
         {"Via Empresa", "EMITIDA EM CONTINGÊNCIA", "DOCUMENTO CANCELADO"}},
        {"offline contingency",
         [](Roll &r) {
             r.nfe->Ide->tpEmis = teOffLine;
             r.nfe->Ide->tpAmb = taProducao;
             // Protocol number, receipt time and status are cleared together, so the note looks
             // unauthorised. Being an offline issue, it must then print as pending and not as
             // unsent.
             r.nfe->procNFe->nProt.clear();
             r.nfe->procNFe->dhRecbto = 0;
             r.nfe->procNFe->cStat = 0;
             r.nfe->Dest->CNPJCPF = "12345678909";
             r.nfe->Dest->xNome = "Ana Souza";
         },
         false,
         kChave + "-nfe.pdf",
         {"EMITIDA EM CONTINGÊNCIA", "Pendente de Autorização", "Via Empresa", "CONSUMIDOR CPF: 123.456.789-09", "Ana Souza",
          "3526 1211 2223 3300 0181 6500 1000 0012 3411 2345 6706"},
         {"Protocolo de Autorização", "HOMOLOGAÇÃO", "NÃO ENVIADA"}},
        {"cancelled",
         [](Roll &r) { r.danfe.NFeCancelada = true; },
         true,
         kChave + "-cancelado-nfe.pdf",
         {"DOCUMENTO CANCELADO", "NFC-e CANCELADA", "CHAVE DE ACESSO", "3526 1211 2223 3300 0181 6500 1000 0012 3411 2345 6706",
          "Protocolo de Autorização: 135260000012345 17/12/2026 10:30:20", "Número 000001234 - Série 001",
          "Consulta via leitor de QR Code", "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "CNPJ:11222333000181 IE:111.111.111.119"},
         {"VALOR TOTAL R$", "Refrigerante"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new fixture per case keeps changes to the note, and files left in the directory, from
        // reaching the next case.
        Roll r;
        c.preparar(r);
        // A cancelled note goes through the event print, which also puts "-cancelado" into the
        // file name.
        if (c.cancelado)
            r.danfe.IMPRIMIREVENTOPDF();
        else
            r.danfe.IMPRIMIRDANFEPDF();
        EXPECT_EQ(r.danfe.ArquivoPDF(), r.dir.filePath(c.arquivo));
        // Without the file the later checks have nothing to read, so a failure here ends the whole
        // test, including the remaining cases.
        ASSERT_TRUE(QFile::exists(r.danfe.ArquivoPDF()));
        const QString texto = textoPdf(r.danfe.ArquivoPDF());
        for (const QString &t : c.presentes)
            EXPECT_TRUE(texto.contains(t)) << "missing: " << t.toStdString() << "\n" << texto.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << "present: " << t.toStdString();
        // Comparing whole lists also fails when a second code is found or none can be read.
        EXPECT_EQ(qrCodesPdf(r.danfe.ArquivoPDF()), QStringList{kQRCode});
    }
}

TEST(QzNFeDANFCeFortes, SummarisedStreamNameAndPrinter)
{
    Roll r;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    r.danfe.IMPRIMIRDANFERESUMIDOPDF(b);
    EXPECT_TRUE(b.data().startsWith("%PDF"));
    EXPECT_TRUE(r.danfe.ArquivoPDF().isEmpty()) << "a stream names no file";

    // A document name replaces the access key in the file name, and the extension is added to it:
    // "cupom" becomes "cupom.pdf".
    r.danfe.SETNOMEDOCUMENTO("cupom");
    r.danfe.IMPRIMIRDANFERESUMIDOPDF();
    EXPECT_EQ(r.danfe.ArquivoPDF(), r.dir.filePath("cupom.pdf"));
    const QString texto = textoPdf(r.danfe.ArquivoPDF());
    EXPECT_FALSE(texto.contains("Refrigerante"));
    EXPECT_TRUE(texto.contains("VALOR TOTAL R$"));

    QList<int> copias;
    // The interceptor receives the prepared pages in place of a printer. It captures locals by
    // reference, so it has to be removed before this test returns.
    SetPrintInterceptor([&](const TPreparedReport &rep, const QString &, int n) {
        copias << n;
        EXPECT_FALSE(rep.pages.isEmpty());
        EXPECT_NEAR(rep.pages[0].size.width(), 80, 0.01);
    });
    r.danfe.SetMostraPreview(false);
    r.danfe.SetNumCopias(2);
    // Printing from the note list reaches the component that Roll attached with SETDANFE, so its
    // two copies apply here.
    r.qz.NotasFiscais().IMPRIMIR();
    r.danfe.LarguraBobina = 220;
    // Zero copies still yields one printed copy, which is why the second recorded number is 1.
    r.danfe.SetNumCopias(0);
    SetPrintInterceptor([&](const TPreparedReport &rep, const QString &, int n) {
        copias << n;
        EXPECT_NEAR(rep.pages[0].size.width(), 58, 0.01) << "a 220 px roll is 58 mm wide";
    });
    r.danfe.IMPRIMIRDANFE();
    SetPrintInterceptor({});
    EXPECT_EQ(copias, (QList<int>{2, 1}));

    TQzNFeDANFCeFortes solto;
    EXPECT_EQ(messageOf([&] { solto.IMPRIMIRDANFEPDF(); }), "Componente QzNFe não atribuído");
    // The refusal comes even with no QzNFe attached, so an unsupported print is reported as such
    // and not as a missing component. The message ends with the class name.
    EXPECT_EQ(messageOf([&] { solto.IMPRIMIRINUTILIZACAO(); }), "ImprimirINUTILIZACAO não implementado em: TQzNFeDANFCeFortes");
}

TEST(DFeReportFortes, PdfFileLogoAndTextFitting)
{
    EXPECT_EQ(messageOf([] { TDFeReportFortes::AJUSTARFILTROPDF("  "); }), "Erro ao gerar PDF. Arquivo não informado");
    // The directory of the target file is created when absent. Under /proc the kernel refuses new
    // directories, even to root, which makes the failure repeatable.
    EXPECT_EQ(messageOf([] { TDFeReportFortes::AJUSTARFILTROPDF("/proc/nao/pode/x.pdf"); }),
              "Erro ao gerar PDF. Diretório: /proc/nao/pode não pode ser criado");
    // A bare file name gets a directory put in front of it.
    EXPECT_TRUE(TDFeReportFortes::AJUSTARFILTROPDF("danfe.pdf").endsWith("/danfe.pdf"));

    QImage img;
    EXPECT_FALSE(TDFeReportFortes::CARREGARLOGO(img, "nem arquivo nem imagem"));
    EXPECT_TRUE(img.isNull());
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    // Besides a file, the logo source may be the image itself as Base64 text. Text that is neither
    // returns false and leaves the image null.
    EXPECT_TRUE(TDFeReportFortes::CARREGARLOGO(img, QString::fromLatin1(png.toBase64())));
    EXPECT_EQ(img.size(), QSize(4, 4));

    QFont f("Liberation Sans");
    f.setPointSizeF(10);
    EXPECT_EQ(TDFeReportFortes::DIMINUIRFONTESENECESSARIO("curto", f, 1000, 5), 10);
    // 200 letters cannot fit a width of 10 at any size, so the shrinking runs down to its lower
    // limit. The short text above fits at once and keeps its 10 points.
    EXPECT_EQ(TDFeReportFortes::DIMINUIRFONTESENECESSARIO(QString(200, u'x'), f, 10, 0), 1) << "a minimum of 0 counts as 1";
    // The bar marks where blanks go: they are added while the text stays narrower than the given
    // width.
    const QString espalhado = TDFeReportFortes::ESPACEJARTEXTOGRAFICO("a|b", 100, f);
    EXPECT_TRUE(espalhado.startsWith("a ") && espalhado.endsWith(" b"));
    EXPECT_LT(QFontMetricsF(f).horizontalAdvance(espalhado), 100);
    EXPECT_EQ(TDFeReportFortes::ESPACEJARTEXTOGRAFICO("a|b", 1, f), "a b") << "already as wide: no extra blanks";
}
