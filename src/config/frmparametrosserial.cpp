/*
 * Lets the user edit a serial port's line settings in a dialog that works on controls only.
 * Carregar copies a TQzPosDevice and the port into the controls, and Aplicar copies them back and
 * returns the port. OK merely accepts the dialog, so nothing reaches the device until the caller
 * runs Aplicar. The combos keep the real value as item data beside the visible text, and both
 * directions go by that data.
 */
#include "config/frmparametrosserial.h"

#include "platform/posprinter/qzposdevice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QComboBox *Lista(QWidget *pai, QFormLayout *f, const char *nome, const QString &rotulo,
                 const std::initializer_list<std::pair<const char *, QVariant>> &itens)
{
    // The first item added becomes the current one, so these combos have a selection even before
    // Carregar runs. Aplicar relies on this when it takes the first character of the parity text.
    auto *c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const auto &[texto, valor] : itens)
        c->addItem(QString::fromUtf8(texto), valor);
    f->addRow(rotulo, c);
    return c;
}

void Escolher(QComboBox *c, const QVariant &valor)
{
    // Matches on the item data, not the caption. A value that is not in the list leaves the
    // selection as it was.
    const int i = c->findData(valor);
    if (i >= 0)
        c->setCurrentIndex(i);
}

} // namespace

TfrmParametrosSerial::TfrmParametrosSerial(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParametrosSerial"));
    setWindowTitle(QStringLiteral("Parâmetros da porta serial"));
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    v->addLayout(f);
    cbxPorta = new QComboBox(this);
    cbxPorta->setObjectName(QStringLiteral("cbxPorta"));
    // Editable, so a port that is not among those offered can still be typed in or shown.
    cbxPorta->setEditable(true);
    f->addRow(QStringLiteral("Porta"), cbxPorta);
    cbxBaud = Lista(this, f, "cbxBaud", QStringLiteral("Baud rate"),
                    {{"1200", 1200}, {"2400", 2400}, {"4800", 4800}, {"9600", 9600}, {"19200", 19200},
                     {"38400", 38400}, {"57600", 57600}, {"115200", 115200}});
    cbxDados = Lista(this, f, "cbxDados", QStringLiteral("Data Bits"), {{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}});
    cbxParidade = Lista(this, f, "cbxParidade", QStringLiteral("Parity"),
                        {{"none", QStringLiteral("N")}, {"odd", QStringLiteral("O")}, {"even", QStringLiteral("E")},
                         {"mark", QStringLiteral("M")}, {"space", QStringLiteral("S")}});
    // The stop bits are whole numbers, with 1,5 held as 15.
    cbxParada = Lista(this, f, "cbxParada", QStringLiteral("Stop Bits"), {{"1", 1}, {"1,5", 15}, {"2", 2}});
    cbxHandShake = Lista(this, f, "cbxHandShake", QStringLiteral("Handshaking"),
                         {{"Nenhum", QStringLiteral("NENHUM")}, {"XON/XOFF", QStringLiteral("XON/XOFF")},
                          {"RTS/CTS", QStringLiteral("RTS/CTS")}, {"DTR/DSR", QStringLiteral("DTR/DSR")}});
    seTimeOut = new QSpinBox(this);
    seTimeOut->setObjectName(QStringLiteral("seTimeOut"));
    seTimeOut->setRange(1, 999);
    f->addRow(QStringLiteral("TimeOut (s)"), seTimeOut);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    botoes->addWidget(btCancelar);
    botoes->addWidget(btOk);
    v->addLayout(botoes);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmParametrosSerial::Carregar(const QStringList &portas, const QString &porta, const TQzPosDevice &dispositivo)
{
    cbxPorta->clear();
    cbxPorta->addItems(portas);
    cbxPorta->setCurrentText(porta);
    Escolher(cbxBaud, dispositivo.Baud);
    if (cbxBaud->findData(dispositivo.Baud) < 0) { // a rate of the file not in the list is kept
        cbxBaud->addItem(QString::number(dispositivo.Baud), dispositivo.Baud);
        Escolher(cbxBaud, dispositivo.Baud);
    }
    Escolher(cbxDados, dispositivo.Data);
    // Converted to QString because the items hold their parity letter as a QString.
    Escolher(cbxParidade, QString(dispositivo.Parity));
    Escolher(cbxParada, dispositivo.Stop);
    Escolher(cbxHandShake, dispositivo.HandShake);
    // The spin box clamps to its range: 0 becomes 1 and 1500 becomes 999.
    seTimeOut->setValue(dispositivo.TimeOut);
}

QString TfrmParametrosSerial::Aplicar(TQzPosDevice &dispositivo) const
{
    dispositivo.Baud = cbxBaud->currentData().toInt();
    dispositivo.Data = cbxDados->currentData().toInt();
    // The stored data is the one-letter code, so "even" on screen goes back as E.
    dispositivo.Parity = cbxParidade->currentData().toString().at(0);
    dispositivo.Stop = cbxParada->currentData().toInt();
    dispositivo.HandShake = cbxHandShake->currentData().toString();
    dispositivo.TimeOut = seTimeOut->value();
    // The port may have been typed by hand, so spaces around it are cut.
    return cbxPorta->currentText().trimmed();
}
