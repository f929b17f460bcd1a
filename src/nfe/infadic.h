#pragma once
// Additional information (infAdic).
#include "nfe/obscontcollection.h"
#include "nfe/obsfiscocollection.h"
#include "nfe/procrefcollection.h"

#include <QString>

class TInfAdic {
public:
    QString infAdFisco;                          // information for the tax authority
    QString infCpl;                              // complementary information for the taxpayer
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};
