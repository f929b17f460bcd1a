/*
 * Sends raw bytes to a printer through a file or device, a serial line, a TCP socket or a print
 * queue. The text of the port alone decides which: Ativar opens it into m_io, Enviar writes to it
 * and Desativar closes it. A queue has no open device, since each Enviar runs its own lp process,
 * so m_ativo and not m_io tells whether the printer is ready. Failures while opening or sending
 * are thrown as EQzPosPrinter. Serial settings are applied while opening, so changing them on an
 * active port needs Desativar and Ativar again.
 */
#include "platform/posprinter/qzposdevice.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>

namespace {

// Recognises host:port written without the TCP: prefix. It limits only the number of digits:
// "host:99999" passes here and is refused by abrirTCP.
const QRegularExpression &reHostPorta()
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z0-9.\-]+:\d{1,5}$)"));
    return re;
}

} // namespace

TQzPosDevice::TQzPosDevice() = default;

TQzPosDevice::~TQzPosDevice()
{
    // Can block for up to the timeout while a TCP connection closes.
    Desativar();
}

void TQzPosDevice::SetPorta(const QString &porta)
{
    // Setting the same port again keeps the connection open. A different one closes it first,
    // because Enviar works out the port type from m_porta at each call and must not combine a new
    // name with an old device.
    if (porta.trimmed() == m_porta)
        return;
    Desativar();
    m_porta = porta.trimmed();
}

TQzTipoPorta TQzPosDevice::TipoPorta() const
{
    const QString p = m_porta;
    if (p.isEmpty())
        return TQzTipoPorta::Nenhuma;
    if (p.startsWith(QLatin1String("TCP:"), Qt::CaseInsensitive) || reHostPorta().match(p).hasMatch())
        return TQzTipoPorta::TCP;
    if (p.startsWith(QLatin1String("RAW:"), Qt::CaseInsensitive))
        return TQzTipoPorta::Raw;
    static const QRegularExpression com(QStringLiteral("^COM\\d+$"), QRegularExpression::CaseInsensitiveOption);
    if (com.match(p).hasMatch() || p.startsWith(QLatin1String("/dev/tty")) || p.startsWith(QLatin1String("/dev/pts/"))
        || p.startsWith(QLatin1String("/dev/rfcomm")))
        return TQzTipoPorta::Serial;
    // Whatever no earlier test recognised is opened as a file, which includes LPT names and other
    // device paths.
    return TQzTipoPorta::Arquivo;
}

