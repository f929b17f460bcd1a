#pragma once
// Request body of the service status query (consStatServ).
#include <QString>

#include "nfe/comum/conversaonfe.h"

class TGerador;

class TConsStatServ {
public:
    // Namespace is the whole attribute text (xmlns="..."); TagGrupoMsg completes the root name.
    TConsStatServ(const QString &AVersao, const QString &ANamespace, const QString &ATagGrupoMsg, bool AGerarcUF);
    ~TConsStatServ();
    TConsStatServ(const TConsStatServ &) = delete;
    TConsStatServ &operator=(const TConsStatServ &) = delete;

    // Writes the message (no declaration) into Gerador; true when no alert was raised.
    bool GERARXML();

    TGerador *Gerador;
    TqzTipoAmbiente tpAmb{};
    int cUF = 0;
    QString Versao;
    QString Namespace;
    QString TagGrupoMsg;
    bool GerarcUF = true;
};
