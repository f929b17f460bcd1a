#pragma once
// Keys of pending documents of an event result.
#include "nfe/modelo/qzcollection.h"
#include "nfe/mensagens/retchnfependcollectionitem.h"

class TRetchNFePendCollection : public TQzCollection<TRetchNFePendCollectionItem> {};
