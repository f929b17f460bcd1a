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
    // Shown only: neither typed into nor toggled, also in a grid that edits its other columns.
    bool ReadOnly = false;
    TFooterValueType FooterValueType = TFooterValueType::fvtNon;
    QString FooterDisplayFormat;   // empty: DisplayFormat
};

// A column of `campo` titled `titulo`, shown by `formato` (empty: the field's own) and `largura`
// pixels wide (0: the grid's default).
inline TDBGridColumn Coluna(const QString &campo, const QString &titulo, const QString &formato = {}, int largura = 0)
{
    TDBGridColumn c;
    c.FieldName = campo;
    c.Title = titulo;
    c.DisplayFormat = formato;
    c.Width = largura;
    return c;
}
