#pragma once
// Request body of the batch result query by receipt (consReci + document tag, consReciNFe).
#include <QString>

#include "nfe/comum/conversaonfe.h"

class TGerador;

class TConsReciDFe {
public:
    // Namespace is the whole attribute text (xmlns="..."); TagGrupoMsg completes the root name.
    TConsReciDFe(const QString &AVersao, const QString &ANamespace, const QString &ATagGrupoMsg);
    ~TConsReciDFe();
    TConsReciDFe(const TConsReciDFe &) = delete;
    TConsReciDFe &operator=(const TConsReciDFe &) = delete;

    bool GERARXML();

    TGerador *Gerador;
    TqzTipoAmbiente tpAmb{};
    QString nRec;
    QString Versao;
    QString Namespace;
    QString TagGrupoMsg;
};
