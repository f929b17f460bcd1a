#pragma once
// Volumes of the transport.
#include "nfe/qzcollection.h"
#include "nfe/volcollectionitem.h"

class TVolCollection : public TQzCollection<TVolCollectionItem> {};
