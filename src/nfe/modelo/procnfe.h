#pragma once
// Authorisation protocol of an NF-e/NFC-e and the builder of the processed document nfeProc.
#include <QString>

#include "nfe/comum/conversaonfe.h"

class TGerador;

class TProcNFe {
public:
    TProcNFe();
    ~TProcNFe();
    TProcNFe(const TProcNFe &) = delete;
    TProcNFe &operator=(const TProcNFe &) = delete;

    // Builds nfeProc into Gerador->ArquivoFormatoXML; true when the alert list is empty afterwards.
    bool GERARXML();

    TGerador *Gerador;
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    QString chNFe;
    double dhRecbto = 0;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_Prot;

private:
    void MontarTextos();
};
