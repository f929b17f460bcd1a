#pragma once
// PIS tax substitution of an item.
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

class TPISST {
public:
    Currency vBC;
    Currency pPIS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TINDSOMAPISST indSomaPISST{};
};
