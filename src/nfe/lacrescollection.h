#pragma once
// Seals of a volume.
#include "nfe/lacrescollectionitem.h"
#include "nfe/qzcollection.h"

class TLacresCollection : public TQzCollection<TLacresCollectionItem> {};
