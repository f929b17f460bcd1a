#pragma once
// One column of a data grid.
#include <QString>
#include <Qt>

enum class TFooterValueType { fvtNon, fvtSum, fvtCount };

struct TDBGridColumn {
    QString FieldName;
    QString Title;                 // empty: the field's display label
    int Width = 0;                 // pixels; 0 leaves the grid's default
    QString DisplayFormat;         // "#,##0.00"; empty: the field's own format
    Qt::Alignment Alignment = {};  // empty: numbers right, the rest left
    bool Visible = true;
    bool TitleBold = false;
    // A check-box column shows ValueChecked as checked; clicking it writes and posts the row.
    bool CheckBox = false;
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    // Typed into in place (double click, F2 or typing); off by default. The row enters edit and
    // stays there until it is left or posted, as an edit control leaves it.
    bool Editable = false;
    TFooterValueType FooterValueType = TFooterValueType::fvtNon;
    QString FooterDisplayFormat;   // empty: DisplayFormat
};
