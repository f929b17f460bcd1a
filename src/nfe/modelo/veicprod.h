/*
 * Plain data record of a new vehicle; it checks and converts nothing.
 */
#pragma once
// New vehicle (veicProd).
#include "nfe/comum/conversaonfe.h"

#include <QString>

class TVeicProd {
public:
    // The empty braces give the zero value, as they do for condVeic.
    TQZTIPOOPERACAO tpOp{};                      // kind of sale
    QString chassi;
    QString cCor;
    QString xCor;
    // Power, displacement and weights are text, so they keep the digits and decimals supplied.
    QString pot;
    QString cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT;                                 // maximum traction
    QString dist;                                // axle distance
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;                                 // VIN condition
    TQZCONDICAOVEICULO condVeic{};
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;                                // capacity
    int tpRest = 0;                              // restriction
};
