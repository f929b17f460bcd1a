#pragma once
// Deduction of a sugar-cane supply (deduc).
#include "nfe/currency.h"

#include <QString>

class TDeducCollectionItem {
public:
    QString xDed;
    Currency vDed;
};
