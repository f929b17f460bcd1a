#pragma once
// Events of a batch, in the order they are sent.
#include "nfe/mensagens/infeventocollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TInfEventoCollection : public TQzCollection<TInfEventoCollectionItem> {};
