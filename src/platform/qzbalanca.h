#pragma once
// Electronic scale on a serial port. Model 0 speaks the common counter-scale protocol: the
// program sends ENQ (0x05) and the scale answers STX, five characters, ETX. Five digits are the
// weight in grams; "IIIII" an unstable reading, "NNNNN" a negative weight, "SSSSS" overweight.
// A request is answered once through OnLePeso on the thread that made it: the weight in kg
// (0 when there is none) and the reading code of UltimaLeitura: 1 a weight, -1 unstable,
// -2 negative, -10 overweight, 0 no answer in time.
// Every request and answer goes to the log file, when one is named.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;
class QTimer;

class TQzBalanca : public QObject {
public:
    explicit TQzBalanca(QObject *parent = nullptr);
    ~TQzBalanca() override;

    int Modelo = 0;
    int HandShake = 0; // 0 none, 1 hardware (RTS/CTS), 2 software (XON/XOFF)
    int Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int Stop = 0;      // 0 one, 1 one and a half, 2 two
    int Data = 8;
    int Baud = 9600;
    QString Porta = QStringLiteral("COM1");
    QString ArqLog;

    // Opens the port; raises std::runtime_error with the reason when it cannot.
    void Ativar();
    void Desativar();
    bool Ativo() const;

    // Asks for the weight; the answer (or the time-out) arrives through OnLePeso.
    void SolicitarPeso(int timeoutMs);
    int UltimaLeitura() const { return m_ultimaLeitura; }
    double UltimoPeso() const { return m_ultimoPeso; }
    // The raw bytes of the last answer (empty after a time-out).
    QByteArray UltimaResposta() const { return m_recebido; }

    std::function<void(double peso, int leitura)> OnLePeso;

private:
    void dadosChegaram();
    void tempoEsgotado();
    void concluir(double peso, int leitura);
    void registrar(const QString &linha);

    std::unique_ptr<QSerialPort> m_porta;
    QTimer *m_tempo;
    QByteArray m_recebido;
    bool m_aguardando = false;
    int m_ultimaLeitura = 0;
    double m_ultimoPeso = 0;
};
