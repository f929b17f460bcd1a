/*
 * Drives TQzPosPrinter over real transports and checks what arrives at the far end: a local TCP
 * listener, a socat pseudo-terminal pair and a replacement lp command found through PATH. Each
 * case sets the port string, activates and prints, then reads the bytes or files that came out,
 * with EscPosReader turning printer commands back into texts, cuts and drawer pulses. Failing
 * ports are checked by their Portuguese message, which must repeat the port as it was set. The
 * serial case needs socat installed.
 */
#include "platform/posprinter/qzposprinter.h"
#include "support/escposreader.h"

#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns a thrown EQzPosPrinter into its text. When nothing is thrown the marker comes back, so the
// comparison in the caller fails with a readable value; any other exception type passes through to
// gtest.
QString mensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EQzPosPrinter &e) {
        return e.Message();
    }
    return QStringLiteral("<sem erro>");
}

// A pseudo-terminal pair made by socat: the printer writes to one end, the test reads the other.
class ParPty {
public:
    // socat creates the two links some time after it starts, so the constructor polls for them, at
    // most 100 times 50 ms, or 5 s. It gives up silently, which is why a test must ask ok() before
    // using the paths.
    ParPty()
    {
        m_dir.setAutoRemove(true);
        m_a = m_dir.filePath("impressora");
        m_b = m_dir.filePath("leitor");
        m_socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + m_a, "pty,raw,echo=0,link=" + m_b});
        for (int i = 0; i < 100 && !(QFile::exists(m_a) && QFile::exists(m_b)); ++i)
            QThread::msleep(50);
    }
    // socat is stopped here, before the members are destroyed, so it no longer holds the pair when
    // m_dir removes the folder with the links.
    ~ParPty()
    {
        m_socat.terminate();
        m_socat.waitForFinished(3000);
    }
    bool ok() const { return QFile::exists(m_a) && QFile::exists(m_b); }
    // Gives the terminal device behind the link, not the link in the temporary folder. Without a
    // link the result is empty.
    QString impressora() const { return QFile::symLinkTarget(m_a); }
    QString leitor() const { return QFile::symLinkTarget(m_b); }

private:
    QTemporaryDir m_dir;
    QString m_a, m_b;
    QProcess m_socat;
};

} // namespace

TEST(QzPosPrinterPortas, TcpListenerReceivesTheJob)
{
    QTcpServer servidor;
    // No port is given, so the system picks a free one and serverPort() tells which.
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    TQzPosPrinter p;
    p.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.serverPort()));
    p.Ativar();
    p.Imprimir(QStringLiteral("</ce>Cupom via rede\r\n</corte_total>"));
    p.Desativar();
    // The job was sent and the port closed before this accept. That works in one thread because
    // the system completes the connection in the listen queue and keeps the bytes until they are
    // read.
    ASSERT_TRUE(servidor.waitForNewConnection(5000));
    QTcpSocket *s = servidor.nextPendingConnection();
    QByteArray recebido;
    // Ends when the printer side has closed or after 2 s without data. The read after the loop
    // picks up bytes that arrived together with the close.
    while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(2000))
        recebido += s->readAll();
    recebido += s->readAll();
    EscPosReader r(recebido);
    ASSERT_TRUE(r.ok()) << r.erro().toStdString();
    EXPECT_EQ(r.textos().value(0), QStringLiteral("Cupom via rede"));
    EXPECT_EQ(r.cortes, QStringList{"total"});

    // The bare host:port form reaches the same printer.
    p.SetPorta(QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort()));
    p.Ativar();
    EXPECT_TRUE(p.Ativo());
    p.Desativar();
}

