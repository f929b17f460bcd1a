#pragma once
// A grid column of the stock windows: field, title and, for numbers, the display format.
#include "platform/dbgridcolumn.h"

inline TDBGridColumn ColunaGrade(const QString &campo, const QString &titulo, const QString &formato = QString())
{
    TDBGridColumn c;
    c.FieldName = campo;
    c.Title = titulo;
    c.DisplayFormat = formato;
    return c;
}
