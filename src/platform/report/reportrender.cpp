/*
 * Turns prepared pages, measured in millimetres, into PDF, printer output, images or HTML. PDF and
 * printing go through PaintPages, which starts the device pages and has PaintReportPage draw each
 * one; RenderPage uses the same drawing code on an image. HTML is built separately from positioned
 * elements, and falls back on RenderPage for bars. Text arrives already broken into lines, so
 * nothing here wraps it again. File exports write through QSaveFile and replace the target only on
 * commit.
 */
#include "platform/report/report.h"
#include "platform/report/reportpaint.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace {

// In millimetres: about 9.4 dots at 600 dpi, and written unchanged as the padding in HTML.
constexpr double kPad = 0.4; // as the layout leaves inside a text box

// Hinting can round glyph widths to whole device dots, which would make the same line relatively
// wider on a coarse device than on a fine one. Without hinting and kerning, line widths stay
// proportional between preview and print.
QFont DeviceFont(const QFont &f)
{
    QFont font = f;
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// A paged device page by page: every page keeps its own size (a roll is one tall page).
template <class Device>
void PaintPages(const TPreparedReport &report, Device &device, const QString &what)
{
    // Checked first because the page size below is read from the first page.
    if (report.pages.isEmpty())
        throw EReportError(QStringLiteral("Relatório \"%1\" sem páginas").arg(report.name));
    // Size and margins must be set before the painter begins, since that opens the first page.
    // Zero margins put the origin at the paper's corner, where item coordinates start.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    device.setPageSize(QPageSize(report.pages.first().size, QPageSize::Millimeter));
    QPainter p;
    if (!p.begin(&device))
        throw EReportError(QStringLiteral("Não foi possível abrir %1 para o relatório \"%2\"").arg(what, report.name));
    const double dpi = device.resolution();
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            // The new size applies to the page started next, so it has to be set before newPage;
            // the other way round, each page would get its predecessor's size.
            device.setPageSize(QPageSize(report.pages[i].size, QPageSize::Millimeter));
            device.newPage();
        }
        PaintReportPage(p, report.pages[i], dpi);
    }
    // Ended explicitly so that a failure while finishing the output is reported; the painter's
    // destructor would swallow it.
    if (!p.end())
        throw EReportError(QStringLiteral("Não foi possível gravar %1 do relatório \"%2\"").arg(what, report.name));
}

} // namespace

// Items are drawn in list order, so later ones cover earlier ones. Positions and sizes are
// multiplied by k, while fonts keep their point size and scale through the device's own
// resolution, which therefore has to agree with dpi.
void PaintReportPage(QPainter &p, const TPreparedPage &page, double dpi)
{
    const double k = dpi / 25.4;
    const auto px = [k](const QRectF &r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const TReportItem &it : page.items) {
        QPen pen(it.color);
        // At least one dot, so thin lines stay visible: 0.1 mm is about 0.4 dots at 96 dpi and
        // becomes 1, but about 2.4 at 600 dpi.
        pen.setWidthF(qMax(1.0, it.penWidth * k));
        switch (it.kind) {
        case TReportItem::Kind::Text: {
            QRectF r = px(it.rect);
            if (it.vertical) {
                // Drawn in a turned frame whose width is the rect's height.
                p.save();
                // With the origin at the bottom left and a quarter turn anticlockwise, x runs up
                // the page and y to the right. A box 10 wide and 40 high is then handled as 40
                // wide and 10 high by the same code as upright text.
                p.translate(r.bottomLeft());
                p.rotate(-90);
                r = QRectF(0, 0, r.height(), r.width());
            }
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            p.setPen(it.color);
            p.setFont(DeviceFont(it.font));
            const double lh = it.lineHeight * k;
            const double used = it.lines.size() * lh;
            double y = r.top() + kPad * k;
            // For three lines of 4 mm in a 20 mm box, centring starts 4 mm down and bottom
            // alignment 7.6 mm down, after the padding. Centred text taller than its box starts
            // above it and spills out equally at both ends.
            if (it.align & Qt::AlignVCenter)
                y = r.top() + (r.height() - used) / 2;
            else if (it.align & Qt::AlignBottom)
                y = r.bottom() - kPad * k - used;
            const int h = int(it.align & Qt::AlignHorizontal_Mask);
            for (const QString &line : it.lines) {
                // Each line gets its own strip of height lh and is centred vertically in it, so
                // only the horizontal flags are taken from the item. TextDontClip lets a line
                // slightly wider than the strip show in full.
                p.drawText(QRectF(r.left() + kPad * k, y, r.width() - 2 * kPad * k, lh), h | Qt::AlignVCenter | Qt::TextDontClip, line);
                y += lh;
            }
            // The frame is a bit set: 1 left, 2 top, 4 right, 8 bottom, so 3 draws left and top.
            // It comes after the fill and text so that neither covers it.
            if (it.frame) {
                p.setPen(pen);
                if (it.frame & 1) p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.frame & 2) p.drawLine(r.topLeft(), r.topRight());
                if (it.frame & 4) p.drawLine(r.topRight(), r.bottomRight());
                if (it.frame & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            // Matches the save above and must follow the frame, whose corners are in turned
            // coordinates.
            if (it.vertical)
                p.restore();
            break;
        }
        case TReportItem::Kind::Line:
            p.setPen(pen);
            p.drawLine(QLineF(it.line.p1() * k, it.line.p2() * k));
            break;
        case TReportItem::Kind::Box: {
            const QRectF r = px(it.rect);
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
        case TReportItem::Kind::Image: {
            QRectF r = px(it.rect);
            // The picture is fitted and centred: 200 by 100 pixels in a 30 by 30 area become 30 by
            // 15, placed 7.5 down. A null image has no proportions to keep and skips this.
            if (it.keepAspect && !it.image.isNull()) {
                QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
            }
            p.drawImage(r, it.image);
            break;
        }
        case TReportItem::Kind::Bars:
            for (const QRectF &b : it.bars)
                p.fillRect(px(b), it.color);
            break;
        }
    }
    p.restore();
}

// The caller owns the device and must have it open for writing. The resolution is set before
// PaintPages, which reads it back to scale the items.
void ExportPdf(const TPreparedReport &report, QIODevice *device)
{
    QPdfWriter writer(device);
    writer.setResolution(600);
    writer.setTitle(report.title.isEmpty() ? report.name : report.title);
    writer.setCreator(QStringLiteral("Quenza PDV"));
    PaintPages(report, writer, QStringLiteral("o PDF"));
}

void ExportPdf(const TPreparedReport &report, const QString &fileName)
{
    // Written beside and renamed at the end: a failed export never leaves half a file.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EReportError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(fileName, f.errorString()));
    // If this throws, f is destroyed without a commit, which discards the temporary file and
    // leaves an existing target untouched.
    ExportPdf(report, &f);
    if (!f.commit())
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, f.errorString()));
}

