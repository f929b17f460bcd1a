#pragma once
// Enumerations and the error type of the receipt-printer driver. The ordinals are the ones the
// settings file stores.
#include <QString>

#include <stdexcept>

enum TQzPosPrinterModelo {
    ppTexto,
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppCustomPos,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter,
    ppEscDatecs,
    ppEscSunmi,
    ppExterno
};

enum TQzPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

// Member names in ordinal order, as the settings screen lists them.
QString QzPosPrinterModeloNome(TQzPosPrinterModelo modelo);
QString QzPosPaginaCodigoNome(TQzPosPaginaCodigo pagina);

class EQzPosPrinter : public std::runtime_error {
public:
    explicit EQzPosPrinter(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
