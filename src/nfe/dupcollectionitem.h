/*
 * Groups the values of one instalment, without checks or conversions.
 */
#pragma once
// Instalment (dup).
#include "nfe/currency.h"
#include "nfe/datetime.h"

#include <QString>

class TDupCollectionItem {
public:
    QString nDup;
    TDateTime dVenc = 0;                         // due date
    Currency vDup;
};
