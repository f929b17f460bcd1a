/*
 * Keeps the transport groups and lists inside the object and gives access through const pointers.
 * The pointers cannot be redirected, while the data behind them stays editable.
 */
#pragma once
// Transport (transp).
#include "nfe/conversaonfe.h"
#include "nfe/reboquecollection.h"
#include "nfe/rettransp.h"
#include "nfe/transporta.h"
#include "nfe/veictransp.h"
#include "nfe/volcollection.h"

#include <QString>

class TTransp {
    TTransporta m_Transporta;
    TretTransp m_retTransp;
    TveicTransp m_veicTransp;
    TVolCollection m_Vol;
    TReboqueCollection m_Reboque;

public:
    TTransp() = default;
    // Copying is barred because the pointers would be copied too and keep addressing the other
    // object's members.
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
