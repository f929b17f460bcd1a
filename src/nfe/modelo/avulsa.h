#pragma once
// Document issued by the tax office (avulsa).
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"

#include <QString>

class TAvulsa {
public:
    QString CNPJ;
    QString xOrgao;                              // issuing body
    QString matr;                                // agent's registration
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;                                // number of the tax collection document
    TDateTime dEmi = 0;
    Currency vDAR;
    QString repEmi;                              // issuing office
    TDateTime dPag = 0;                          // payment date
};
