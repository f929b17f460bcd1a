/*
 * Holds the recipient's registration data together with the address object it owns.
 */
#pragma once
// Recipient (dest).
#include "nfe/comum/conversaonfe.h"
#include "nfe/modelo/enderdest.h"

#include <QString>

class TDest {
    TenderDest m_EnderDest;

public:
    TDest() = default;
    // A default copy would aim EnderDest at the source's address, because the pointer itself would
    // be copied.
    TDest(const TDest &) = delete;
    TDest &operator=(const TDest &) = delete;

    QString CNPJCPF;
    QString idEstrangeiro;                       // identification of a foreign recipient
    QString xNome;
    TenderDest *const EnderDest = &m_EnderDest;
    TQZINDIEDEST indIEDest{};
    QString IE;
    QString ISUF;                                // SUFRAMA registration
    QString IM;
    QString email;
};
