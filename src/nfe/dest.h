#pragma once
// Recipient (dest).
#include "nfe/conversaonfe.h"
#include "nfe/enderdest.h"

#include <QString>

class TDest {
public:
    QString CNPJCPF;
    QString idEstrangeiro;                       // identification of a foreign recipient
    QString xNome;
    TenderDest EnderDest;
    TQZINDIEDEST indIEDest{};
    QString IE;
    QString ISUF;                                // SUFRAMA registration
    QString IM;
    QString email;
};
