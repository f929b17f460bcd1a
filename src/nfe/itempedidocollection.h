#pragma once
// Items of a suspension request.
#include "nfe/itempedidocollectionitem.h"
#include "nfe/qzcollection.h"

class TitemPedidoCollection : public TQzCollection<TitemPedidoCollectionItem> {};
