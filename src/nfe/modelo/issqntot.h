#pragma once
// Service totals (ISSQNtot).
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"

class TISSQNtot {
public:
    Currency vServ;
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    TDateTime dCompet = 0;                       // date of the service
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    TQZREGTRIBISSQN cRegTrib{};                  // special taxation regime
};