// Turns the port text into what the system opens. Windows-style numbers start at 1 and the Linux
// devices at 0, so COM3 becomes /dev/ttyS2 and LPT1 becomes /dev/lp0; COM0 is held at /dev/ttyS0
// by qMax.
QString TQzPosDevice::caminho() const
{
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lpt(QStringLiteral("^LPT(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    if (auto m = com.match(m_porta); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(qMax(0, m.captured(1).toInt() - 1));
    if (auto m = lpt.match(m_porta); m.hasMatch())
        return QStringLiteral("/dev/lp%1").arg(qMax(0, m.captured(1).toInt() - 1));
    // Both prefixes are four characters long, hence mid(4).
    if (m_porta.startsWith(QLatin1String("TCP:"), Qt::CaseInsensitive)
        || m_porta.startsWith(QLatin1String("RAW:"), Qt::CaseInsensitive))
        return m_porta.mid(4);
    return m_porta;
}

// Writes the same keys that SetParamsString reads, so settings can be saved as one line and loaded
// again.
QString TQzPosDevice::ParamsString() const
{
    return QStringLiteral("BAUD=%1 DATA=%2 PARITY=%3 STOP=%4 HANDSHAKE=%5 TIMEOUT=%6")
        .arg(Baud).arg(Data).arg(Parity).arg(Stop).arg(HandShake).arg(TimeOut);
}

// Changes only the settings that are named and valid; unknown keys and bad values are skipped
// without an error. "BAUD=9600 DATA=9 PARITY=even" sets Baud to 9600, leaves Data as it was and
// sets Parity to E. Blanks separate the entries, so "BAUD = 9600" falls into three pieces and
// changes nothing.
void TQzPosDevice::SetParamsString(const QString &params)
{
    for (const QString &par : params.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const int eq = par.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString chave = par.left(eq).toUpper();
        const QString valor = par.mid(eq + 1).trimmed();
        bool ok = false;
        const int n = valor.toInt(&ok);
        if (chave == QLatin1String("BAUD") && ok && n > 0)
            Baud = n;
        else if (chave == QLatin1String("DATA") && ok && n >= 5 && n <= 8)
            Data = n;
        else if (chave == QLatin1String("PARITY") && !valor.isEmpty())
            Parity = valor.at(0).toUpper();
        else if (chave == QLatin1String("STOP") && ok && (n == 1 || n == 15 || n == 2))
            Stop = n;
        else if (chave == QLatin1String("HANDSHAKE") && !valor.isEmpty())
            HandShake = valor.toUpper();
        else if (chave == QLatin1String("TIMEOUT") && ok && n > 0)
            TimeOut = n;
    }
}

// Always throws, so callers rely on nothing after it being run.
void TQzPosDevice::falhar(const QString &motivo) const
{
    throw EQzPosPrinter(QStringLiteral("Impressora na porta %1: %2").arg(m_porta, motivo));
}

void TQzPosDevice::Ativar()
{
    if (m_ativo)
        return;
    switch (TipoPorta()) {
    case TQzTipoPorta::Nenhuma:
        throw EQzPosPrinter(QStringLiteral("Porta não definida"));
    case TQzTipoPorta::Arquivo: {
        auto f = std::make_unique<QFile>(caminho());
        // Append keeps what the file already holds. Unbuffered hands each write straight to the
        // system, which lets Enviar return without a flush.
        if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            falhar(QStringLiteral("não foi possível abrir (%1)").arg(f->errorString()));
        m_io = std::move(f);
        break;
    }
    case TQzTipoPorta::Serial: abrirSerial(); break;
    case TQzTipoPorta::TCP: abrirTCP(); break;
    case TQzTipoPorta::Raw:
        // Nothing is opened for a queue and m_io stays null; only the queue name is checked.
        if (caminho().trimmed().isEmpty())
            falhar(QStringLiteral("fila de impressão não informada"));
        break; // each print is its own job
    }
    // Set last, so a failed opening leaves the device inactive and Ativar can be tried again.
    m_ativo = true;
}

// Opens the port and then applies the line settings. The device reaches m_io only at the end, so
// an exception frees it.
void TQzPosDevice::abrirSerial()
{
    auto s = std::make_unique<QSerialPort>(caminho());
    if (!s->open(QIODevice::WriteOnly))
        falhar(QStringLiteral("não foi possível abrir a porta serial (%1)").arg(s->errorString()));
    s->setBaudRate(Baud);
    s->setDataBits(QSerialPort::DataBits(Data));
    // Any letter other than O, E, M or S means no parity.
    switch (Parity.unicode()) {
    case u'O': s->setParity(QSerialPort::OddParity); break;
    case u'E': s->setParity(QSerialPort::EvenParity); break;
    case u'M': s->setParity(QSerialPort::MarkParity); break;
    case u'S': s->setParity(QSerialPort::SpaceParity); break;
    default: s->setParity(QSerialPort::NoParity); break;
    }
    s->setStopBits(Stop == 2 ? QSerialPort::TwoStop : Stop == 15 ? QSerialPort::OneAndHalfStop : QSerialPort::OneStop);
    if (HandShake == QLatin1String("RTS/CTS"))
        s->setFlowControl(QSerialPort::HardwareControl);
    else if (HandShake == QLatin1String("XON/XOFF"))
        s->setFlowControl(QSerialPort::SoftwareControl);
    else
        s->setFlowControl(QSerialPort::NoFlowControl);
    // This mode runs without flow control and only raises the DTR line, which needs the port to be
    // open already.
    if (HandShake == QLatin1String("DTR/DSR"))
        s->setDataTerminalReady(true);
    m_io = std::move(s);
}

void TQzPosDevice::abrirTCP()
{
    const QString hp = caminho();
    // The last colon separates host and port. "TCP:printer:9200" gives port 9200, "TCP:printer"
    // falls back to 9100, and "TCP:printer:" is refused because the number is empty.
    const int dp = hp.lastIndexOf(u':');
    const QString host = dp > 0 ? hp.left(dp) : hp;
    bool ok = false;
    const int porta = dp > 0 ? hp.mid(dp + 1).toInt(&ok) : 9100;
    // The range check must come before the cast to quint16 below, which would turn 65537 into 1.
    if (dp > 0 && (!ok || porta <= 0 || porta > 65535))
        falhar(QStringLiteral("número de porta TCP inválido"));
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(host, quint16(porta), QIODevice::WriteOnly);
    if (!s->waitForConnected(timeOutMs())) {
        // A timeout gets its own message, so the user can tell a silent printer from a refused
        // connection.
        if (s->error() == QAbstractSocket::SocketTimeoutError)
            falhar(QStringLiteral("não respondeu em %1 s").arg(timeOutMs() / 1000));
        falhar(QStringLiteral("conexão recusada ou impossível (%1)").arg(s->errorString()));
    }
    m_io = std::move(s);
}

// May be called at any time, also when nothing is open.
void TQzPosDevice::Desativar()
{
    if (m_io) {
        if (auto *s = qobject_cast<QTcpSocket *>(m_io.get())) {
            s->disconnectFromHost();
            // The socket stays in a closing state while it still has data to send, so this waits
            // for it. If it is already unconnected there is nothing to wait for.
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(timeOutMs());
        }
        m_io->close();
        m_io.reset();
    }
    m_ativo = false;
}

void TQzPosDevice::Enviar(const QByteArray &dados)
{
    if (!m_ativo)
        throw EQzPosPrinter(QStringLiteral("Impressora não está ativa (porta %1)").arg(m_porta.isEmpty() ? QStringLiteral("não definida") : m_porta));
    if (dados.isEmpty())
        return;
    // Must come before any use of m_io, which is null for a queue.
    if (TipoPorta() == TQzTipoPorta::Raw) {
        enviarRaw(dados);
        return;
    }
    qint64 escrito = 0;
    // A write may take only part of the data. If 600 of 1000 bytes are accepted, the next round
    // sends the remaining 400 from offset 600.
    while (escrito < dados.size()) {
        const qint64 n = m_io->write(dados.constData() + escrito, dados.size() - escrito);
        if (n < 0)
            falhar(QStringLiteral("erro ao enviar (%1)").arg(m_io->errorString()));
        escrito += n;
    }
    if (qobject_cast<QFile *>(m_io.get()))
        return;
    // Sockets and serial ports only queue the bytes in write(), so a printer that stopped
    // accepting data shows up here. The timeout starts anew for each wait, so a long job may take
    // longer than one timeout in total.
    while (m_io->bytesToWrite() > 0) {
        if (!m_io->waitForBytesWritten(timeOutMs()))
            falhar(QStringLiteral("não recebeu os dados em %1 s (%2)").arg(timeOutMs() / 1000).arg(m_io->errorString()));
    }
}

// Hands the bytes to the lp command as one job, with the raw option so that the queue does not
// reformat them. The arguments go as a list without a shell, so a queue name is passed on as it
// is.
void TQzPosDevice::enviarRaw(const QByteArray &dados)
{
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), caminho(), QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-s")});
    if (!lp.waitForStarted(timeOutMs()))
        falhar(QStringLiteral("não foi possível iniciar o lp (%1)").arg(lp.errorString()));
    lp.write(dados);
    // Gives lp its end of input; without it lp would keep waiting for more data until the timeout.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(timeOutMs())) {
        // Kills the process and waits for it to end before the QProcess object is destroyed by the
        // exception.
        lp.kill();
        lp.waitForFinished(1000);
        falhar(QStringLiteral("a fila não aceitou o trabalho em %1 s").arg(timeOutMs() / 1000));
    }
    // Success means the queue accepted the job, not that it has been printed.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        falhar(QStringLiteral("a fila recusou o trabalho (%1)").arg(QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
}

// Appends to the list without clearing it. A maximo of zero or less means no limit.
void TQzPosDevice::AcharPortasSeriais(QStringList &portas, int maximo)
{
    int n = 0;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (maximo > 0 && n >= maximo)
            break;
        portas << info.systemLocation();
        ++n;
    }
}

// Appends one entry per queue that lpstat names. If lpstat cannot start or takes over three
// seconds, the list stays as it was and nothing is thrown.
void TQzPosDevice::AcharPortasRAW(QStringList &portas)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    if (!lpstat.waitForStarted(3000))
        return;
    if (!lpstat.waitForFinished(3000)) {
        lpstat.kill();
        lpstat.waitForFinished(1000);
        return;
    }
    // The RAW: prefix makes each entry a port text that SetPorta accepts as a print queue.
    for (const QString &fila : QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        portas << QStringLiteral("RAW:") + fila.trimmed();
}
