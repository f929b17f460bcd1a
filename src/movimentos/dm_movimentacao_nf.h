#pragma once
// Data module of the purchase-invoice entry (document type 15), the full form of a stock document.
#include "movimentos/dm_movimentacao_base.h"

class Tdm_movimentacao_nf : public TDmMovimentacaoBase {
public:
    explicit Tdm_movimentacao_nf(QObject *parent = nullptr);
    ~Tdm_movimentacao_nf() override;
};

extern Tdm_movimentacao_nf *dm_movimentacao_nf;
