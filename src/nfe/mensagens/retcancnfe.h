#pragma once
// Cancellation result carried by a protocol consultation answer (infCanc).
#include <QString>

#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"

class TRetCancNFe {
public:
    QString versao;
    TqzTipoAmbiente tpAmb{};
    TDateTime dhRecbto = 0;
    int cStat = 0;
    int cUF = 0;
    QString chNFe;
    QString verAplic;
    QString nProt;
    QString xMotivo;
};
