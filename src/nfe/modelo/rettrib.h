/*
 * Plain record of withheld amounts and their bases, with no calculation here.
 */
#pragma once
// Withheld taxes (retTrib).
#include "platform/base/currency.h"

class TretTrib {
public:
    Currency vRetPIS;
    Currency vRetCOFINS;
    Currency vRetCSLL;
    Currency vBCIRRF;
    Currency vIRRF;
    Currency vBCRetPrev;
    Currency vRetPrev;
};
