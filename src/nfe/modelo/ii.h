#pragma once
// Import tax of an item.
#include "platform/base/currency.h"

class TII {
public:
    Currency vBC;
    Currency vDespAdu;                           // customs expenses
    Currency vII;
    Currency vIOF;
};
