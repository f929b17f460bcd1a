/*
 * Stores one item's PIS values as given, with no calculation.
 */
#pragma once
// PIS of an item.
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

class TPIS {
public:
    TQZCSTPIS CST{};
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
};
