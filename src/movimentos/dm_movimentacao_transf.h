#pragma once
// Data module of transfers between deposits (document type 13).
#include "movimentos/dm_movimentacao_base.h"

class Tdm_movimentacao_transf : public TDmMovimentacaoBase {
public:
    explicit Tdm_movimentacao_transf(QObject *parent = nullptr);
    ~Tdm_movimentacao_transf() override;
};

extern Tdm_movimentacao_transf *dm_movimentacao_transf;
