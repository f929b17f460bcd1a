/*
 * Exports reports to PDF and reads them back through command-line tools, and also measures
 * prepared pages directly, without a PDF. WriteReportPdf() yields the file path that PdfText(),
 * PdfPageCount() and DecodePdfPage() take, and these start their tools through Run().
 * TextsOnVerticalRules() works on the page items instead, using TextInk() for the place each text
 * really fills.
 */
#include "support/reportcheck.h"

#include "platform/report/report.h"
#include "platform/report/reportbands.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// Throws only when the tool has not finished within 60 s. The exit code is not looked at, since
// zbarimg reports "no code found" with a non-zero one and that must give an empty text here.
QString Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        throw std::runtime_error(("tool did not finish: " + program).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QTemporaryDir &Folder()
{
    // QZ_KEEP_REPORTS=1 keeps the files for a look by hand.
    static QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("QZ_KEEP_REPORTS"));
    return dir;
}

} // namespace

QString WriteReportPdf(const TPreparedReport &report, const QString &name)
{
    const QString file = Folder().filePath(name + QStringLiteral(".pdf"));
    ExportPdf(report, file);
    return file;
}

QString PdfText(const QString &pdf)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int PdfPageCount(const QString &pdf)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList DecodePdfPage(const QString &pdf, int page)
{
    const QString prefix = pdf + QStringLiteral("-p") + QString::number(page);
    // With -singlefile the output is named prefix.png, with no page number added, so the next step
    // knows the file name.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, prefix});
    const QString out = Run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), prefix + QStringLiteral(".png")});
    QStringList codes = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted so that a comparison does not depend on the order in which zbarimg finds the codes.
    codes.sort();
    return codes;
}

QString Squeeze(const QString &text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}

QRectF TextInk(const TReportItem &it)
{
    // Widths come in pixels at 96 per inch and the item boxes are in mm: 48 pixels become 48 *
    // 25.4 / 96 = 12.7 mm.
    const double pad = TCodedBand::TextPad() * 25.4 / 96;
    double largura = 0;
    for (const QString &l : it.lines)
        largura = qMax(largura, BandTextWidth(l, it.font) * 25.4 / 96);
    const double altura = it.lines.size() * it.lineHeight;
    double x = it.rect.left() + pad;
    const int h = int(it.align & Qt::AlignHorizontal_Mask);
    if (h & Qt::AlignRight)
        x = it.rect.right() - pad - largura;
    else if (h & Qt::AlignHCenter)
        x = it.rect.left() + (it.rect.width() - largura) / 2;
    double y = it.rect.top() + pad;
    if (it.align & Qt::AlignVCenter)
        y = it.rect.top() + (it.rect.height() - altura) / 2;
    return QRectF(x, y, largura, altura);
}

QStringList TextsOnVerticalRules(const TPreparedPage &page, double clearanceMm)
{
    QStringList out;
    for (const TReportItem &t : page.items) {
        if (t.kind != TReportItem::Kind::Text || t.vertical || t.lines.isEmpty())
            continue;
        const QRectF ink = TextInk(t);
        for (const TReportItem &l : page.items) {
            // Ends that differ by up to 0.01 mm in x still count as a vertical rule.
            if (l.kind != TReportItem::Kind::Line || qAbs(l.line.x1() - l.line.x2()) > 0.01)
                continue;
            const double x = l.line.x1();
            const double y0 = qMin(l.line.y1(), l.line.y2()), y1 = qMax(l.line.y1(), l.line.y2());
            // Only where the rule runs beside the text's lines, not where it merely ends at them.
            if (y1 <= ink.top() + 0.1 || y0 >= ink.bottom() - 0.1)
                continue;
            // With ink from 10 to 30 mm and a clearance of 0.5, a rule at 30.3 is reported and one
            // at 30.6 is not.
            if (x > ink.left() - clearanceMm && x < ink.right() + clearanceMm)
                out << t.lines.join(u'|') + QStringLiteral(" | ") + QString::number(x, 'f', 2);
        }
    }
    return out;
}
