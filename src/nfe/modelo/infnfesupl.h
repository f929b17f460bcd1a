#pragma once
// NFC-e supplement (infNFeSupl); filled by the fiscal component before writing.
#include <QString>

class TinfNFeSupl {
public:
    QString qrCode;                              // QR-code content printed on the receipt
    QString urlChave;                            // consultation address by access key
};
