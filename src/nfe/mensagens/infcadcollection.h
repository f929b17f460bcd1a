#pragma once
// Registrations found by a register query, in answer order.
#include "nfe/mensagens/infcadcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TInfCadCollection : public TQzCollection<TInfCadCollectionItem> {};
