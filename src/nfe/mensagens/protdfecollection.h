#pragma once
// Protocols of a batch result, in document order.
#include "nfe/mensagens/protdfecollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TProtDFeCollection : public TQzCollection<TProtDFeCollectionItem> {};
