/*
 * Builds the shared movement data module with document type TTipo::Diversos and keeps a global
 * pointer to the instance alive.
 */
#include "movimentos/dm_movimentacao_div.h"

Tdm_movimentacao_div *dm_movimentacao_div = nullptr;

Tdm_movimentacao_div::Tdm_movimentacao_div(QObject *parent) : TDmMovimentacaoBase(TTipo::Diversos, parent)
{
    setObjectName(QStringLiteral("dm_movimentacao_div"));
    dm_movimentacao_div = this;
}

Tdm_movimentacao_div::~Tdm_movimentacao_div()
{
    if (dm_movimentacao_div == this)
        dm_movimentacao_div = nullptr;
}
