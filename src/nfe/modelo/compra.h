#pragma once
// Purchase (compra).
#include <QString>

class TCompra {
public:
    QString xNEmp;                               // commitment note
    QString xPed;                                // order
    QString xCont;                               // contract
};
