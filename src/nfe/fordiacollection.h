#pragma once
// Daily supplies of sugar cane.
#include "nfe/fordiacollectionitem.h"
#include "nfe/qzcollection.h"

class TForDiaCollection : public TQzCollection<TForDiaCollectionItem> {};
