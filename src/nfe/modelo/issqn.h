#pragma once
// Service tax of an item.
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

#include <QString>

class TISSQN {
public:
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;                              // municipality of the taxable event
    QString cListServ;                           // item of the service list
    TQZISSQNCSITTRIB cSitTrib{};
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    TQZINDISSRET indISSRet{};
    Currency vISSRet;
    TQZINDISS indISS{};
    QString cServico;
    int cMun = 0;                                // municipality of incidence
    int cPais = 0;
    QString nProcesso;
    TQZINDINCENTIVO indIncentivo{};
};
