/*
 * Holds the data of one sugar-cane supply, with the daily supplies and deductions as lists owned
 * by value and reached through fixed pointers.
 */
#pragma once
// Sugar-cane supply (cana).
#include "platform/base/currency.h"
#include "nfe/modelo/deduccollection.h"
#include "nfe/modelo/fordiacollection.h"

#include <QString>

class TCana {
    TForDiaCollection m_forDia;
    TDeducCollection m_deduc;

public:
    TCana() = default;
    // A copy would take over pointers aimed at the source object's lists.
    TCana(const TCana &) = delete;
    TCana &operator=(const TCana &) = delete;

    QString safra;                               // harvest
    QString ref;                                 // reference month and year
    TForDiaCollection *const forDia = &m_forDia;
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection *const deduc = &m_deduc;
    Currency vFor;
    Currency vTotDed;
    Currency vLiqFor;
};
