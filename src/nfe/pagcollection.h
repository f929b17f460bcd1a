#pragma once
// Payments of the document with the change (pag).
#include "nfe/currency.h"
#include "nfe/pagcollectionitem.h"
#include "nfe/qzcollection.h"

class TpagCollection : public TQzCollection<TpagCollectionItem> {
public:
    Currency vTroco; // the change

    // The same as New.
    TpagCollectionItem *Add() { return New(); }
};
