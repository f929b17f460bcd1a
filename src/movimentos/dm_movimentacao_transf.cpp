/*
 * Fixes the shared movement data module to the transfer type and publishes the newest instance
 * globally until that instance is destroyed.
 */
#include "movimentos/dm_movimentacao_transf.h"

Tdm_movimentacao_transf *dm_movimentacao_transf = nullptr;

Tdm_movimentacao_transf::Tdm_movimentacao_transf(QObject *parent) : TDmMovimentacaoBase(TTipo::Transferencia, parent)
{
    setObjectName(QStringLiteral("dm_movimentacao_transf"));
    dm_movimentacao_transf = this;
}

Tdm_movimentacao_transf::~Tdm_movimentacao_transf()
{
    if (dm_movimentacao_transf == this)
        dm_movimentacao_transf = nullptr;
}
