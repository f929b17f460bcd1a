#pragma once
// One event result of an event answer.
#include "nfe/retinfevento.h"

class TRetInfEventoCollectionItem {
public:
    TRetInfEvento RetInfEvento;
};
