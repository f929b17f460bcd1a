#pragma once
// Referenced documents of the identification group.
#include "nfe/modelo/nfrefcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TNFrefCollection : public TQzCollection<TNFrefCollectionItem> {};
