#pragma once
// Import declaration (DI).
#include "nfe/modelo/adicollection.h"
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/comum/datetime.h"

#include <QString>

class TDICollectionItem {
    TadiCollection m_adi;

public:
    TDICollectionItem() = default;
    TDICollectionItem(const TDICollectionItem &) = delete;
    TDICollectionItem &operator=(const TDICollectionItem &) = delete;

    QString nDI;
    TDateTime dDI = 0;                           // registration date
    QString xLocDesemb;                          // clearance place
    QString UFDesemb;
    TDateTime dDesemb = 0;                       // clearance date
    TQZTIPOVIATRANSP tpViaTransp{};              // international transport route
    Currency vAFRMM;                             // merchant-marine surcharge
    TQZTIPOINTERMEDIO tpIntermedio{};            // form of import
    QString CNPJ;                                // acquirer or orderer
    QString UFTerceiro;
    QString cExportador;
    TadiCollection *const adi = &m_adi;          // additions
};
