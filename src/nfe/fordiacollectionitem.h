#pragma once
// Daily sugar-cane supply (forDia).
#include "nfe/currency.h"

class TForDiaCollectionItem {
public:
    int dia = 0;
    Currency qtde;
};
