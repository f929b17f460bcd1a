#pragma once
// Published NFC-e QR-code base addresses and consumer query addresses, per state and
// environment. They are the defaults of the services INI keys `URL-QRCode` and
// `URL-ConsultaNFCe`; an INI file named by the settings may override any of them.
#include "nfe/comum/conversaonfe.h"
#include <QString>

class TUrlsNFCe {
public:
    // The built-in services table (the program's resource), whose "NFCe_<UF>_<P|H>" sections
    // hold the URL-QRCode and URL-ConsultaNFCe keys.
    static QString INISERVICOS();

    // Key lookup as the services INI does it: the key with "_" + version (two decimals) when
    // present, else the highest versioned key not above the version, else the bare key.
    // `arquivoIni` overrides the embedded table when not empty. A missing section or key
    // raises EQzDFeException with the services-INI lookup's message.
    static QString LERURL(const QString &uf, TqzTipoAmbiente ambiente, const QString &chave,
                          double versao, const QString &arquivoIni = QString());

    static QString NOMERECURSO() { return QStringLiteral("QZNFESERVICOS"); }
};
