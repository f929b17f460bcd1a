#pragma once
// Event results of an event answer, in the answer's order.
#include "nfe/qzcollection.h"
#include "nfe/retinfeventocollectionitem.h"

class TRetInfEventoCollection : public TQzCollection<TRetInfEventoCollectionItem> {};
