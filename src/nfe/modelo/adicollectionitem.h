#pragma once
// Addition of an import declaration (adi).
#include "platform/base/currency.h"

#include <QString>

class TadiCollectionItem {
public:
    int nAdicao = 0;
    int nSeqAdi = 0;                             // sequence within the addition (tag nSeqAdic)
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;                               // drawback act number
};
