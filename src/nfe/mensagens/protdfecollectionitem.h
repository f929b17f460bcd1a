#pragma once
// One document's protocol in a batch result.
#include <QString>

#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"

class TProtDFeCollectionItem {
public:
    QString Id;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    QString chDFe;          // the access key
    TDateTime dhRecbto = 0;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XMLprotDFe;     // the whole protocol element as received
};
