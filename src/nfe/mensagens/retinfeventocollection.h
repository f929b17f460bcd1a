#pragma once
// Event results of an event answer, in the answer's order.
#include "nfe/modelo/qzcollection.h"
#include "nfe/mensagens/retinfeventocollectionitem.h"

class TRetInfEventoCollection : public TQzCollection<TRetInfEventoCollectionItem> {};
