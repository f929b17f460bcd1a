#pragma once
// Daily supplies of sugar cane.
#include "nfe/modelo/fordiacollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TForDiaCollection : public TQzCollection<TForDiaCollectionItem> {};
