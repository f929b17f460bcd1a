#pragma once
// Payments of the document with the change (pag).
#include "platform/base/currency.h"
#include "nfe/modelo/pagcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TpagCollection : public TQzCollection<TpagCollectionItem> {
public:
    Currency vTroco; // the change

    // The same as New.
    TpagCollectionItem *Add() { return New(); }
};
