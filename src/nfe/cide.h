#pragma once
// CIDE contribution on fuel.
#include "nfe/currency.h"

class TCIDE {
public:
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};
