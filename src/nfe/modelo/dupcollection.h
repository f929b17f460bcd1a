#pragma once
// Instalments of the billing.
#include "nfe/modelo/dupcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TDupCollection : public TQzCollection<TDupCollectionItem> {};
