#pragma once
// Weapons of an item.
#include "nfe/armacollectionitem.h"
#include "nfe/qzcollection.h"

class TarmaCollection : public TQzCollection<TarmaCollectionItem> {};
