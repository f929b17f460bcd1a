#pragma once
// Pump meter readings (encerrante).
#include "platform/base/currency.h"

class TEncerrante {
public:
    int nBico = 0;                               // nozzle
    int nBomba = 0;                              // pump
    int nTanque = 0;                             // tank
    Currency vEncIni;                            // meter at start
    Currency vEncFin;                            // meter at end
};
