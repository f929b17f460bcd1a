#pragma once
// Address of the recipient (enderDest).
#include <QString>

class TenderDest {
public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;                                // IBGE municipality code
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;                               // country code; 1058 in a new document
    QString xPais;                               // "BRASIL" in a new document
    QString fone;
};
