#pragma once
// ICMS withheld on transport (retTransp).
#include "nfe/currency.h"

#include <QString>

class TretTransp {
public:
    Currency vServ;
    Currency vBCRet;
    Currency pICMSRet;
    Currency vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};
