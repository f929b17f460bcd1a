#pragma once
// Export details of an item.
#include "nfe/detexportcollectionitem.h"
#include "nfe/qzcollection.h"

class TdetExportCollection : public TQzCollection<TdetExportCollectionItem> {};
