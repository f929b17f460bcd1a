#pragma once
// Origins of a fuel.
#include "nfe/origcombcollectionitem.h"
#include "nfe/qzcollection.h"

class TorigCombCollection : public TQzCollection<TorigCombCollectionItem> {};
