#pragma once
// One item of a suspension request: its number in the document and the quantity asked for.
#include "platform/base/currency.h"

class TitemPedidoCollectionItem {
public:
    int numItem = 0;
    Currency qtdeItem;
};
