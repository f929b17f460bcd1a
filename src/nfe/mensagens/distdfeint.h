#pragma once
// Request of the DF-e distribution (distDFeInt): the documents and events of a party, by last
// received NSU, by one NSU or by access key.
#include <QString>

#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"

class TGerador;

class TDistDFeInt {
public:
    TDistDFeInt(const QString &AVersao, const QString &ANamespace, const QString &ATagGrupoMsg,
                const QString &ATagconsChDFe, const QString &ATagchDFe, bool AGerarcUFAutor);
    ~TDistDFeInt();
    TDistDFeInt(const TDistDFeInt &) = delete;
    TDistDFeInt &operator=(const TDistDFeInt &) = delete;

    // True when the writer raised no alert.
    bool GERARXML();

    TGerador *Gerador;
    TqzTipoAmbiente tpAmb{};
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chave;
    QString Versao;
    QString Namespace;
    QString TagGrupoMsg;
    QString TagconsChDFe;
    QString TagchDFe;
    bool GerarcUFAutor = true;
};
