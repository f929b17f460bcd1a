#pragma once
// One event result of an event answer.
#include "nfe/mensagens/retinfevento.h"

class TRetInfEventoCollectionItem {
public:
    TRetInfEvento RetInfEvento;
};
