/*
 * Typed list of observations; its behaviour comes wholly from TQzCollection.
 */
#pragma once
// Taxpayer observations.
#include "nfe/modelo/obscontcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TobsContCollection : public TQzCollection<TobsContCollectionItem> {};
