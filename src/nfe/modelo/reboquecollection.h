#pragma once
// Trailers of the transport.
#include "nfe/modelo/qzcollection.h"
#include "nfe/modelo/reboquecollectionitem.h"

class TReboqueCollection : public TQzCollection<TReboqueCollectionItem> {};
