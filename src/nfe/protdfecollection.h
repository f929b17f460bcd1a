#pragma once
// Protocols of a batch result, in document order.
#include "nfe/protdfecollectionitem.h"
#include "nfe/qzcollection.h"

class TProtDFeCollection : public TQzCollection<TProtDFeCollectionItem> {};
