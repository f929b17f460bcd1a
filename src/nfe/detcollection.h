#pragma once
// Items of the document, in item order.
#include "nfe/detcollectionitem.h"
#include "nfe/qzcollection.h"

class TDetCollection : public TQzCollection<TDetCollectionItem> {};
