#pragma once
// Request body of the protocol consultation by access key (consSitNFe).
#include <QString>

#include "nfe/comum/conversaonfe.h"

class TGerador;

class TConsSitNFe {
public:
    TConsSitNFe();
    ~TConsSitNFe();
    TConsSitNFe(const TConsSitNFe &) = delete;
    TConsSitNFe &operator=(const TConsSitNFe &) = delete;

    bool GERARXML();

    TGerador *Gerador;
    TqzTipoAmbiente tpAmb{};
    QString chNFe;
    QString Versao;
};
