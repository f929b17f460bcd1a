#pragma once
// Data module of the stock count (document type 14): a reduced stock-document module, no installments or accounts.
#include "movimentos/dm_movimentacao_base.h"

class Tdm_movimentacao : public TDmMovimentacaoBase {
public:
    explicit Tdm_movimentacao(QObject *parent = nullptr);
    ~Tdm_movimentacao() override;
};

extern Tdm_movimentacao *dm_movimentacao;
