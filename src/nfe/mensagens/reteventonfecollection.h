#pragma once
// Registered events of a protocol consultation answer, in the answer's order.
#include "nfe/modelo/qzcollection.h"
#include "nfe/mensagens/reteventonfecollectionitem.h"

class TRetEventoNFeCollection : public TQzCollection<TRetEventoNFeCollectionItem> {};
