#pragma once
// ICMS of a fuel.
#include "platform/base/currency.h"

class TICMSComb {
public:
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};
