#pragma once
// Medicine (med).
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"

#include <QString>

class TmedCollectionItem {
public:
    QString cProdANVISA;
    QString xMotivoIsencao;                      // reason for exemption from the ANVISA code
    QString nLote;
    Currency qLote;
    TDateTime dFab = 0;
    TDateTime dVal = 0;
    Currency vPMC;                               // maximum consumer price
};
