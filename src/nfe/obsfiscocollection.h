/*
 * Names the obsFisco list type; storage and order come from TQzCollection.
 */
#pragma once
// Tax-authority observations.
#include "nfe/obsfiscocollectionitem.h"
#include "nfe/qzcollection.h"

class TobsFiscoCollection : public TQzCollection<TobsFiscoCollectionItem> {};
