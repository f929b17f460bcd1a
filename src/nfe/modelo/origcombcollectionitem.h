#pragma once
// Origin of a fuel (origComb).
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

class TorigCombCollectionItem {
public:
    TINDIMPORT indImport{};
    int cUFOrig = 0;                             // state of origin
    Currency pOrig;                              // percentage from that state
};
