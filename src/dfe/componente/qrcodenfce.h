#pragma once
// QR-code text and consumer query address of an NFC-e. The fiscal component owns the
// settings and the services INI; it passes the CSC settings and its address lookup here.
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"

#include <QString>
#include <functional>

class TQRCodeNFCe {
public:
    // Services-INI lookup: state abbreviation, environment, key (URL-QRCode or
    // URL-ConsultaNFCe), QR-code version as a number (0, 1.00, 2.00). Raises when missing.
    using TLerUrl = std::function<QString(const QString &uf, TqzTipoAmbiente ambiente,
                                          const QString &chave, double versao)>;

    // Two characters of the CSC stand-in used when no CSC is configured.
    static constexpr const char *CSCSUBSTITUTO = "QZ";

    // veqr000 up to layout 3.10; otherwise the requested version, at least veqr100.
    static TqzVersaoQrCode AJUSTARVERSAOQRCODE(TqzVersaoQrCode versaoQRCode, double versaoLayout);
    static double VERSAOQRCODENUMERO(TqzVersaoQrCode versaoQRCode);

    static QString GETURLCONSULTANFCE(const TLerUrl &lerUrl, TqzVersaoQrCode versaoQRCode, int CUF,
                                      TqzTipoAmbiente ambiente, double versaoLayout);

    // `csc` is a secret: it only enters the hash.
    static QString GETURLQRCODE(const TLerUrl &lerUrl, TqzVersaoQrCode versaoQRCode, const QString &idCSC,
                                const QString &csc, int CUF, TqzTipoAmbiente ambiente,
                                const QString &chaveAcesso, const QString &destinatario, TDateTime dEmi,
                                Currency vNF, Currency vICMS, const QString &digestValue,
                                double versaoLayout);
};
