#pragma once
// Request of the NFC-e security code administration (admCscNFCe): consult, create or revoke
// the company's CSC.
#include <QString>

#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"

class TGerador;

class TAdmCSCNFCe {
public:
    TAdmCSCNFCe();
    ~TAdmCSCNFCe();
    TAdmCSCNFCe(const TAdmCSCNFCe &) = delete;
    TAdmCSCNFCe &operator=(const TAdmCSCNFCe &) = delete;

    // True when the writer raised no alert.
    bool GERARXML();

    TGerador *Gerador;
    QString Versao;
    TqzTipoAmbiente tpAmb{};
    TQZINDOPERACAO indOp{};
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;
};
