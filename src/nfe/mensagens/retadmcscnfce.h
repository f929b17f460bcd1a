#pragma once
// Reader of the CSC administration answer (retAdmCscNFCe): the codes the authority holds.
#include <QString>

#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/modelo/qzcollection.h"

class TLeitor;

class TRetdadosCscCollectionItem {
public:
    int idCsc = 0;
    QString codigoCsc;
};

class TRetdadosCscCollection : public TQzCollection<TRetdadosCscCollectionItem> {};

class TRetAdmCSCNFCe {
public:
    TRetAdmCSCNFCe();
    ~TRetAdmCSCNFCe();
    TRetAdmCSCNFCe(const TRetAdmCSCNFCe &) = delete;
    TRetAdmCSCNFCe &operator=(const TRetAdmCSCNFCe &) = delete;

    // Reads Leitor->Arquivo; after a successful read dadosCsc holds at least one entry.
    bool LERXML();

    TLeitor *Leitor;
    QString versao;
    TqzTipoAmbiente tpAmb{};
    TQZINDOPERACAO indOp{};
    int cStat = 0;
    QString xMotivo;
    TRetdadosCscCollection dadosCsc;
};
