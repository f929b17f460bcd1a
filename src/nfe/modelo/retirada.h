#pragma once
// Withdrawal place (retirada).
#include <QString>

class TRetirada {
public:
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;                               // starts at 0, unlike the two addresses
    QString xPais;
    QString fone;
    QString email;
    QString IE;
};
