/*
 * Names the procRef list type; copying and ownership come from TQzCollection.
 */
#pragma once
// Referenced processes.
#include "nfe/procrefcollectionitem.h"
#include "nfe/qzcollection.h"

class TprocRefCollection : public TQzCollection<TprocRefCollectionItem> {};
