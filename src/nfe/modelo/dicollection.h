#pragma once
// Import declarations of an item.
#include "nfe/modelo/dicollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TDICollection : public TQzCollection<TDICollectionItem> {};
