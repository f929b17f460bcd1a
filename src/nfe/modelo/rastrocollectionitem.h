/*
 * Plain record for one batch, handled by TRastroCollection; nothing here checks dates or quantity.
 */
#pragma once
// Batch traceability (rastro).
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"

#include <QString>

class TRastroCollectionItem {
public:
    QString nLote;
    Currency qLote;
    // Zero is the starting value of both dates.
    TDateTime dFab = 0;                          // manufacture
    TDateTime dVal = 0;                          // expiry
    QString cAgreg;                              // aggregation code
};
