/*
 * Groups the tax records of one item under a single owner. All nine are created with it, whatever
 * taxes apply, so a valid pointer says nothing about whether that tax is due.
 */
#pragma once
// Taxes of an item (imposto).
#include "nfe/modelo/cofins.h"
#include "nfe/modelo/cofinsst.h"
#include "platform/base/currency.h"
#include "nfe/modelo/icms.h"
#include "nfe/modelo/icmsufdest.h"
#include "nfe/modelo/ii.h"
#include "nfe/modelo/ipi.h"
#include "nfe/modelo/issqn.h"
#include "nfe/modelo/pis.h"
#include "nfe/modelo/pisst.h"

class TImposto {
    TICMS m_ICMS;
    TIPI m_IPI;
    TII m_II;
    TPIS m_PIS;
    TPISST m_PISST;
    TCOFINS m_COFINS;
    TCOFINSST m_COFINSST;
    TISSQN m_ISSQN;
    TICMSUFDest m_ICMSUFDest;

public:
    TImposto() = default;
    // A copied pointer would keep aiming at the source's records.
    TImposto(const TImposto &) = delete;
    TImposto &operator=(const TImposto &) = delete;

    Currency vTotTrib;                           // approximate total of taxes on the item
    // This and the pointers below address members: never null, not to be deleted.
    TICMS *const ICMS = &m_ICMS;
    TIPI *const IPI = &m_IPI;
    TII *const II = &m_II;
    TPIS *const PIS = &m_PIS;
    TPISST *const PISST = &m_PISST;
    TCOFINS *const COFINS = &m_COFINS;
    TCOFINSST *const COFINSST = &m_COFINSST;
    TISSQN *const ISSQN = &m_ISSQN;
    TICMSUFDest *const ICMSUFDest = &m_ICMSUFDest;
};
