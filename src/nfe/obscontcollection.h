/*
 * Names the obsCont list type; storage and order come from TQzCollection.
 */
#pragma once
// Taxpayer observations.
#include "nfe/obscontcollectionitem.h"
#include "nfe/qzcollection.h"

class TobsContCollection : public TQzCollection<TobsContCollectionItem> {};
