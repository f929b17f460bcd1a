#pragma once
// ICMS withheld on transport (retTransp).
#include "platform/base/currency.h"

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
