#pragma once
// Deduction of a sugar-cane supply (deduc).
#include "platform/base/currency.h"

#include <QString>

class TDeducCollectionItem {
public:
    QString xDed;
    Currency vDed;
};
