#pragma once
// Data module of quotes (1), purchase orders (6) and miscellaneous entries (16): persons and accounts follow the document type.
#include "movimentos/dm_movimentacao_base.h"

class Tdm_movimentacao_div : public TDmMovimentacaoBase {
public:
    explicit Tdm_movimentacao_div(QObject *parent = nullptr);
    ~Tdm_movimentacao_div() override;
};

extern Tdm_movimentacao_div *dm_movimentacao_div;
