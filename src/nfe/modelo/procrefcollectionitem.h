#pragma once
// Referenced process (procRef).
#include "nfe/comum/conversaonfe.h"

#include <QString>

class TprocRefCollectionItem {
public:
    QString nProc;                               // process or act number
    TQZINDICADORPROCESSO indProc{};
    TTPATO tpAto{};                              // first member: none
};
