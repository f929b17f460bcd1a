#pragma once
// Volumes of the transport.
#include "nfe/modelo/qzcollection.h"
#include "nfe/modelo/volcollectionitem.h"

class TVolCollection : public TQzCollection<TVolCollectionItem> {};
