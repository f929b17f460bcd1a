#pragma once
// COFINS tax substitution of an item.
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

class TCOFINSST {
public:
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TINDSOMACOFINSST indSomaCOFINSST{};
};
