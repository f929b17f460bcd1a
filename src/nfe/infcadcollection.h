#pragma once
// Registrations found by a register query, in answer order.
#include "nfe/infcadcollectionitem.h"
#include "nfe/qzcollection.h"

class TInfCadCollection : public TQzCollection<TInfCadCollectionItem> {};
