#pragma once
// The serial parameters of the receipt printer's port: the port and the line settings the
// printer's device uses (baud rate, data bits, parity, stop bits, handshake, time-out).
#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;
class TQzPosDevice;

class TfrmParametrosSerial : public QDialog {
public:
    explicit TfrmParametrosSerial(QWidget *parent = nullptr);

    QComboBox *cbxPorta;
    QComboBox *cbxBaud;
    QComboBox *cbxDados;
    QComboBox *cbxParidade;
    QComboBox *cbxParada;
    QComboBox *cbxHandShake;
    QSpinBox *seTimeOut;
    QPushButton *btOk;
    QPushButton *btCancelar;

    // Fills the controls from a port (with the ports to offer) and the device's settings.
    void Carregar(const QStringList &portas, const QString &porta, const TQzPosDevice &dispositivo);
    // Writes the chosen settings into the device; returns the chosen port.
    QString Aplicar(TQzPosDevice &dispositivo) const;
};
