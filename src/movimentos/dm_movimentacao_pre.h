#pragma once
// Data module of the pre-sale (document type 2): the list with the order and delivery status
// computed, the header with delivery, attendant and sector, the items (written by their own
// update object, numbered from the header's counter) with wholesale and promotion pricing, and
// the combo choices of each item. Saving, releasing and cancelling each run in one transaction.
#include <QObject>
#include <QString>
#include <QVariant>

class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;

class Tdm_movimentacao_pre : public QObject {
public:
    explicit Tdm_movimentacao_pre(QObject *parent = nullptr);
    ~Tdm_movimentacao_pre() override;

    TQuery *q_documento;
    TQuery *q_movimento;
    TUpdateSQL *upd_movimento;
    TDataSource *ds_movimento;
    TQuery *q_movimento_produto;
    TUpdateSQL *upd_movimento_produto;
    TDataSource *ds_movimento_produto;
    TQuery *q_venda_produto_combo;
    TUpdateSQL *upd_venda_produto_combo;
    TDataSource *ds_venda_produto_combo;
    TQuery *q_produto_combo_grupo;
    TDataSource *ds_produto_combo_grupo;
    TQuery *q_produto_combo_grupo_item;
    TDataSource *ds_produto_combo_grupo_item;
    TQuery *q_est_unidade;
    TDataSource *ds_est_unidade;
    TQuery *q_movimento_pagto;
    TUpdateSQL *upd_movimento_pagto;
    TQuery *q_lista_fin_contagerencial;
    TDataSource *ds_lista_fin_contagerencial;
    TQuery *q_seq_item;
    TQuery *upd_nrodoc_movimento;
    TQuery *q_pedido_pagocaixa;
    TQuery *qlivre;

    void ABREDOCUMENTO(int PIDDOCUMENTO);
    int SEQITEM();
    void ADICIONAPRODUTOVENDA(TDataSet *PDATASET, double PQUANTIDADE, double PPRECO, double PDESCONTO,
                              const QString &POBSERVACAO);
    void CALCULATOTALNOTA();
    void RECONTAPARCELAS();
    void RECONTAITEM() {}

    // The window's save: the header posted, then its items, the combo choices (those of items
    // no longer held are dropped) and installments applied, and the order numbered, in one
    // transaction. The header's Tag holds the key afterwards.
    void GRAVAR();
    // "Liberar Pagto": stock lowered when the terminal's sector lowers stock on pre-sales, status
    // 6, approval stamped with the authorising user; one transaction on the locked row.
    void LIBERAR(int idautorizador);
    // "Cancelar": what the release lowered comes back, status 2; one transaction on the locked
    // row. False (nothing written) when a received sale already imported the order.
    bool CANCELAR(int idautorizador);
    // True when a received sale imported the current order.
    bool PAGOCAIXA();

    void q_movimentoBeforeOpen(TDataSet &ds);
    void q_movimentoAfterInsert(TDataSet &ds);
    void q_movimentoBeforeInsert(TDataSet &ds);
    void q_movimentoBeforeEdit(TDataSet &ds);
    void q_movimentoBeforePost(TDataSet &ds);
    void q_movimentoAfterPost(TDataSet &ds);
    void q_movimento_produtoAfterInsert(TDataSet &ds);
    void q_movimento_produtoBeforePost(TDataSet &ds);
    void q_movimento_produtoBeforeDelete(TDataSet &ds);
    void q_venda_produto_comboAfterInsert(TDataSet &ds);

private:
    int ChaveAtual() const;
    int Travar(int id);
};

extern Tdm_movimentacao_pre *dm_movimentacao_pre;
