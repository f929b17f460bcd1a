#pragma once
// Medicines of an item.
#include "nfe/modelo/medcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TmedCollection : public TQzCollection<TmedCollectionItem> {};
