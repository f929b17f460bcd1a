#pragma once
// Lays a loaded report out on pages: first every band is filled with its data (in print order,
// with the height its texts need), then the filled bands are placed on pages.
#include "platform/report/reporttemplate.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <vector>

class TReportLayout : public TExprContext {
public:
    explicit TReportLayout(TReport &report);
    TPreparedReport Run();
    bool DataEmpty();

    TReportValue Field(const QString &dataset, const QString &field) override;
    TReportValue Variable(const QString &name) override;
    TReportValue Aggregate(const QString &function, const TExprNode *arg, const QString &dataName) override;

private:
    struct Filled {
        double height = 0;
        QVector<TReportItem> items;      // band coordinates (x from the left margin, y from the band top)
        int keepId = 0;                  // consecutive bands with one id go on one page
        bool breakBefore = false;
        bool breakAfter = false;
        int repeatHeader = -1;           // index of the data header to print again on a new page
    };
    struct Scope {
        QString dataset;                 // lower case
        QVector<int> rows;
    };

    void Check();
    void CheckExpr(const TExprNode *node, const QString &where);
    void CheckBand(const TReportBand *band);
    void CheckNodes(const std::vector<TReportNode> &nodes);
    void RunNodes(const std::vector<TReportNode> &nodes);
    void RunData(const TReportDataBand &data);
    void FillColumn(const TReportDataBand &data, bool last, QVector<Filled> *across);
    QVector<int> Rows(const TReportDataBand &data);
    bool BandVisible(const TReportBand &band);
    bool Fill(const TReportBand &band, Filled *out);
    void Emit(const TReportBand *band);
    void FillObject(const TReportObject &o, double shift, QVector<TReportItem> &items, double *bottom);
    QString Evaluate(const QVector<TTextPart> &parts, const QString &format, bool hideZero, TReportValue *single);
    QStringList Wrap(const QString &text, const QFont &font, double width, bool wrap) const;
    double TextWidth(const QString &text, const QFont &font) const;
    double LineHeight(const QFont &font) const;
    [[noreturn]] void Fail(const QString &what) const;
    const TReportData *Data(const QString &dataset) const;
    const TReportDataBand *FindData(const std::vector<TReportNode> &nodes, const QString &name) const;

    // Pages.
    void Paginate(TPreparedReport &out);
    void NewPage(TPreparedReport &out);
    void Place(TPreparedReport &out, const Filled &f, double y);
    void FinishPage(TPreparedReport &out);

    TReport &m_rep;
    const TReportTemplate &m_tpl;
    TReportPage m_page;              // orientation applied
    double m_bodyWidth = 0;
    QImage m_measure;                // reference device for font metrics
    std::vector<Filled> m_out;
    QHash<QString, int> m_current;   // dataset (lower) -> row being printed
    QVector<Scope> m_scopes;         // rows of the band being printed, innermost last
    QHash<QString, TExprPtr> m_parsedVars;
    QStringList m_evaluating;        // variables being evaluated (cycle check)
    int m_keepId = 0, m_nextKeep = 0;
    int m_repeatHeader = -1;
    int m_line = 0;
    int m_pageNo = 0;                // 0 while filling the body: page numbers are placed later
    const TReportBand *m_band = nullptr;

    // Pagination state.
    double m_y = 0, m_limit = 0;
    bool m_pageHasBody = false;
};

// Markers put into texts for the page number and page count, replaced once pages are known.
inline const QString kPageMark = QStringLiteral("\uE000P\uE001");
inline const QString kTotalPagesMark = QStringLiteral("\uE000T\uE001");
