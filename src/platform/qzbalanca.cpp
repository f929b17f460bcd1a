/*
 * Asks a scale on a serial port for a weight and passes the decoded answer to a callback. Ativar
 * must have opened the port before SolicitarPeso, which sends the request byte, marks a request as
 * pending and starts a timer. Either dadosChegaram finds a complete frame or tempoEsgotado fires;
 * both end in concluir, which clears the pending mark so that a request is answered once. Signals
 * drive all this, so the thread needs a running event loop.
 */
#include "platform/qzbalanca.h"

#include <QDateTime>
#include <QFile>
#include <QSerialPort>
#include <QTextStream>
#include <QTimer>
#include <stdexcept>

namespace {

constexpr char kEnq = 0x05;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

QSerialPort::Parity Paridade(int p)
{
    switch (p) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits Parada(int s)
{
    switch (s) {
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

QSerialPort::FlowControl Fluxo(int h)
{
    switch (h) {
    case 1: return QSerialPort::HardwareControl;
    case 2: return QSerialPort::SoftwareControl;
    default: return QSerialPort::NoFlowControl;
    }
}

// Makes control bytes readable in the log: STX, 01250, ETX is written as "#0201250#03".
QString Visivel(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u > 0x7e) ? QStringLiteral("#%1").arg(u, 2, 16, QLatin1Char('0')) : QString(QLatin1Char(c));
    }
    return out;
}

} // namespace

TQzBalanca::TQzBalanca(QObject *parent)
    : QObject(parent)
    , m_tempo(new QTimer(this))
{
    m_tempo->setSingleShot(true);
    connect(m_tempo, &QTimer::timeout, this, [this] { tempoEsgotado(); });
}

TQzBalanca::~TQzBalanca() = default;

void TQzBalanca::Ativar()
{
    Desativar();
    // Held locally until it is open and configured, so a failure leaves m_porta empty and Ativo()
    // false.
    auto porta = std::make_unique<QSerialPort>();
    porta->setPortName(Porta);
    if (!porta->open(QIODevice::ReadWrite)) {
        const QString erro = QStringLiteral("Não foi possível abrir a porta da balança %1: %2").arg(Porta, porta->errorString());
        registrar(erro);
        throw std::runtime_error(erro.toStdString());
    }
    porta->setBaudRate(Baud);
    // A number outside 5 to 8 is no valid data-bit setting and becomes 8.
    porta->setDataBits(static_cast<QSerialPort::DataBits>(Data >= 5 && Data <= 8 ? Data : 8));
    porta->setParity(Paridade(Parity));
    porta->setStopBits(Parada(Stop));
    porta->setFlowControl(Fluxo(HandShake));
    connect(porta.get(), &QSerialPort::readyRead, this, [this] { dadosChegaram(); });
    m_porta = std::move(porta);
    registrar(QStringLiteral("Ativada na porta %1 (%2 bps)").arg(Porta).arg(Baud));
}

void TQzBalanca::Desativar()
{
    // A pending request is dropped without calling OnLePeso. Ativar comes through here as well.
    m_tempo->stop();
    m_aguardando = false;
    if (m_porta) {
        m_porta->close();
        m_porta.reset();
        registrar(QStringLiteral("Desativada"));
    }
}

bool TQzBalanca::Ativo() const { return m_porta && m_porta->isOpen(); }

void TQzBalanca::SolicitarPeso(int timeoutMs)
{
    if (!Ativo())
        throw std::runtime_error("A balança não está ativa.");
    m_recebido.clear();
    m_porta->readAll(); // an old answer must not be taken for this one
    m_aguardando = true;
    m_porta->write(QByteArray(1, kEnq));
    m_porta->flush();
    registrar(QStringLiteral("TX: ") + Visivel(QByteArray(1, kEnq)));
    m_tempo->start(timeoutMs > 0 ? timeoutMs : 2000);
}

void TQzBalanca::dadosChegaram()
{
    const QByteArray chegou = m_porta->readAll();
    if (!m_aguardando)
        return;
    // An answer can arrive in pieces, for instance STX 012 and then 50 ETX, so bytes are gathered
    // until the frame is complete.
    m_recebido += chegou;
    const int inicio = m_recebido.indexOf(kStx);
    // ETX is searched for after STX, which lets stray bytes before the frame pass without harm.
    const int fim = inicio < 0 ? -1 : m_recebido.indexOf(kEtx, inicio + 1);
    if (fim < 0)
        return;
    const QByteArray corpo = m_recebido.mid(inicio + 1, fim - inicio - 1).trimmed();
    registrar(QStringLiteral("RX: ") + Visivel(m_recebido));
    if (corpo.startsWith('I'))
        concluir(0, -1);
    else if (corpo.startsWith('N'))
        concluir(0, -2);
    else if (corpo.startsWith('S'))
        concluir(0, -10);
    else {
        bool ok = false;
        // "01250" gives 1250 grams, reported as 1.25 kg. An empty body fails the conversion, and a
        // parsed value below zero is refused as well.
        const qint64 gramas = corpo.toLongLong(&ok);
        if (ok && gramas >= 0)
            concluir(double(gramas) / 1000.0, 1);
        else
            concluir(0, -1); // an unreadable answer is read again
    }
}

void TQzBalanca::tempoEsgotado()
{
    if (!m_aguardando)
        return;
    registrar(QStringLiteral("Sem resposta (tempo esgotado)"));
    concluir(0, 0);
}

void TQzBalanca::concluir(double peso, int leitura)
{
    // The state is settled before the callback runs, so OnLePeso may call SolicitarPeso at once
    // without its new request being cleared here.
    m_tempo->stop();
    m_aguardando = false;
    m_ultimoPeso = peso;
    m_ultimaLeitura = leitura;
    if (OnLePeso)
        OnLePeso(peso, leitura);
}

void TQzBalanca::registrar(const QString &linha)
{
    // Logging is optional, and a log file that cannot be opened is ignored so that weighing goes
    // on.
    if (ArqLog.isEmpty())
        return;
    QFile f(ArqLog);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&f) << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")) << ' ' << linha << '\n';
}
