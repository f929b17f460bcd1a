/*
 * Plain holder of the tax code, bases, rates and amounts; computes nothing.
 */
#pragma once
// COFINS of an item.
#include "nfe/conversaonfe.h"
#include "nfe/currency.h"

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
