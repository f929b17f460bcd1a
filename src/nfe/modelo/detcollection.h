#pragma once
// Items of the document, in item order.
#include "nfe/modelo/detcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TDetCollection : public TQzCollection<TDetCollectionItem> {};
