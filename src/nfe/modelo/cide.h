#pragma once
// CIDE contribution on fuel.
#include "platform/base/currency.h"

class TCIDE {
public:
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};
