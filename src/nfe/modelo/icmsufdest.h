/*
 * Holds bases, rates and amounts as separate values; changing one does not adjust the others here.
 */
#pragma once
// ICMS shared with the destination state.
#include "platform/base/currency.h"

class TICMSUFDest {
public:
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
};
