#pragma once
// Referenced documents of the identification group.
#include "nfe/nfrefcollectionitem.h"
#include "nfe/qzcollection.h"

class TNFrefCollection : public TQzCollection<TNFrefCollectionItem> {};
