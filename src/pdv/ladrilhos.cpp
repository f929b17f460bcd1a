/*
 * Builds the buttons of a tile list, sets them out as a grid inside a scroll area and deletes them
 * again. The caller keeps the list: it adds the tiles, has them laid out, and clears the list
 * before building the next one. Positions are set by hand, without a Qt layout, so a changed width
 * needs a new layout call.
 */
#include "pdv/ladrilhos.h"

#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

QPushButton *NovoLadrilho(QScrollArea *area, const QStringList &linhas, const QColor &fundo, const QColor &texto)
{
    auto *b = new QPushButton(linhas.join(QLatin1Char('\n')), area->widget());
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    QString estilo = QStringLiteral("QPushButton { text-align: left; padding: 6px; font-size: 11px; font-weight: bold; border: 1px solid #606060;");
    if (fundo.isValid())
        estilo += QStringLiteral(" background: %1;").arg(fundo.name());
    if (texto.isValid())
        estilo += QStringLiteral(" color: %1;").arg(texto.name());
    // hovering greys the tile and whitens its text
    estilo += QStringLiteral(" } QPushButton:hover { background: #808080; color: white; }");
    b->setStyleSheet(estilo);
    return b;
}

void DisporLadrilhos(QScrollArea *area, const QList<QWidget *> &tiles, int colunas, int altura)
{
    // The lower bound of 1 keeps the divisions below valid for an empty list.
    colunas = std::max(1, std::min(colunas, int(tiles.size())));
    const int disponivel = area->viewport()->width();
    const int largura = colunas < 4 ? 175 : disponivel / colunas - 1;
    int x = 0, y = 0, naLinha = 0;
    for (QWidget *t : tiles) {
        t->setGeometry(x + 1, y + 1, largura, altura);
        t->show();
        x += largura;
        if (++naLinha == colunas) {
            naLinha = 0;
            x = 0;
            y += altura + 1;
        }
    }
    // Rounds up: 7 tiles in 5 columns give (7 + 4) / 5 = 2 lines.
    const int linhas = (int(tiles.size()) + colunas - 1) / colunas;
    area->widget()->resize(colunas * largura + 2, linhas * (altura + 1) + 2);
}

void LimparLadrilhos(QList<QWidget *> &tiles)
{
    qDeleteAll(tiles);
    tiles.clear();
}