namespace {
// One function object shared by SetPrintInterceptor and PrintReport. Being a local static, it is
// created on first use, whatever the initialization order of other globals.
std::function<void(const TPreparedReport &, const QString &, int)> &Interceptor()
{
    static std::function<void(const TPreparedReport &, const QString &, int)> f;
    return f;
}
} // namespace

// Passing an empty function turns interception off again.
void SetPrintInterceptor(std::function<void(const TPreparedReport &, const QString &, int)> interceptor)
{
    Interceptor() = std::move(interceptor);
}

void PrintReport(const TPreparedReport &report, const QString &printerName, int copies)
{
    // Tested before any printer lookup, so an interceptor works on a machine with no printer. It
    // receives the name and copy count exactly as passed, without the defaults applied below.
    if (Interceptor()) {
        Interceptor()(report, printerName, copies);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A blank name selects the default printer. An unknown name is an error and does not fall back
    // to the default.
    if (!printerName.trimmed().isEmpty()) {
        if (QPrinterInfo::printerInfo(printerName).isNull())
            throw EReportError(QStringLiteral("Impressora \"%1\" não encontrada").arg(printerName));
        printer.setPrinterName(printerName);
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        throw EReportError(QStringLiteral("Nenhuma impressora padrão configurada"));
    } else {
        printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(report.name);
    printer.setCopyCount(qMax(1, copies));
    // Full page mode measures from the paper's edge, not from the printable area, in line with the
    // zero margins in PaintPages.
    printer.setFullPage(true);
    PaintPages(report, printer, QStringLiteral("a impressora \"%1\"").arg(printer.printerName()));
}

// The page index must be valid, since it is not clamped here. Sizes are rounded to whole pixels:
// 80 mm at 96 dpi is 302.4 and becomes 302. The minimum of 1 avoids a null image, on which a
// painter cannot begin.
QImage RenderPage(const TPreparedReport &report, int page, double dpi)
{
    const TPreparedPage &pg = report.pages.at(page);
    const QSize size(qMax(1, int(pg.size.width() / 25.4 * dpi + 0.5)), qMax(1, int(pg.size.height() / 25.4 * dpi + 0.5)));
    QImage img(size, QImage::Format_RGB32);
    // Point sizes are converted through the image's own resolution, so it must be set before the
    // painter starts; otherwise text would not grow with dpi while boxes did. 96 dpi gives 3780
    // dots per metre.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    // A new QImage has undefined contents, so the paper has to be painted first.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PaintReportPage(p, pg, dpi);
    return img;
}

// ---- HTML ------------------------------------------------------------------------------------

namespace {

// QString::number writes a decimal point in every locale, as CSS requires: 0.4 gives "0.40mm".
QString Mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

// Embeds the picture in the page itself, so the exported HTML needs no image files beside it.
QString PngData(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Ends with a semicolon so that callers can append further properties directly.
QString Style(const TReportItem &it)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Mm(it.rect.left()), Mm(it.rect.top()), Mm(it.rect.width()), Mm(it.rect.height()));
}

} // namespace

void ExportHtml(const TPreparedReport &report, const QString &fileName)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n").arg(report.name.toHtmlEscaped());
    // The relative position of .pg makes item coordinates count from the page's corner. With
    // border-box, borders and padding stay inside the given width, and white-space:pre keeps
    // repeated spaces and prevents the browser from wrapping lines.
    h += QStringLiteral("<style>body{background:#888;margin:0;padding:8px}.pg{position:relative;background:#fff;margin:8px auto;overflow:hidden}"
                        ".pg *{position:absolute;box-sizing:border-box;margin:0}.t{white-space:pre;overflow:visible}</style></head><body>\n");
    for (const TPreparedPage &page : report.pages) {
        h += QStringLiteral("<div class=\"pg\" style=\"width:%1;height:%2\">\n").arg(Mm(page.size.width()), Mm(page.size.height()));
        for (const TReportItem &it : page.items) {
            switch (it.kind) {
            case TReportItem::Kind::Text: {
                QString css = Style(it);
                css += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;").arg(it.font.family(), QString::number(it.font.pointSizeF()), it.color.name());
                if (it.font.bold())
                    css += QStringLiteral("font-weight:bold;");
                if (it.font.italic())
                    css += QStringLiteral("font-style:italic;");
                if (it.fill.isValid())
                    css += QStringLiteral("background:%1;").arg(it.fill.name());
                // The order follows the frame bits used when painting: s = 2 tests 1 << 2 = 4, the
                // right side.
                const char *sides[] = {"left", "top", "right", "bottom"};
                for (int s = 0; s < 4; ++s)
                    if (it.frame & (1 << s))
                        css += QStringLiteral("border-%1:%2 solid %3;").arg(QLatin1String(sides[s]), Mm(it.penWidth), it.color.name());
                const QString align = (it.align & Qt::AlignHCenter) ? QStringLiteral("center") : (it.align & Qt::AlignRight) ? QStringLiteral("right") : QStringLiteral("left");
                css += QStringLiteral("text-align:%1;padding:%2;line-height:%3;").arg(align, Mm(kPad), Mm(it.lineHeight));
                QStringList lines;
                // Each line is escaped before joining, otherwise the line breaks would be escaped
                // too.
                for (const QString &l : it.lines)
                    lines << l.toHtmlEscaped();
                // Both values go into a single arg call, which substitutes them together; with
                // chained calls, a "%2" inside the first value would be replaced as well.
                h += QStringLiteral("<div class=\"t\" style=\"position:absolute;%1\">%2</div>\n").arg(css, lines.join(QStringLiteral("<br>")));
                break;
            }
            case TReportItem::Kind::Line: {
                // A line becomes a filled rectangle as thick as the pen. From (60,20) to (10,20)
                // with a 0.2 pen it is normalized to start at 10 and comes out 50.00mm wide and
                // 0.20mm high.
                const QRectF r = QRectF(it.line.p1(), it.line.p2()).normalized();
                const bool horizontal = r.height() < r.width();
                h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;background:%5\"></div>\n")
                         .arg(Mm(r.left()), Mm(r.top()), Mm(horizontal ? r.width() : it.penWidth), Mm(horizontal ? it.penWidth : r.height()), it.color.name());
                break;
            }
            case TReportItem::Kind::Box:
                h += QStringLiteral("<div style=\"%1border:%2 solid %3;%4\"></div>\n")
                         .arg(Style(it), Mm(it.penWidth), it.color.name(), it.fill.isValid() ? QStringLiteral("background:") + it.fill.name() : QString());
                break;
            case TReportItem::Kind::Image:
                h += QStringLiteral("<img style=\"%1object-fit:%2\" src=\"%3\">\n").arg(Style(it), it.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"), PngData(it.image));
                break;
            case TReportItem::Kind::Bars: {
                // Bars become one picture of the code's box, sharp at 600 dpi.
                QRectF box;
                // Uniting with the initial null rectangle yields the first bar itself, so the page
                // origin is not drawn into the box.
                for (const QRectF &b : it.bars)
                    box = box.united(b);
                TPreparedPage one;
                one.size = box.size();
                TReportItem moved = it;
                // Shifts the bars so the box starts at the origin of the temporary page: with the
                // box at (30,50), a bar at (32,50) moves to (2,0).
                for (QRectF &b : moved.bars)
                    b.translate(-box.topLeft());
                one.items.push_back(moved);
                TPreparedReport r;
                r.pages.push_back(one);
                TReportItem placed = it;
                // The picture is placed by the box of the bars, not by the item's own rectangle,
                // so it returns to where the bars were at their original size.
                placed.rect = box;
                h += QStringLiteral("<img style=\"%1\" src=\"%2\">\n").arg(Style(placed), PngData(RenderPage(r, 0, 600)));
                break;
            }
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EReportError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(fileName, f.errorString()));
    f.write(h.toUtf8());
    // QSaveFile remembers a failed write, so this check also covers the write above.
    if (!f.commit())
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, f.errorString()));
}
