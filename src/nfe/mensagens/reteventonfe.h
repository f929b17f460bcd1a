#pragma once
// Reader of the event answer retEnvEvento / retEvento, and of a stored event (a signed evento or
// a procEventoNFe holding the event and its result).
#include <QString>
#include <QtGlobal>

#include "nfe/comum/conversaonfe.h"
#include "nfe/mensagens/infevento.h"
#include "nfe/mensagens/retinfeventocollection.h"

class TLeitor;
class TSignature;

class TRetEventoNFe {
public:
    TRetEventoNFe();
    ~TRetEventoNFe();
    TRetEventoNFe(const TRetEventoNFe &) = delete;
    TRetEventoNFe &operator=(const TRetEventoNFe &) = delete;

    // Reads Leitor->Arquivo: the event when present, then the answer part. True for a signed
    // event or an answer; false when neither is there or a value cannot be read.
    bool LERXML();

    TLeitor *Leitor;
    qint64 idLote = 0;
    QString versao;
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature *signature;
    QString XML;

private:
    bool LerEvento();
    void LerRetorno();
};
