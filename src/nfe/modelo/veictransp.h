#pragma once
// Transport vehicle (veicTransp).
#include <QString>

class TveicTransp {
public:
    QString placa;
    QString UF;
    QString RNTC;
};
