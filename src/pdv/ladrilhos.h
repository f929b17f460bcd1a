#pragma once
// The run-time tiles of the sale screen's lists (tables, tabs, deliveries): built anew on every
// refresh, a given number per line inside a scroll area.
#include <QColor>
#include <QList>
#include <QStringList>

class QPushButton;
class QScrollArea;
class QWidget;

// A tile of caption lines; an invalid colour keeps the default look.
QPushButton *NovoLadrilho(QScrollArea *area, const QStringList &linhas, const QColor &fundo, const QColor &texto);
// Lays the tiles out left to right, `colunas` per line (at most as many as tiles), each
// `altura` high: 175 wide below 4 columns, else the area's width divided by the columns, less 1.
void DisporLadrilhos(QScrollArea *area, const QList<QWidget *> &tiles, int colunas, int altura);
void LimparLadrilhos(QList<QWidget *> &tiles);
