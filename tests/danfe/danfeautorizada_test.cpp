// A document authorised by the test authority printed as the sale road prints it: ESC/POS bytes
// to a file port (during the send) and to a TCP printer, and the roll DANFE as PDF; every QR code
// read back is the document's own QR text.
#include "danfe/qznfedanfcefortes.h"
#include "danfe/qznfedanfcefortesa4.h"
#include "danfe/qznfedanfeescpos.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nferecepcao.h"
#include "dfe/webservices/webservices.h"
#include "nfe/comum/timezoneconf.h"
#include "nfe/modelo/nfe.h"
#include "platform/posprinter/qzposprinter.h"
#include "support/autoridadefiscal.h"
#include "support/escposreader.h"
#include "support/qrcodeleitor.h"
#include "support/reportcheck.h"
#include "support/testcerts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../nfe/nfefixtures.h"

namespace {

// Reads the single QR code out of printer bytes. A parse error or another number of codes is
// returned as a text in angle brackets, so the failed comparison itself tells the cause.
QString qrDoBytes(const QByteArray &bytes)
{
    EscPosReader r(bytes);
    if (!r.ok() || r.qrCodes().size() != 1)
        return QStringLiteral("<leitura: %1, %2 QR>").arg(r.erro()).arg(r.qrCodes().size());
    // The bytes carry only the data and correction level of the code, so it is drawn from them and
    // then read as an image, as a scanner would.
    const QStringList lidos = LerQRCodes(DesenharQRCode(r.qrCodes()[0].dados, r.qrCodes()[0].nivel));
    // Gives an empty text, not an out-of-range access, when nothing could be read.
    return lidos.value(0);
}

// The component talking to the test authority, which authorises every document.
void configurar(TQzNFe &qz, AutoridadeFiscal &autoridade, QTemporaryDir &dir)
{
    // A fixed offset keeps the document's times independent of the zone of the machine that runs
    // the test.
    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    TConfiguracoesNFe &c = qz.Configuracoes();
    c.WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
    c.Geral().SETSSLCRYPTLIB(cryOpenSSL);
    c.Geral().SETSSLHTTPLIB(httpOpenSSL);
    c.Geral().SETSSLXMLSIGNLIB(xsLibXml2);
    c.Geral().SETMODELODF(moNFCe);
    c.Geral().SETIDCSC(QStringLiteral("000001"));
    c.Geral().SETCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    c.Certificados().SETSENHA(TestCertPassword());
    c.Certificados().SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
    qz.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
    qz.SSL().TimeOut = 20000;
    c.WebServices().SETUF(QStringLiteral("SP"));
    c.WebServices().Ambiente = taHomologacao;
    c.WebServices().AguardarConsultaRet = 0;
    // QZ_SOURCE_DIR is a string macro joined to the literal at compile time, so the schemas come
    // from the source tree. What the component saves goes to the temporary folder.
    c.Arquivos().SETPATHSCHEMAS(QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
    c.Arquivos().SETPATHSALVAR(dir.filePath(QStringLiteral("salvos")));
    c.Arquivos().PathNFe = dir.filePath(QStringLiteral("nfe"));
    // The service addresses come from the test authority, set here to answer "autorizado".
    // LERPARAMSINI follows last, once the state, the environment and this file are set.
    c.Arquivos().SETINISERVICOS(autoridade.servicos({{QStringLiteral("aut"), QStringLiteral("autorizado")}}));
    qz.LERPARAMSINI(false);
}

} // namespace

TEST(DanfeAutorizada, EscPosToFileAndTcpAndRollPdfCarryTheDocumentsQrCode)
{
    AutoridadeFiscal autoridade;
    ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
    QTemporaryDir dir;
    TQzNFe qz;
    configurar(qz, autoridade, dir);

    TQzPosPrinter impressora;
    // A plain file path serves as the printer port, so the bytes can be read back afterwards.
    const QString porta = dir.filePath(QStringLiteral("cupom.prn"));
    impressora.SetPorta(porta);
    TQzNFeDANFeESCPOS escpos;
    escpos.SetPosPrinter(&impressora);
    // The send prints by itself through this chain: component, DANFE class, printer.
    qz.SETDANFE(&escpos);

    NotaFiscal &n = qz.NotasFiscais().ADD();
    nfeteste::PreencherNFCe(n.NFe());
    n.NFe().Ide->nNF = 9;
    ASSERT_TRUE(qz.ENVIAR(21, true, true)) << qz.WebServices().Enviar().Msg().toStdString();
    ASSERT_TRUE(n.Confirmada());
    // The text stored in the document is the reference for all the codes read below.
    const QString qr = n.NFe().infNFeSupl->qrCode;
    ASSERT_FALSE(qr.isEmpty());
    // Closes the port before the file is read and before the printer is pointed elsewhere.
    impressora.Desativar();

    QFile arquivo(porta);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray doArquivo = arquivo.readAll();
    EXPECT_EQ(qrDoBytes(doArquivo), qr) << "printed by the send itself";
    // The protocol number comes with the authority's answer, so finding it proves that the print
    // came after the authorisation.
    EXPECT_TRUE(EscPosReader(doArquivo).textos().contains(QStringLiteral("Protocolo de Autorização: ") + n.NFe().procNFe->nProt));

    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    impressora.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.serverPort()));
    // Works on one thread because the system completes the connection for a listening socket; the
    // test accepts it only after the print is done.
    n.IMPRIMIR();
    impressora.Desativar();
    ASSERT_TRUE(servidor.waitForNewConnection(5000));
    QTcpSocket *s = servidor.nextPendingConnection();
    QByteArray doTcp;
    // Ends when the printer side disconnects or after two seconds without data. The read after the
    // loop takes what was still buffered when the state changed.
    while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(2000))
        doTcp += s->readAll();
    doTcp += s->readAll();
    EXPECT_EQ(qrDoBytes(doTcp), qr);

    TQzNFeDANFCeFortes roll;
    roll.SETPATHPDF(dir.path());
    qz.SETDANFE(&roll);
    qz.NotasFiscais().IMPRIMIRPDF();
    ASSERT_TRUE(QFile::exists(roll.ArquivoPDF()));
    QProcess p;
    // Needs the pdftoppm tool on the machine. It adds page numbers to the given prefix, hence the
    // wildcard in the search that follows.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), roll.ArquivoPDF(),
                                         dir.filePath(QStringLiteral("pagina"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList paginas = QDir(dir.path()).entryList({QStringLiteral("pagina*.png")});
    ASSERT_FALSE(paginas.isEmpty());
    // Comparing whole lists also proves that the first page holds just one code.
    EXPECT_EQ(LerQRCodesArquivo(dir.filePath(paginas.first())), QStringList{qr});

    // The A4 page builds its QR code again from the note: it reads as the text issued with it.
    TQzNFeDANFCeFortesA4 a4;
    // A folder of its own keeps this PDF apart from the roll's.
    a4.SETPATHPDF(dir.filePath(QStringLiteral("a4")));
    qz.SETDANFE(&a4);
    qz.NotasFiscais().IMPRIMIRPDF();
    EXPECT_EQ(DecodePdfPage(a4.ArquivoPDF()), QStringList{QStringLiteral("QR-Code:") + qr});
}

TEST(DanfeAutorizada, APrinterThatRefusesLeavesTheSendAuthorisedAndSaysSoInTheLog)
{
    AutoridadeFiscal autoridade;
    ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
    QTemporaryDir dir;
    TQzNFe qz;
    configurar(qz, autoridade, dir);
    QStringList log;
    qz.OnGerarLog = [&](const QString &linha) {
        log << linha;
        return false;
    };
    quint16 livre;
    {
        // Finds a port where nobody listens: the system picks a free one, and the server is
        // destroyed at the closing brace, so a later connection is refused.
        QTcpServer t;
        ASSERT_TRUE(t.listen(QHostAddress::LocalHost));
        livre = t.serverPort();
    }
    TQzPosPrinter impressora;
    // Kept short so that the failed print does not hold up the test.
    impressora.Device().TimeOut = 1;
    impressora.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(livre));
    TQzNFeDANFeESCPOS escpos;
    escpos.SetPosPrinter(&impressora);
    qz.SETDANFE(&escpos);
    NotaFiscal &n = qz.NotasFiscais().ADD();
    nfeteste::PreencherNFCe(n.NFe());
    n.NFe().Ide->nNF = 10;
    // The document is already authorised when printing fails, so the send must still report
    // success; otherwise a caller would take it for a rejected one.
    EXPECT_TRUE(qz.ENVIAR(22, true, true));
    EXPECT_TRUE(n.Confirmada());
    // Must stop the test when nothing was logged, because first() on an empty list is not allowed.
    ASSERT_FALSE(log.filter(QStringLiteral("ERRO ao imprimir o DANFE: ")).isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("ERRO ao imprimir o DANFE: ")).first().contains(QStringLiteral("TCP:127.0.0.1:%1").arg(livre)));
}
