#pragma once
// Items of a suspension request.
#include "nfe/modelo/itempedidocollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TitemPedidoCollection : public TQzCollection<TitemPedidoCollectionItem> {};
