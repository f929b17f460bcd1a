#pragma once
// Trailers of the transport.
#include "nfe/qzcollection.h"
#include "nfe/reboquecollectionitem.h"

class TReboqueCollection : public TQzCollection<TReboqueCollectionItem> {};
