#pragma once
// Reader of the protocol consultation answer retConsSitNFe (also the synchronous submission
// answer once its root is renamed by the caller).
#include <QString>

#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/mensagens/retcancnfe.h"
#include "nfe/mensagens/reteventonfecollection.h"

class TLeitor;
class TProcNFe;

class TRetConsSitNFe {
public:
    TRetConsSitNFe();
    ~TRetConsSitNFe();
    TRetConsSitNFe(const TRetConsSitNFe &) = delete;
    TRetConsSitNFe &operator=(const TRetConsSitNFe &) = delete;

    // Reads Leitor->Arquivo; the protocol only for the codes that carry one.
    bool LERXML();

    TLeitor *Leitor;
    QString versao;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    QString chNFe;
    TProcNFe *protNFe;
    QString XMLprotNFe;     // the whole protNFe element as received
    TRetCancNFe retCancNFe;
    TRetEventoNFeCollection procEventoNFe; // emptied by every read
};
