#pragma once
// Parties authorised to download the XML.
#include "nfe/autxmlcollectionitem.h"
#include "nfe/qzcollection.h"

class TautXMLCollection : public TQzCollection<TautXMLCollectionItem> {};
