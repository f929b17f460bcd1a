#pragma once
// Referenced fiscal-printer coupon (refECF).
#include "nfe/comum/conversaonfe.h"

#include <QString>

class TRefECF {
public:
    TQZECFMODREF modelo{};
    QString nECF;                                // printer sequence number
    QString nCOO;                                // operation counter
};
