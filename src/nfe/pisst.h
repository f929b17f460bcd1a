#pragma once
// PIS tax substitution of an item.
#include "nfe/conversaonfe.h"
#include "nfe/currency.h"

class TPISST {
public:
    Currency vBC;
    Currency pPIS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TINDSOMAPISST indSomaPISST{};
};
