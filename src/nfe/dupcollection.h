#pragma once
// Instalments of the billing.
#include "nfe/dupcollectionitem.h"
#include "nfe/qzcollection.h"

class TDupCollection : public TQzCollection<TDupCollectionItem> {};
