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
public:
    TQZMODALIDADEFRETE modFrete{};               // first member: on the issuer's account
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TReboqueCollection Reboque;
    QString vagao;
    QString balsa;
};
