#pragma once
// Reader of the taxpayer register answer retConsCad.
#include <QString>

#include "nfe/comum/datetime.h"
#include "nfe/mensagens/infcadcollection.h"

class TLeitor;

class TRetConsCad {
public:
    TRetConsCad();
    ~TRetConsCad();
    TRetConsCad(const TRetConsCad &) = delete;
    TRetConsCad &operator=(const TRetConsCad &) = delete;

    // Reads Leitor->Arquivo; after a successful read InfCad holds at least one item.
    bool LERXML();

    TLeitor *Leitor;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    TDateTime dhCons = 0;
    int cUF = 0;
    TInfCadCollection InfCad;
};
