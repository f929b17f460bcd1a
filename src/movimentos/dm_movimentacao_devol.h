#pragma once
// Data module of the sales return (document type 18): a return is filled from a sale, keeps the
// sale's item numbers and stock marks, is linked to the sale (movimento_rel) and is concluded by
// its save, which also puts the goods back into stock and creates the refund.
#include "movimentos/dm_movimentacao_base.h"

class Tdm_movimentacao_devol : public TDmMovimentacaoBase {
public:
    explicit Tdm_movimentacao_devol(QObject *parent = nullptr);
    ~Tdm_movimentacao_devol() override;

    TQuery *q_pesq_itens_mov;          // items of a sale with what concluded returns took
    TQuery *q_pesq_itens_mov_combo;    // combo choices of a movement
    TQuery *q_movimento_rel;           // links of a sale (:idmovimento); rows inserted on post
    TQuery *q_movimento_produto_combo; // combo choices of the return; cached

    // Fills the new return (the header just appended) from the sale: client, terminal's deposit
    // and cost centre, history, the items with what is still returnable, their combo choices and
    // the pending link to the sale.
    void PREENCHERDEVOLUCAO(int idvenda);
    // The sale of the return being edited (0 when none).
    int VENDA() const;
    // Saves and concludes the return in one transaction: header, items, link, refund lines and
    // combo choices, then the refund, the stock and the status. The sale's row stays locked from
    // the check of the quantities to the commit, so two terminals returning the same sale never
    // return together more than was sold.
    void GRAVARDEVOLUCAO();

protected:
    QStringList ColunasItem() const override;

private:
    int m_venda = 0;
};

extern Tdm_movimentacao_devol *dm_movimentacao_devol;
