#pragma once
// Reader of the number-voiding answer retInutNFe; also reads a stored voiding file (request and
// answer) or a bare request, taking what the answer lacks from the request's infInut.
#include <QString>

#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"

class TLeitor;

class TRetInutNFe {
public:
    TRetInutNFe();
    ~TRetInutNFe();
    TRetInutNFe(const TRetInutNFe &) = delete;
    TRetInutNFe &operator=(const TRetInutNFe &) = delete;

    // Reads Leitor->Arquivo; false when neither the answer nor a request is in it, or a field
    // could not be converted (fields read before keep their values).
    bool LERXML();

    TLeitor *Leitor;
    QString versao;
    QString Id;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;           // a CPF for the state code 51
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    TDateTime dhRecbto = 0;
    QString nProt;
};
