/*
 * Plain record of one transported volume: a count starting at zero, descriptive texts, weights
 * kept as Currency, and its own Lacres held by value.
 */
#pragma once
// Volume (vol).
#include "nfe/currency.h"
#include "nfe/lacrescollection.h"

#include <QString>

class TVolCollectionItem {
public:
    int qVol = 0;
    QString esp;                                 // kind
    QString marca;
    QString nVol;                                // numbering
    Currency pesoL;                              // kilograms
    Currency pesoB;                              // kilograms
    TLacresCollection Lacres;
};
