/*
 * Plain invoice record; nothing here derives one amount from another.
 */
#pragma once
// Invoice (fat).
#include "platform/base/currency.h"

#include <QString>

class TFat {
public:
    QString nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
};
