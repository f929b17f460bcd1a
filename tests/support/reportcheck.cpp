#include "support/reportcheck.h"

#include "platform/report/report.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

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
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, prefix});
    const QString out = Run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), prefix + QStringLiteral(".png")});
    QStringList codes = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

QString Squeeze(const QString &text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}
