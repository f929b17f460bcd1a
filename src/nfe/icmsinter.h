#pragma once
// Interstate ICMS of a fuel.
#include "nfe/currency.h"

class TICMSInter {
public:
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};
