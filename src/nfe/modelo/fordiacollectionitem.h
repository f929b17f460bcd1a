#pragma once
// Daily sugar-cane supply (forDia).
#include "platform/base/currency.h"

class TForDiaCollectionItem {
public:
    int dia = 0;
    Currency qtde;
};
