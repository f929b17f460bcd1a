#pragma once
// Reader of the batch result answer (retConsReci + document tag, retConsReciNFe).
#include <QString>

#include "nfe/comum/conversaonfe.h"
#include "nfe/mensagens/protdfecollection.h"

class TLeitor;

class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(const QString &ATagGrupoMsg);
    ~TRetConsReciDFe();
    TRetConsReciDFe(const TRetConsReciDFe &) = delete;
    TRetConsReciDFe &operator=(const TRetConsReciDFe &) = delete;

    // Reads Leitor->Arquivo; the protocols only when the batch is processed (104).
    bool LERXML();

    TLeitor *Leitor;
    QString versao;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    TProtDFeCollection ProtDFe;
    const QString TagGrupoMsg;
};
