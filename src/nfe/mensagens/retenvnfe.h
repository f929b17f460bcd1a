#pragma once
// Reader of the batch submission answer retEnviNFe (asynchronous: a receipt).
#include <QString>

#include "nfe/comum/conversaonfe.h"
#include "nfe/mensagens/infrec.h"

class TLeitor;

class TretEnvNFe {
public:
    TretEnvNFe();
    ~TretEnvNFe();
    TretEnvNFe(const TretEnvNFe &) = delete;
    TretEnvNFe &operator=(const TretEnvNFe &) = delete;

    // Reads Leitor->Arquivo; false when the root is absent or a field could not be converted.
    bool LERXML();

    TLeitor *Leitor;
    QString versao;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TInfREC infRec;
};
