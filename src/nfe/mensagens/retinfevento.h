#pragma once
// The tax authority's result for one event.
#include <QString>

#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/mensagens/retchnfependcollection.h"

class TRetInfEvento {
public:
    QString Id;
    QString NomeArquivo;    // set by the event service when it saves the event
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TQZTPEVENTO tpEvento{};
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;       // the CPF when no CNPJ came
    QString emailDest;
    int cOrgaoAutor = 0;
    TDateTime dhRegEvento = 0;
    QString nProt;
    TRetchNFePendCollection chNFePend;
    QString XML;            // the result's infEvento element
};
