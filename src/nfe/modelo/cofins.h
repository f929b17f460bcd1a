/*
 * Plain data holder for one item's COFINS code, bases, rates and amount; computes nothing.
 */
#pragma once
// COFINS of an item.
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

class TCOFINS {
public:
    TQZCSTCOFINS CST{};
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vBCProd;
    Currency vAliqProd;
    Currency qBCProd;
};
