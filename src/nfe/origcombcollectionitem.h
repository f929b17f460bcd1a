#pragma once
// Origin of a fuel (origComb).
#include "nfe/conversaonfe.h"
#include "nfe/currency.h"

class TorigCombCollectionItem {
public:
    TINDIMPORT indImport{};
    int cUFOrig = 0;                             // state of origin
    Currency pOrig;                              // percentage from that state
};