TEST(QzPosPrinterPortas, RefusedAndSilentTcpPrintersGiveTheirPort)
{
    // A port nobody listens on refuses at once.
    quint16 livre;
    {
        // The inner scope closes the listener again, which leaves a port number that was just free
        // and now refuses connections.
        QTcpServer t;
        ASSERT_TRUE(t.listen(QHostAddress::LocalHost));
        livre = t.serverPort();
    }
    TQzPosPrinter p;
    // In seconds: this is the "1 s" that the time-out message below must show.
    p.Device().TimeOut = 1;
    p.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(livre));
    const QString recusa = mensagem([&] { p.Ativar(); });
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("Impressora na porta TCP:127.0.0.1:%1: conexão recusada").arg(livre)))
        << recusa.toStdString();
    EXPECT_FALSE(p.Ativo());

    // A listener whose queue is full never completes the connection: the time-out ends the wait.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    // The bind was made with port 0, so the number the system chose has to be read back.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    const quint16 porta = ntohs(a.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fila;
    // These clients occupy the listen queue and are never accepted. They must stay alive in fila
    // until the printer has tried, or their places would be free again.
    for (int i = 0; i < 4; ++i) {
        fila.push_back(std::make_unique<QTcpSocket>());
        fila.back()->connectToHost(QHostAddress::LocalHost, porta);
        fila.back()->waitForConnected(300);
    }
    p.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(porta));
    const QString silencio = mensagem([&] { p.Ativar(); });
    EXPECT_EQ(silencio, QStringLiteral("Impressora na porta TCP:127.0.0.1:%1: não respondeu em 1 s").arg(porta));
    fila.clear();
    ::close(fd);
}

TEST(QzPosPrinterPortas, SerialPseudoTerminalPair)
{
    ParPty par;
    ASSERT_TRUE(par.ok()) << "socat did not make the pseudo-terminal pair";
    QSerialPort leitor(par.leitor());
    // The reading end is opened before anything is printed, so it is ready when the bytes come.
    ASSERT_TRUE(leitor.open(QIODevice::ReadOnly));
    TQzPosPrinter p;
    p.SetPorta(par.impressora());
    p.Device().SetParamsString(QStringLiteral("BAUD=115200 DATA=8 PARITY=N STOP=1"));
    p.Ativar();
    p.Imprimir(QStringLiteral("</ce>Cupom serial ção\r\n"));
    p.AbrirGaveta(2);
    p.Desativar();
    QByteArray recebido;
    // Only the length is used, to know when the text has arrived in full; the 5 added bytes are
    // the drawer command. Should fewer come, 2 s of silence end the loop.
    const QByteArray esperado = p.GerarBytes(QStringLiteral("</ce>Cupom serial ção\r\n"));
    while (recebido.size() < esperado.size() + 5 && leitor.waitForReadyRead(2000))
        recebido += leitor.readAll();
    EscPosReader r(recebido);
    ASSERT_TRUE(r.ok()) << r.erro().toStdString();
    EXPECT_EQ(r.textos().value(0), QStringLiteral("Cupom serial ção"));
    ASSERT_EQ(r.gavetas.size(), 1);
    // Drawers count from 1 in AbrirGaveta but from 0 in the command byte, so drawer 2 is sent as
    // 1.
    EXPECT_EQ(r.gavetas[0].at(0), '\x01') << "drawer 2";
}

TEST(QzPosPrinterPortas, CupsQueueGetsOneRawJobPerPrint)
{
    // A stand-in lp on the PATH records its arguments and the job it receives.
    QTemporaryDir dir;
    const QString script = dir.filePath("lp");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second argument is the queue name, as in "-d termica". For the queue recusa the script
    // fails with a text on stderr; otherwise it saves its arguments and its standard input beside
    // itself.
    f.write("#!/bin/sh\n"
            "if [ \"$2\" = recusa ]; then echo 'lp: The printer or class does not exist.' >&2; exit 1; fi\n"
            "echo \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/job\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray pathAntigo = qgetenv("PATH");
    // Placed in front of the old PATH so this lp is found before an installed one, while sh, cat
    // and dirname still resolve.
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + pathAntigo);

    TQzPosPrinter p;
    p.SetPorta(QStringLiteral("RAW:termica"));
    p.Ativar();
    p.Imprimir(QStringLiteral("Cupom na fila\r\n"));
    QFile job(dir.filePath("job")), args(dir.filePath("args"));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll().trimmed(), QByteArray("-d termica -o raw -s"));
    EscPosReader r(job.readAll());
    EXPECT_EQ(r.textos(), QStringList{"Cupom na fila"});

    p.SetPorta(QStringLiteral("RAW:recusa"));
    p.Ativar();
    // Activating the refused queue raises nothing; the error comes with the print, and lp's stderr
    // is quoted in it.
    EXPECT_EQ(mensagem([&] { p.Imprimir(QStringLiteral("x")); }),
              QStringLiteral("Impressora na porta RAW:recusa: a fila recusou o trabalho (lp: The printer or class does not exist.)"));
    qputenv("PATH", pathAntigo);
}
