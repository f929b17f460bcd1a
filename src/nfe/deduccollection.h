#pragma once
// Deductions of the sugar-cane supply.
#include "nfe/deduccollectionitem.h"
#include "nfe/qzcollection.h"

class TDeducCollection : public TQzCollection<TDeducCollectionItem> {};
