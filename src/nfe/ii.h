#pragma once
// Import tax of an item.
#include "nfe/currency.h"

class TII {
public:
    Currency vBC;
    Currency vDespAdu;                           // customs expenses
    Currency vII;
    Currency vIOF;
};
