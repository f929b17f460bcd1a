#pragma once
// One payment (detPag).
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"

#include <QString>

class TpagCollectionItem {
public:
    TQZFORMAPAGAMENTO tPag{};                    // first member: cash
    QString xPag;                                // description of the means when it is "other"
    Currency vPag;
    TTPINTEGRA tpIntegra{};                      // first member: not informed
    QString CNPJ;                                // card acquirer
    TQZBANDEIRACARTAO tBand = TQZBANDEIRACARTAO(255); // 255: not informed (writes as an empty code)
    QString cAut;                                // authorisation number
    TQZINDICADORPAGAMENTO indPag = IPNENHUM;     // not informed in a new payment
};
