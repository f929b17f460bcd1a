#pragma once
// Fuel (comb).
#include "nfe/modelo/cide.h"
#include "platform/base/currency.h"
#include "nfe/modelo/encerrante.h"
#include "nfe/modelo/icmscomb.h"
#include "nfe/modelo/icmscons.h"
#include "nfe/modelo/icmsinter.h"
#include "nfe/modelo/origcombcollection.h"

#include <QString>
#include <memory>

class TComb {
    TCIDE m_CIDE;
    TICMSComb m_ICMS;
    TICMSInter m_ICMSInter;
    TICMSCons m_ICMSCons;
    TEncerrante m_encerrante;
    std::unique_ptr<TorigCombCollection> m_origComb = std::make_unique<TorigCombCollection>();

public:
    TComb() = default;
    TComb(const TComb &) = delete;
    TComb &operator=(const TComb &) = delete;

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
    TCIDE *const CIDE = &m_CIDE;
    TICMSComb *const ICMS = &m_ICMS;
    TICMSInter *const ICMSInter = &m_ICMSInter;
    TICMSCons *const ICMSCons = &m_ICMSCons;
    TEncerrante *const encerrante = &m_encerrante;
    Currency pBio;                               // biodiesel mix percentage
    TorigCombCollection *origComb = m_origComb.get(); // written through SETORIGCOMB

    // Write access of origComb: stores the given collection, which this group then owns
    // (the one it held before is destroyed).
    void SETORIGCOMB(TorigCombCollection *Value)
    {
        if (Value != m_origComb.get())
            m_origComb.reset(Value);
        origComb = Value;
    }
};
