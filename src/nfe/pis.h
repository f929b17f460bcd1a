/*
 * Holds the PIS values as given; nothing here calculates vPIS.
 */
#pragma once
// PIS of an item.
#include "nfe/conversaonfe.h"
#include "nfe/currency.h"

class TPIS {
public:
    TQZCSTPIS CST{};
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
};
