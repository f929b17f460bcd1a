#pragma once
// Request body of the taxpayer register query (ConsCad): by state registration, else CNPJ, else CPF.
#include <QString>

class TGerador;

class TConsCad {
public:
    TConsCad();
    ~TConsCad();
    TConsCad(const TConsCad &) = delete;
    TConsCad &operator=(const TConsCad &) = delete;

    bool GERARXML();

    TGerador *Gerador;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;
};
