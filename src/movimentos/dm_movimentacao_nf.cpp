/*
 * Builds the shared movement data module with document type TTipo::NotaFiscal and keeps a global
 * pointer to the instance alive.
 */
#include "movimentos/dm_movimentacao_nf.h"

Tdm_movimentacao_nf *dm_movimentacao_nf = nullptr;

Tdm_movimentacao_nf::Tdm_movimentacao_nf(QObject *parent) : TDmMovimentacaoBase(TTipo::NotaFiscal, parent)
{
    setObjectName(QStringLiteral("dm_movimentacao_nf"));
    dm_movimentacao_nf = this;
}

Tdm_movimentacao_nf::~Tdm_movimentacao_nf()
{
    if (dm_movimentacao_nf == this)
        dm_movimentacao_nf = nullptr;
}
