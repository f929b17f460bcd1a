/*
 * Owns the transport groups and lists as members and exposes each through a const pointer. Callers
 * edit the groups through these pointers but must not delete them.
 */
#pragma once
// Transport (transp).
#include "nfe/comum/conversaonfe.h"
#include "nfe/modelo/reboquecollection.h"
#include "nfe/modelo/rettransp.h"
#include "nfe/modelo/transporta.h"
#include "nfe/modelo/veictransp.h"
#include "nfe/modelo/volcollection.h"

#include <QString>

class TTransp {
    TTransporta m_Transporta;
    TretTransp m_retTransp;
    TveicTransp m_veicTransp;
    TVolCollection m_Vol;
    TReboqueCollection m_Reboque;

public:
    TTransp() = default;
    // A default copy would take over the pointers, which would still lead to the source's members.
    TTransp(const TTransp &) = delete;
    TTransp &operator=(const TTransp &) = delete;

    TQZMODALIDADEFRETE modFrete{};               // first member: on the issuer's account
    TTransporta *const Transporta = &m_Transporta;
    TretTransp *const retTransp = &m_retTransp;
    TveicTransp *const veicTransp = &m_veicTransp;
    TVolCollection *const Vol = &m_Vol;
    TReboqueCollection *const Reboque = &m_Reboque;
    QString vagao;
    QString balsa;
};
