#pragma once
// ICMS of a fuel.
#include "nfe/currency.h"

class TICMSComb {
public:
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};
