#pragma once
// One registered event of a protocol consultation answer (procEventoNFe).
#include "nfe/mensagens/reteventonfe.h"

class TRetEventoNFeCollectionItem {
public:
    TRetEventoNFe RetEventoNFe;
};
