#pragma once
// Checks of printed output with the independent tools: the text of a PDF (pdftotext -layout),
// its page count, and the codes a page shows (pdftoppm + zbarimg).
#include <QRectF>
#include <QString>
#include <QStringList>

struct TPreparedPage;
struct TPreparedReport;
struct TReportItem;

// Writes the report as a PDF in a temporary folder kept for the test run; returns the file.
QString WriteReportPdf(const TPreparedReport &report, const QString &name);
// Text of the whole PDF as `pdftotext -layout` gives it; pages separated by form feeds.
QString PdfText(const QString &pdf);
int PdfPageCount(const QString &pdf);
// Codes zbarimg finds on a page of the PDF ("EAN-13:7891234567895", "QR-Code:http…").
QStringList DecodePdfPage(const QString &pdf, int page = 1);
// Text with runs of blanks made one blank, so that checks do not depend on column widths.
QString Squeeze(const QString &text);
// Where a text item's lines really reach (mm): from the box's inner edge, as wide as its longest line.
QRectF TextInk(const TReportItem &text);
// Texts of the page whose ink comes closer than clearanceMm to a vertical rule or crosses it,
// each as "text | x of the rule".
QStringList TextsOnVerticalRules(const TPreparedPage &page, double clearanceMm);
