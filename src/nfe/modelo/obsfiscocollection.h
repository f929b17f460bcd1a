/*
 * Adds nothing to TQzCollection beyond fixing the item type.
 */
#pragma once
// Tax-authority observations.
#include "nfe/modelo/obsfiscocollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TobsFiscoCollection : public TQzCollection<TobsFiscoCollectionItem> {};
