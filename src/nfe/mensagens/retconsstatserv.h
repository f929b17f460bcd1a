#pragma once
// Reader of the service status answer (retConsStatServ + document tag).
#include <QString>

#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"

class TLeitor;

class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString &ATagGrupoMsg);
    ~TRetConsStatServ();
    TRetConsStatServ(const TRetConsStatServ &) = delete;
    TRetConsStatServ &operator=(const TRetConsStatServ &) = delete;

    bool LERXML();

    TLeitor *Leitor;
    QString versao;
    TqzTipoAmbiente tpAmb{};
    TDateTime dhRecbto = 0;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString verAplic;
    int tMed = 0;
    TDateTime dhRetorno = 0;    // when the service expects to be back
    QString xObs;
    const QString TagGrupoMsg;
};
