#pragma once
// Batch traceability of an item.
#include "nfe/qzcollection.h"
#include "nfe/rastrocollectionitem.h"

class TRastroCollection : public TQzCollection<TRastroCollectionItem> {};
