#pragma once
// QR codes in tests: draw the symbol a printer would print from the data it received, and read
// every QR code of an image or a PDF page back with zbarimg.
#include <QByteArray>
#include <QImage>
#include <QStringList>

// The symbol of the data (level 0 L .. 3 H) with a quiet zone, modulo pixels per module.
QImage DesenharQRCode(const QByteArray &dados, int nivel, int modulo = 4);
// The decoded texts of the QR codes zbarimg finds in the image or file; empty when none.
QStringList LerQRCodes(const QImage &imagem);
QStringList LerQRCodesArquivo(const QString &arquivo);
