#pragma once
// Import declarations of an item.
#include "nfe/dicollectionitem.h"
#include "nfe/qzcollection.h"

class TDICollection : public TQzCollection<TDICollectionItem> {};
