/*
 * Describes one group of volumes and owns its seal list, reached through Lacres.
 */
#pragma once
// Volume (vol).
#include "platform/base/currency.h"
#include "nfe/modelo/lacrescollection.h"

#include <QString>

class TVolCollectionItem {
    TLacresCollection m_Lacres;

public:
    TVolCollectionItem() = default;
    // Lacres points into this object, so a copied pointer would lead to the source's seals. The
    // list holds items by unique_ptr and needs no copy.
    TVolCollectionItem(const TVolCollectionItem &) = delete;
    TVolCollectionItem &operator=(const TVolCollectionItem &) = delete;

    int qVol = 0;
    QString esp;                                 // kind
    QString marca;
    QString nVol;                                // numbering
    Currency pesoL;                              // kilograms
    Currency pesoB;                              // kilograms
    TLacresCollection *const Lacres = &m_Lacres;
};
