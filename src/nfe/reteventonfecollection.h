#pragma once
// Registered events of a protocol consultation answer, in the answer's order.
#include "nfe/qzcollection.h"
#include "nfe/reteventonfecollectionitem.h"

class TRetEventoNFeCollection : public TQzCollection<TRetEventoNFeCollectionItem> {};
