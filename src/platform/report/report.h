#pragma once
// Banded report engine on QPainter.
//
// A report is a template file (Reports/README describes the format: XML, millimetres) with
// bands — page header/footer, title, summary, plain bands, data bands bound to named datasets
// with groups, nested detail data and totals — and objects in them: texts with expressions,
// lines, boxes, images, barcodes (EAN-13, EAN-8, Code 128) and QR codes.
//
// Use:
//   TReport rep;
//   rep.LoadFromFile(dir + "/Reports/PDVcupom.xml");     // EReportError names the file and fault
//   rep.SetData("frxDB_impvenda_produto", q_impvenda_produto);   // a dataset, read in place
//   rep.SetVariable("pvia", "'Via do Cliente'");         // a report expression
//   rep.SetBandVisible("Child_logo", false);
//   TPreparedReport pages = rep.Prepare();               // EReportError on a bad expression/field
//   ExportPdf(pages, "/tmp/cupom.pdf");  PrintReport(pages, "");  ShowPreview(pages, parent);
//
// The engine never moves a dataset's cursor: rows are read by index, with the dataset's filter
// and order applied. Layouts fed from documents instead of queries use TReportRows.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

class QIODevice;
class QWidget;
class TDataSet;
struct TReportTemplate;

// Every fault of a template, an expression or an output, in words a user can act on; the text
// names the template file.
class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString &message);
    QString Message() const { return QString::fromStdString(what()); }
};

// Rows the report reads by index and field name.
class TReportData {
public:
    virtual ~TReportData();
    virtual int RowCount() const = 0;
    // Column index by name (case-insensitive); -1 when the column does not exist.
    virtual int FieldIndex(const QString &name) const = 0;
    virtual QVariant Value(int row, int field) const = 0;
    // Exact decimals are handed over as their text ("12.3400") and marked here.
    virtual bool IsDecimal(int field) const;
};

// A dataset's rows as the grid shows them (filter and order applied); not owned.
class TReportDataSet : public TReportData {
public:
    explicit TReportDataSet(const TDataSet *dataset);
    int RowCount() const override;
    int FieldIndex(const QString &name) const override;
    QVariant Value(int row, int field) const override;
    bool IsDecimal(int field) const override;

private:
    const TDataSet *m_ds;
};

// Rows held in memory (documents, grids, tests). Values: QString, numbers, QDate(Time), QByteArray.
class TReportRows : public TReportData {
public:
    explicit TReportRows(const QStringList &fields);
    void AddRow(const QVariantList &values);
    int RowCount() const override { return int(m_rows.size()); }
    int FieldIndex(const QString &name) const override;
    QVariant Value(int row, int field) const override;

private:
    QStringList m_fields;
    QVector<QVariantList> m_rows;
};

// Paper of a report, in millimetres. A roll has a fixed width and one page as tall as its content.
struct TReportPage {
    double Width = 210;
    double Height = 297;
    double MarginLeft = 10, MarginTop = 10, MarginRight = 10, MarginBottom = 10;
    bool Landscape = false;      // swaps Width and Height when the report is prepared
    bool Roll = false;
};

// One thing drawn on a prepared page; coordinates in millimetres from the page's top left.
struct TReportItem {
    enum class Kind { Text, Line, Box, Image, Bars };
    Kind kind = Kind::Text;
    QRectF rect;
    // Text: the broken lines, drawn from the top of rect, each line one line height apart.
    QStringList lines;
    QFont font;                  // point size
    double lineHeight = 0;       // mm
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QColor fill;                 // invalid: no fill
    int frame = 0;               // sides drawn: 1 left, 2 top, 4 right, 8 bottom
    double penWidth = 0.2;       // mm, for frames, lines and boxes
    QLineF line;                 // Line
    QImage image;                // Image
    bool keepAspect = true;
    QVector<QRectF> bars;        // Bars: dark modules in page millimetres
    // Text turned a quarter to the left (reads upwards): its lines run along the rect's height.
    bool vertical = false;
};

struct TPreparedPage {
    QSizeF size;                 // mm
    QVector<TReportItem> items;
};

struct TPreparedReport {
    QString name;                // template name: the default file and job name
    QString title;               // PDF document title; the name when empty
    QVector<TPreparedPage> pages;
};

class TReport {
public:
    TReport();
    ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    // Loads a template. A missing file, bad XML or an unknown element or attribute value raises
    // EReportError naming the file and the fault.
    void LoadFromFile(const QString &fileName);
    void LoadFromXml(const QByteArray &xml, const QString &name);
    bool Loaded() const { return bool(m_tpl); }
    QString FileName() const;

    // The paper as the template sets it; callers may change it before Prepare (roll width,
    // margins from the settings).
    TReportPage &Page();

    // Data by the name the template uses. A TDataSet is read in place (must outlive Prepare).
    void SetData(const QString &name, const TDataSet *dataset);
    void SetData(const QString &name, std::shared_ptr<const TReportData> data);
    // A report variable as an expression ("'ABERTURA DE CAIXA'", "12.5") or as a value.
    void SetVariable(const QString &name, const QString &expression);
    void SetValue(const QString &name, const QVariant &value);
    // Shows or hides a band by name, over what the template says.
    void SetBandVisible(const QString &band, bool visible);
    // True when the template has a band of that name.
    bool HasBand(const QString &band) const;

    // Lays the report out. Raises EReportError for a dataset the caller did not give, a field
    // its data does not have, a bad expression or an image that cannot be read.
    TPreparedReport Prepare();
    // True when every data band at the top level of the template has no rows to print (the
    // caller tells the user instead of printing a report with nothing in it).
    bool DataEmpty() const;

private:
    friend class TReportLayout;
    std::unique_ptr<TReportTemplate> m_tpl;
    QHash<QString, std::shared_ptr<const TReportData>> m_data;
    QHash<QString, QVariant> m_values;       // lower-case name -> value
    QHash<QString, QString> m_expressions;   // lower-case name -> expression
    QHash<QString, bool> m_bandVisible;      // lower-case name -> visible
};

// ---- outputs ---------------------------------------------------------------------------------
// Each raises EReportError when the file or printer cannot be written.
void ExportPdf(const TPreparedReport &report, const QString &fileName);
void ExportPdf(const TPreparedReport &report, QIODevice *device);
void ExportHtml(const TPreparedReport &report, const QString &fileName);
// Prints on the named printer (empty: the system's default) through the system's print
// service, with the given number of copies.
void PrintReport(const TPreparedReport &report, const QString &printerName, int copies = 1);
// Replaces the printer (tests); an empty function restores it.
void SetPrintInterceptor(std::function<void(const TPreparedReport &, const QString &printerName, int copies)> interceptor);
// Draws one page on an image of the given resolution (dots per inch), white background.
QImage RenderPage(const TPreparedReport &report, int page, double dpi);
// Modal preview: zoom, page navigation, print, export to PDF and HTML.
void ShowPreview(const TPreparedReport &report, QWidget *parent = nullptr);

// Brazilian number and date formats used by the templates.
// Number masks: "#,##0.00" (1.234,50), "0.000", "#,##0"; exact decimals are rounded half away from zero.
QString FormatReportNumber(const QString &mask, const QVariant &value, bool exactDecimal = false);
// Date masks in the classic form: "dd/mm/yyyy", "dd/mm/yyyy hh:nn", "hh:nn:ss".
QString FormatReportDate(const QString &mask, const QVariant &value);
