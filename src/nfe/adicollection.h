#pragma once
// Additions of an import declaration.
#include "nfe/adicollectionitem.h"
#include "nfe/qzcollection.h"

class TadiCollection : public TQzCollection<TadiCollectionItem> {};
