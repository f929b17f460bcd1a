/*
 * Turns barcode values into lists of dark rectangles, in the unit of the target box they are
 * given. BarcodeModules stretches a zint vector drawing over the target; QRCodeModules builds a
 * square grid from the libqrencode matrix. Both raise std::runtime_error when encoding fails, and
 * a unique_ptr frees the library's object on every way out.
 */
#include "platform/report/reportbarcode.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>
#include <stdexcept>

QVector<QRectF> BarcodeModules(const QString &symbology, const QString &value, const QRectF &target, QString *text)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym)
        throw std::runtime_error("sem memória para o código de barras");
    // Whatever is not code128 is encoded with the EAN family constant, where the number of digits
    // picks the size; that is why lengths are checked and padded below.
    sym->symbology = symbology == QLatin1String("code128") ? BARCODE_CODE128 : BARCODE_EANX;
    sym->show_hrt = 0;
    sym->input_mode = UNICODE_MODE;
    QString data = value.trimmed();
    if (symbology == QLatin1String("ean8") && data.size() > 8)
        throw std::runtime_error(QStringLiteral("EAN-8 com mais de 8 dígitos: \"%1\"").arg(data).toStdString());
    // Short codes take leading zeros: the encoder would otherwise pick a smaller EAN or an add-on.
    if (symbology == QLatin1String("ean13") && !data.isEmpty() && data.size() < 12)
        data = data.rightJustified(12, QLatin1Char('0'));
    if (symbology == QLatin1String("ean8") && !data.isEmpty() && data.size() < 7)
        data = data.rightJustified(7, QLatin1Char('0'));
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (rc >= ZINT_ERROR)
        throw std::runtime_error(QStringLiteral("\"%1\": %2").arg(data, QString::fromLatin1(sym->errtxt)).toStdString());
    if (ZBarcode_Buffer_Vector(sym.get(), 0) >= ZINT_ERROR || !sym->vector)
        throw std::runtime_error(QString::fromLatin1(sym->errtxt).toStdString());
    if (text)
        *text = QString::fromUtf8(reinterpret_cast<const char *>(sym->text));
    QVector<QRectF> bars;
    const zint_vector *v = sym->vector;
    if (v->width <= 0 || v->height <= 0)
        return bars;
    // The axes scale separately, so bars fill the target whatever its proportions: 200 units over
    // 50 mm give 0.25 mm each.
    const double sx = target.width() / v->width;
    const double sy = target.height() / v->height;
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7) // white fill of the background
            continue;
        bars.push_back(QRectF(target.left() + r->x * sx, target.top() + r->y * sy, r->width * sx, r->height * sy));
    }
    return bars;
}

QVector<QRectF> QRCodeModules(const QString &value, char level, const QRectF &target)
{
    const QRecLevel lv = level == 'L' ? QR_ECLEVEL_L : level == 'Q' ? QR_ECLEVEL_Q : level == 'H' ? QR_ECLEVEL_H : QR_ECLEVEL_M;
    const QByteArray utf8 = value.toUtf8();
    // Version 0 lets the library take the smallest code that holds the text at this level.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(QRcode_encodeString8bit(utf8.constData(), 0, lv), QRcode_free);
    if (!code)
        throw std::runtime_error(QStringLiteral("texto longo demais para um QR Code (%1 bytes)").arg(utf8.size()).toStdString());
    const int w = code->width;
    const int quiet = 2;
    const double side = qMin(target.width(), target.height());
    // The quiet zone counts in the module size: a width of 21 in a 25 mm side gives 1 mm modules,
    // the first one 2 mm in.
    const double m = side / (w + 2 * quiet);
    const double x0 = target.left() + (target.width() - side) / 2 + quiet * m;
    const double y0 = target.top() + (target.height() - side) / 2 + quiet * m;
    QVector<QRectF> modules;
    for (int y = 0; y < w; ++y) {
        // Runs of dark modules on a row become one rectangle: fewer objects in PDF and HTML.
        int x = 0;
        while (x < w) {
            // Only the lowest bit tells dark from light; the rest carry other flags.
            if (!(code->data[y * w + x] & 1)) {
                ++x;
                continue;
            }
            int e = x;
            while (e < w && (code->data[y * w + e] & 1))
                ++e;
            modules.push_back(QRectF(x0 + x * m, y0 + y * m, (e - x) * m, m));
            x = e;
        }
    }
    return modules;
}
