#pragma once
// Marketplace intermediary (infIntermed).
#include <QString>

class TinfIntermed {
public:
    QString CNPJ;
    QString idCadIntTran;                        // the seller's identification at the intermediary
};
