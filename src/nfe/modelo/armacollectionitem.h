/*
 * Plain value record for one weapon, with its kind, serials and description.
 */
#pragma once
// Weapon (arma).
#include "nfe/comum/conversaonfe.h"

#include <QString>

class TarmaCollectionItem {
public:
    TQZTIPOARMA tpArma{};
    QString nSerie;
    QString nCano;                               // barrel serial
    QString descr;
};
