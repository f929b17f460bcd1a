#pragma once
// Layouts drawn in code (the DANFE forms). Bands are composed in pixels at 96 dpi, the unit those
// forms are designed in, then placed on pages with the engine's band kinds: page header, titles
// once on page 1, column header on every page, one detail band per record, the summary after the
// last record and a footer at the foot of the page. The result goes to the engine's outputs
// (PDF, print, preview) like a report read from a template.
#include "platform/report/report.h"

#include <functional>

// A font given by its height in pixels, as the forms give it.
QFont BandFont(const QString &family, double px, bool bold = false, bool italic = false);
double BandTextWidth(const QString &text, const QFont &font);
double BandLineHeight(const QFont &font);

// One broken line of a text and where it lies in the text.
struct TBandLine {
    QString text;
    int start = 0;
    int end = 0; // one past the last character
};
// Breaks at line breaks and, to fit the width, at blanks; a word wider than the width is cut.
QVector<TBandLine> BandWrap(const QString &text, const QFont &font, double widthPx);

class TCodedBand {
public:
    double Height = 0;
    QVector<TReportItem> Items; // pixels, from the band's top left

    // Inner margin the engine leaves on each side of a text box.
    static double TextPad();

    // A text in the box, broken to the box's width when wrap is set. Returns the height its lines
    // take with the inner margins. maxLines > 0 keeps only that many lines.
    double Text(const QRectF &box, const QString &text, const QFont &font,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool wrap = false,
                const QColor &color = Qt::black, int maxLines = 0);
    // A text written upwards in a narrow box, centred along the box's height; lines that do not
    // fit the box's width are left out.
    void TextVertical(const QRectF &box, const QString &text, const QFont &font);
    // Height a wrapped text needs in a box of that width.
    static double TextHeight(const QString &text, const QFont &font, double widthPx);
    void Box(const QRectF &r, double pen = 1, const QColor &fill = QColor());
    void Fill(const QRectF &r, const QColor &fill);
    void Line(double x1, double y1, double x2, double y2, double pen = 1);
    void DashedLine(double x1, double y, double x2, double dash = 4, double gap = 3);
    // Code 128 (a string of digits of even length is all set C). Raises EReportError when the
    // value cannot be encoded.
    void Barcode128(const QRectF &r, const QString &value);
    void QRCode(const QRectF &r, const QString &value);
    void Picture(const QRectF &r, const QImage &image, bool keepAspect = true);

    void Translate(double dx, double dy);
    // Another band below this one; the height grows by the other's.
    void Append(const TCodedBand &other);
};

using TBandMaker = std::function<TCodedBand(int page)>;

struct TCodedReport {
    QString Name;               // job and default file name
    QString Title;              // PDF document title; Name when empty
    QSizeF PagePx{794, 1123};   // A4 portrait
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0; // mm
    bool Roll = false;          // one page as tall as its content

    TBandMaker Background;      // drawn first on every page, body coordinates
    TBandMaker PageHeader;
    QVector<TBandMaker> Titles;  // page 1 only, after the page header
    TBandMaker ColumnHeader;
    int DetailCount = 0;
    std::function<TCodedBand(int index, int page)> Detail;
    QVector<TBandMaker> Summary;
    // Called when the summary is about to print on that page: true asks for a new page first.
    std::function<bool(int page)> SummaryBreak;
    TBandMaker PageFooter;      // at the foot of the page
};

// Markers a text holds for the page number and the page count, replaced once pages are known.
QString BandPageMark();
QString BandPageCountMark();

// Lays the bands out on pages.
TPreparedReport PaginateBands(const TCodedReport &report);
