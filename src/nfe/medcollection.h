#pragma once
// Medicines of an item.
#include "nfe/medcollectionitem.h"
#include "nfe/qzcollection.h"

class TmedCollection : public TQzCollection<TmedCollectionItem> {};
