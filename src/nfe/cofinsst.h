#pragma once
// COFINS tax substitution of an item.
#include "nfe/conversaonfe.h"
#include "nfe/currency.h"

class TCOFINSST {
public:
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TINDSOMACOFINSST indSomaCOFINSST{};
};
