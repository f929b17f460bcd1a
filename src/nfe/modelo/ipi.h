#pragma once
// IPI of an item.
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

#include <QString>

class TIPI {
public:
    QString clEnq;                               // framing class for cigarettes and drinks
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;                                // legal framing code
    TQZCSTIPI CST{};
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;
};
