/*
 * Holds one supply record with its daily entries, deductions, quantities and amounts. Totals are
 * stored as assigned, not computed here, and the quantities start at 0.
 */
#pragma once
// Sugar-cane supply (cana).
#include "nfe/currency.h"
#include "nfe/deduccollection.h"
#include "nfe/fordiacollection.h"

#include <QString>

class TCana {
public:
    QString safra;                               // harvest
    QString ref;                                 // reference month and year
    TForDiaCollection forDia;
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;
};
