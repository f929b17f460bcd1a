#pragma once
// Additions of an import declaration.
#include "nfe/modelo/adicollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TadiCollection : public TQzCollection<TadiCollectionItem> {};
