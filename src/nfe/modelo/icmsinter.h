#pragma once
// Interstate ICMS of a fuel.
#include "platform/base/currency.h"

class TICMSInter {
public:
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};
