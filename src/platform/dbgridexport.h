#pragma once
// What a data grid shows, as texts, for export to a spreadsheet or a printed list: the visible
// columns in screen order and the rows in grid order (filter and sort applied).
#include <QList>
#include <QStringList>
#include <QVector>
#include <Qt>

struct TDBGridExport {
    QStringList Titles;
    QVector<int> Widths;                 // pixels as shown
    QVector<Qt::Alignment> Alignments;
    QList<QStringList> Rows;
    QStringList Footer;                  // empty when the grid shows no footer
};
