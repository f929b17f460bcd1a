#pragma once
// NVE codes of an item.
#include "nfe/nvecollectionitem.h"
#include "nfe/qzcollection.h"

class TNVECollection : public TQzCollection<TNVECollectionItem> {};
