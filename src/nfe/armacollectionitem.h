/*
 * Plain record for one weapon; TarmaCollection keeps the list of them.
 */
#pragma once
// Weapon (arma).
#include "nfe/conversaonfe.h"

#include <QString>

class TarmaCollectionItem {
public:
    TQZTIPOARMA tpArma{};
    QString nSerie;
    QString nCano;                               // barrel serial
    QString descr;
};
