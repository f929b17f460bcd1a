#pragma once
// ICMS of a fuel in the state of consumption.
#include "platform/base/currency.h"

#include <QString>

class TICMSCons {
public:
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFcons;
};
