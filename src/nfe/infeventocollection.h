#pragma once
// Events of a batch, in the order they are sent.
#include "nfe/infeventocollectionitem.h"
#include "nfe/qzcollection.h"

class TInfEventoCollection : public TQzCollection<TInfEventoCollectionItem> {};
