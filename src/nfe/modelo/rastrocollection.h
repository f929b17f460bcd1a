#pragma once
// Batch traceability of an item.
#include "nfe/modelo/qzcollection.h"
#include "nfe/modelo/rastrocollectionitem.h"

class TRastroCollection : public TQzCollection<TRastroCollectionItem> {};
