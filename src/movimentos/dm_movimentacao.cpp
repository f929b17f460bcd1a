/*
 * Fixes the base to Inventario and publishes the newest instance in a global pointer.
 */
#include "movimentos/dm_movimentacao.h"

Tdm_movimentacao *dm_movimentacao = nullptr;

Tdm_movimentacao::Tdm_movimentacao(QObject *parent) : TDmMovimentacaoBase(TTipo::Inventario, parent)
{
    setObjectName(QStringLiteral("dm_movimentacao"));
    dm_movimentacao = this;
}

Tdm_movimentacao::~Tdm_movimentacao()
{
    // A newer instance may already hold the pointer.
    if (dm_movimentacao == this)
        dm_movimentacao = nullptr;
}
