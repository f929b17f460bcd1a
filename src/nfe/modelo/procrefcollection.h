/*
 * Names the procRef list type; order and ownership come from TQzCollection.
 */
#pragma once
// Referenced processes.
#include "nfe/modelo/procrefcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TprocRefCollection : public TQzCollection<TprocRefCollectionItem> {};
