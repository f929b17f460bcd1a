#pragma once
// Weapons of an item.
#include "nfe/modelo/armacollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TarmaCollection : public TQzCollection<TarmaCollectionItem> {};
