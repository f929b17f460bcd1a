#pragma once
// Authorisation protocol of a document and builder of the processed document (nfeProc).
#include "nfe/conversaonfe.h"
#include "nfe/datetime.h"
#include "nfe/gerador.h"

#include <QString>

class TProcNFe {
public:
    TGerador Gerador;            // the result and its alerts
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;            // its first two letters name the authoriser's state
    QString chNFe;
    TDateTime dhRecbto = 0;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;              // layout version of the protocol ("4.00")
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_Prot;
};
