#pragma once
// Origins of a fuel.
#include "nfe/modelo/origcombcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TorigCombCollection : public TQzCollection<TorigCombCollectionItem> {};
