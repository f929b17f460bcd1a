/*
 * Draws bytes as a QR code with libqrencode and reads codes back by running zbarimg on an image
 * file. LerQRCodes() saves its image as a PNG in a temporary folder that lasts until
 * LerQRCodesArquivo() has returned.
 */
#include "support/qrcodeleitor.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <qrencode.h>

#include <memory>

QImage DesenharQRCode(const QByteArray &dados, int nivel, int modulo)
{
    const QRecLevel niveis[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    std::unique_ptr<QRcode, void (*)(QRcode *)> qr(
        QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char *>(dados.constData()), 0,
                          niveis[qBound(0, nivel, 3)]),
        QRcode_free);
    if (!qr)
        return {};
    const int borda = 4;
    // The quiet zone counts on both sides: a 21-module symbol at 4 pixels per module gives (21 +
    // 8) * 4 = 116 pixels.
    const int lado = (qr->width + 2 * borda) * modulo;
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                p.fillRect((x + borda) * modulo, (y + borda) * modulo, modulo, modulo, Qt::black);
    return img;
}

QStringList LerQRCodesArquivo(const QString &arquivo)
{
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                        QStringLiteral("-Sqrcode.enable"), arquivo});
    if (!z.waitForFinished(60000))
        return {};
    // zbarimg ends each text with a newline, so a code whose own text has line breaks comes back
    // as several entries.
    return QString::fromUtf8(z.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList LerQRCodes(const QImage &imagem)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("qr.png"));
    if (!imagem.save(arq))
        return {};
    return LerQRCodesArquivo(arq);
}
