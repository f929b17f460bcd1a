#pragma once
// Deductions of the sugar-cane supply.
#include "nfe/modelo/deduccollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TDeducCollection : public TQzCollection<TDeducCollectionItem> {};
