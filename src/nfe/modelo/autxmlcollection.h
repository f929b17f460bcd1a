#pragma once
// Parties authorised to download the XML.
#include "nfe/modelo/autxmlcollectionitem.h"
#include "nfe/modelo/qzcollection.h"

class TautXMLCollection : public TQzCollection<TautXMLCollectionItem> {};
