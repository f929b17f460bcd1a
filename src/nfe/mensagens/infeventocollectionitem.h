#pragma once
// One event of a batch: the event, its signature values and the authority's result.
#include <QString>

#include "nfe/mensagens/infevento.h"
#include "nfe/mensagens/retinfevento.h"
#include "nfe/modelo/signature.h"

class TInfEventoCollectionItem {
public:
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    QString XML;            // the event's text when it was loaded from a file
};
