/*
 * Builds the two NFC-e addresses: the consumer query, and the QR code with its parameters and
 * SHA-1 hash. Both first settle the QR-code version from the layout version and look up the base
 * address under that number. The QR-code text then takes one of two forms, values between bars for
 * veqr200 or named parameters otherwise. No state is kept, so all input comes through the
 * arguments and the lookup function.
 */
#include "dfe/componente/qrcodenfce.h"

#include "nfe/comum/auxiliar.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/timezoneconf.h"

#include <QCryptographicHash>

namespace {

// Two upper-case hexadecimal digits per character of the text.
QString hexDeTexto(const QString &texto, bool minusculas)
{
    const QString hex = QString::fromLatin1(texto.toUtf8().toHex().toUpper());
    return minusculas ? hex.toLower() : hex;
}

} // namespace

TqzVersaoQrCode TQRCodeNFCe::AJUSTARVERSAOQRCODE(TqzVersaoQrCode versaoQRCode, double versaoLayout)
{
    // The margin keeps a 3.10 that arithmetic left a hair above the literal on the veqr000 side.
    if (versaoLayout <= 3.10 + 1e-9)
        return veqr000;
    return versaoQRCode < veqr100 ? veqr100 : versaoQRCode;
}

double TQRCodeNFCe::VERSAOQRCODENUMERO(TqzVersaoQrCode versaoQRCode)
{
    switch (versaoQRCode) {
    case veqr100: return 1.0;
    case veqr200: return 2.0;
    default: return 0.0;
    }
}

QString TQRCodeNFCe::GETURLCONSULTANFCE(const TLerUrl &lerUrl, TqzVersaoQrCode versaoQRCode, int CUF,
                                        TqzTipoAmbiente ambiente, double versaoLayout)
{
    const TqzVersaoQrCode versao = AJUSTARVERSAOQRCODE(versaoQRCode, versaoLayout);
    return lerUrl(CUFTOUF(CUF), ambiente, QStringLiteral("URL-ConsultaNFCe"), VERSAOQRCODENUMERO(versao));
}

QString TQRCodeNFCe::GETURLQRCODE(const TLerUrl &lerUrl, TqzVersaoQrCode versaoQRCode, const QString &idCSC,
                                  const QString &csc, int CUF, TqzTipoAmbiente ambiente,
                                  const QString &chaveAcesso, const QString &destinatario, TDateTime dEmi,
                                  Currency vNF, Currency vICMS, const QString &digestValue,
                                  double versaoLayout)
{
    const TqzVersaoQrCode versao = AJUSTARVERSAOQRCODE(versaoQRCode, versaoLayout);
    const QString uf = CUFTOUF(CUF);
    const QString base = lerUrl(uf, ambiente, QStringLiteral("URL-QRCode"), VERSAOQRCODENUMERO(versao));

    const QString chave = QzSoNumeros(chaveAcesso);
    const QString dest = destinatario.trimmed();
    // These three UF codes get lower-case hex. The digits are part of the hashed text, so their
    // case changes the hash as well as the address.
    const bool minusculas = CUF == 35 || CUF == 41 || CUF == 50;
    const QString dhEmiHex = hexDeTexto(DATETIMETODH(dEmi) + GETUTC(uf, dEmi), minusculas);
    const QString digestHex = hexDeTexto(digestValue, minusculas);

    bool ok = false;
    const qlonglong idNumero = idCSC.trimmed().toLongLong(&ok);
    // An id that is not a number counts as 0. For id 1, veqr200 writes 1 and the other versions
    // 000001.
    const qlonglong id = ok ? idNumero : 0;
    const QString idCSCTexto = versao == veqr200 ? QString::number(id) : INTTOSTRZERO(id, 6);

    QString token = csc;
    if (token.isEmpty())
        token = chave.mid(6, 8) + QLatin1String(CSCSUBSTITUTO) + chave.mid(2, 2) + idCSCTexto.mid(2, 4);

    const QString total = vNF.ToString(2);
    const QString totalICMS = vICMS.ToString(2);
    const QString tpAmb = TPAMBTOSTR(ambiente);

    QString parametros;
    if (versao == veqr200) {
        parametros = chave + QStringLiteral("|2|") + tpAmb + QLatin1Char('|');
        // Only emission type 9 adds the day, total and digest, as in key|2|1|05|10.00|digest| for
        // the 5th of the month; otherwise the text stops after the environment.
        if (EXTRAIRTIPOEMISSAOCHAVEACESSO(chave) == 9)
            parametros += DateTimeToQDate(dEmi).toString(QStringLiteral("dd")) + QLatin1Char('|') + total
                          + QLatin1Char('|') + digestHex + QLatin1Char('|');
    } else {
        parametros = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + tpAmb;
        if (!dest.isEmpty())
            parametros += QStringLiteral("&cDest=") + dest;
        parametros += QStringLiteral("&dhEmi=") + dhEmiHex + QStringLiteral("&vNF=") + total
                      + QStringLiteral("&vICMS=") + totalICMS + QStringLiteral("&digVal=") + digestHex
                      + QStringLiteral("&cIdToken=");
    }

    // The token enters only the hash, after the id. parametros must be final by now, because the
    // address repeats the text that was hashed.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((parametros + idCSCTexto + token).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .toUpper());

    if (versao == veqr200) {
        QString url = base;
        // The configured address may already hold the query start, so it is added only when
        // absent.
        if (!url.contains(QLatin1String("?p=")))
            url += QLatin1String("?p=");
        return url + parametros + idCSCTexto + QLatin1Char('|') + hash;
    }
    return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + parametros
           + idCSCTexto + QStringLiteral("&cHashQRCode=") + hash;
}
