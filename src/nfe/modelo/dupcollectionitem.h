/*
 * Plain record of one instalment; the due date stays 0 until set.
 */
#pragma once
// Instalment (dup).
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"

#include <QString>

class TDupCollectionItem {
public:
    QString nDup;
    TDateTime dVenc = 0;                         // due date
    Currency vDup;
};
