#pragma once
// Export details of an item.
#include "nfe/modelo/detexportcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TdetExportCollection : public TQzCollection<TdetExportCollectionItem> {};
