#pragma once
// The port a receipt printer is reached through:
//   "TCP:host:port" or "host:port"  a network printer (raw socket, usually port 9100);
//   "RAW:queue"                     a CUPS queue, each print one raw job (lp -o raw);
//   "COMn", "/dev/tty...", "/dev/pts/n"  a serial line (parameters in ParamsString);
//   "LPTn"                          the parallel device /dev/lp(n-1);
//   anything else                   a file or device path, appended to.
// Every wait is bounded by TimeOut; a port that cannot be opened or a printer that does not
// answer raises EQzPosPrinter with the port's name.
#include "platform/posprinter/qzposprintertypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

enum class TQzTipoPorta { Nenhuma, Arquivo, Serial, TCP, Raw };

class TQzPosDevice {
public:
    TQzPosDevice();
    ~TQzPosDevice();
    TQzPosDevice(const TQzPosDevice &) = delete;
    TQzPosDevice &operator=(const TQzPosDevice &) = delete;

    QString Porta() const { return m_porta; }
    // A new port closes the old one first.
    void SetPorta(const QString &porta);
    TQzTipoPorta TipoPorta() const;

    // Serial parameters and time-out as "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE=NENHUM TIMEOUT=3".
    QString ParamsString() const;
    void SetParamsString(const QString &params);

    int Baud = 9600;
    int Data = 8;
    QChar Parity = u'N'; // N, O, E, M, S
    int Stop = 1;        // 1, 15 (one and a half) or 2
    QString HandShake = QStringLiteral("NENHUM"); // NENHUM, XON/XOFF, RTS/CTS, DTR/DSR
    int TimeOut = 3;     // seconds

    bool Ativo() const { return m_ativo; }
    void Ativar();
    void Desativar();
    // Sends the bytes and waits until the port took them; one call is one job on a CUPS queue.
    void Enviar(const QByteArray &dados);

    // Port search: serial lines (up to the given number) and the CUPS queues as "RAW:name".
    static void AcharPortasSeriais(QStringList &portas, int maximo = 64);
    static void AcharPortasRAW(QStringList &portas);

private:
    QString caminho() const; // path, queue or host:port without the prefix
    int timeOutMs() const { return (TimeOut > 0 ? TimeOut : 3) * 1000; }
    void abrirSerial();
    void abrirTCP();
    void enviarRaw(const QByteArray &dados);
    [[noreturn]] void falhar(const QString &motivo) const;

    QString m_porta;
    bool m_ativo = false;
    std::unique_ptr<QIODevice> m_io;
};
