#pragma once
// A report template as read from its file (format: Reports/README).
#include "platform/report/report.h"
#include "platform/report/reportexpr.h"

#include <QVector>
#include <memory>

struct TReportObject {
    enum class Kind { Text, Line, Box, Image, Barcode, QRCode };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect;                    // mm, from the band's top left
    QVector<TTextPart> text;        // Text: the text; Barcode/QRCode: the value; Image: the source
    QString format;                 // number or date mask applied to the expressions' values
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QColor fill;
    int frame = 0;
    double penWidth = 0.2;
    bool stretch = false;           // grows with its text; objects below it move down
    bool wordWrap = true;
    bool hideZero = false;
    double shrinkTo = 0;            // > 0: the font shrinks down to this size until the text fits one line
    TExprPtr visible;               // null: always
    QLineF line;                    // Line, band coordinates
    bool keepAspect = true;         // Image
    QString imageFile;              // Image: a file beside the template
    QString symbology;              // Barcode: ean13, ean8, code128
    bool showText = true;           // Barcode: digits under the bars
    char qrLevel = 'M';             // QRCode: L, M, Q, H
};

struct TReportBand {
    enum class Kind { PageHeader, PageFooter, Title, Summary, Band, Header, Row, Footer, GroupHeader, GroupFooter };
    Kind kind = Kind::Band;
    QString name;
    double height = 0;
    bool visibleDefault = true;
    TExprPtr visible;               // evaluated when set
    bool pageBreakBefore = false;
    bool pageBreakAfter = false;
    bool keepTogether = false;      // Row: the row with its details; GroupHeader: the whole group
    bool repeat = false;            // Header/GroupHeader: printed again on each new page
    QVector<TReportObject> objects;
};

struct TReportDataBand;

// One entry of a band list: a band, or a data band with its rows.
struct TReportNode {
    std::unique_ptr<TReportBand> band;
    std::unique_ptr<TReportDataBand> data;
};

struct TReportGroup {
    QString name;
    TExprPtr condition;
    std::unique_ptr<TReportBand> header;
    std::unique_ptr<TReportBand> footer;
};

struct TReportDataBand {
    QString name;
    QString dataset;
    TExprPtr filter;                // rows kept: those for which it is true (details of a master row)
    int columns = 1;                // rows side by side across the page (labels)
    std::vector<TReportGroup> groups; // outermost first
    std::unique_ptr<TReportBand> header;
    std::unique_ptr<TReportBand> row;
    std::vector<TReportNode> children; // printed after each row: details and bands
    std::unique_ptr<TReportBand> footer;
};

struct TReportTemplate {
    QString fileName;               // as given, for messages
    QString name;                   // file name without folder and extension
    QString folder;                 // for images named by file
    TReportPage page;
    QFont font;                     // default font of texts
    std::unique_ptr<TReportBand> pageHeader;
    std::unique_ptr<TReportBand> pageFooter;
    std::vector<TReportNode> body;  // title, bands, data, summary in print order
    QHash<QString, QString> variables; // lower-case name -> default expression

    static std::unique_ptr<TReportTemplate> Parse(const QByteArray &xml, const QString &fileName);
};
