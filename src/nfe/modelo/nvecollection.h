#pragma once
// NVE codes of an item.
#include "nfe/modelo/nvecollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TNVECollection : public TQzCollection<TNVECollectionItem> {};
