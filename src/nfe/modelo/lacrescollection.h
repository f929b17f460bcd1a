#pragma once
// Seals of a volume.
#include "nfe/modelo/lacrescollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TLacresCollection : public TQzCollection<TLacresCollectionItem> {};
