#pragma once
// Taxes of an item (imposto).
#include "nfe/cofins.h"
#include "nfe/cofinsst.h"
#include "nfe/currency.h"
#include "nfe/icms.h"
#include "nfe/icmsufdest.h"
#include "nfe/ii.h"
#include "nfe/ipi.h"
#include "nfe/issqn.h"
#include "nfe/pis.h"
#include "nfe/pisst.h"

class TImposto {
public:
    Currency vTotTrib;                           // approximate total of taxes on the item
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};
