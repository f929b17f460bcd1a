#pragma once
// Keys of pending documents of an event result.
#include "nfe/qzcollection.h"
#include "nfe/retchnfependcollectionitem.h"

class TRetchNFePendCollection : public TQzCollection<TRetchNFePendCollectionItem> {};
