#pragma once
// One registered event of a protocol consultation answer (procEventoNFe).
#include "nfe/reteventonfe.h"

class TRetEventoNFeCollectionItem {
public:
    TRetEventoNFe RetEventoNFe;
};
