#pragma once
// Fuel (comb).
#include "nfe/cide.h"
#include "nfe/currency.h"
#include "nfe/encerrante.h"
#include "nfe/icmscomb.h"
#include "nfe/icmscons.h"
#include "nfe/icmsinter.h"
#include "nfe/origcombcollection.h"

#include <QString>
#include <utility>

class TComb {
public:
    int cProdANP = 0;
    Currency pMixGN;                             // natural-gas percentage
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;                              // starting value
    QString CODIF;
    Currency qTemp;                              // quantity billed at ambient temperature
    QString UFCons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    TEncerrante encerrante;
    Currency pBio;                               // biodiesel mix percentage
    TorigCombCollection origComb;                // written through SETORIGCOMB

    // Write access of origComb: the document takes the given collection.
    void SETORIGCOMB(TorigCombCollection Value) { origComb = std::move(Value); }
};
