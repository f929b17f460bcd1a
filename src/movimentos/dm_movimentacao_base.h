#pragma once
// What every stock-document data module shares: the document type, the header list and the
// edited header, its items and planned installments (cached until the window saves them), the
// small lookups of the item editor, the item rewrite, the totals and the operations that close
// or cancel a document through the server routines, each in one transaction.
//
// The kinds differ only in the columns they write, the search of their list and a few
// defaults; TTipo says which kind a module is.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/base/currency.h"

class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;

class TDmMovimentacaoBase : public QObject {
public:
    enum class TTipo { Inventario, NotaFiscal, Diversos, Transferencia, Devolucao };

    explicit TDmMovimentacaoBase(TTipo tipo, QObject *parent = nullptr);
    ~TDmMovimentacaoBase() override;

    TTipo Tipo() const { return m_tipo; }

    TQuery *q_documento;
    TQuery *q_movimento;
    TUpdateSQL *upd_movimento;
    TDataSource *ds_movimento;
    TQuery *q_movimento_produto;        // cached; rewritten by ATUALIZAMATERIAIS
    TDataSource *ds_movimento_produto;
    TQuery *q_movimento_pagto = nullptr; // cached, upd_movimento_pagto (not in a stock count)
    TUpdateSQL *upd_movimento_pagto = nullptr;
    TDataSource *ds_movimento_pagto = nullptr;
    TQuery *q_del_movimento_produto;
    TQuery *q_ins_movimento_produto;
    TQuery *q_pesq_produto;
    TQuery *q_est_unidade_conversao;
    TQuery *q_lista_fin_contagerencial = nullptr;
    TDataSource *ds_lista_fin_contagerencial = nullptr;
    TQuery *upd_movimento_status = nullptr;  // purchase invoice: concludes its origin order
    TQuery *upd_nrodoc_movimento = nullptr;  // numbers a document saved without a number
    TQuery *qlivre;                          // the server routines

    // ---- operations
    void ABREDOCUMENTO(int PIDDOCUMENTO);
    void ATUALIZAMATERIAIS(int idmovimento);
    void CALCULATOTALNOTA();
    void RECONTAITEM();
    void RECONTAPARCELAS();

    // Person kind ('C' or 'F') and account type ("CR" or "CP") of the document type.
    QString TipoPessoa() const;
    QString TipoLancamento() const;
    bool Ladovenda() const;

    // The steps of a closing. financeiro/estoque run the payables and stock routines, encerrar
    // stamps the approval with `status`. With `somenteNovas`, a step whose flag the stored header
    // already holds is refused (another terminal did it meanwhile); otherwise the flags are the
    // document's plan and are stored as they are.
    struct TAprovacao {
        bool financeiro = false;
        bool estoque = false;
        bool encerrar = false;
        int status = 6;
        bool somenteNovas = false;
    };
    // Closes the current document in one transaction: its row locked and checked open, the
    // routines run, the flags and the approval stamped; the list is read again afterwards.
    void APROVAR(const TAprovacao &etapas);
    // Cancels it in one transaction: the payables and stock the flags say were generated are
    // undone, the status becomes 2 with the cancellation stamped.
    void CANCELAR();
    // Runs a server routine (a `call` text with its named parameters) on qlivre.
    void EXECUTAROTINA(const QString &sql, const QVariantHash &parametros);

    // ---- dataset events
    void q_movimentoBeforeOpen(TDataSet &ds);
    void q_movimentoAfterOpen(TDataSet &ds);
    void q_movimentoBeforeInsert(TDataSet &ds);
    void q_movimentoAfterInsert(TDataSet &ds);
    void q_movimentoBeforeEdit(TDataSet &ds);
    void q_movimentoBeforePost(TDataSet &ds);
    void q_movimentoAfterPost(TDataSet &ds);
    void q_movimento_produtoAfterOpen(TDataSet &ds);
    void q_movimento_produtoAfterInsert(TDataSet &ds);
    void q_movimento_produtoBeforePost(TDataSet &ds);
    void q_movimento_produtoCalcFields(TDataSet &ds);
    void q_movimento_pagtoAfterInsert(TDataSet &ds);

protected:
    TQuery *NovaQuery(const char *name, const QString &sql);
    TUpdateSQL *NovoUpdate(const char *name, const QString &tabela, const QStringList &colunas, const QString &chave);
    TDataSource *NovaFonte(const char *name, TDataSet *ds);
    // Reopens a query with every parameter cleared and then the given ones set.
    static void Reabrir(TQuery *q, const QVariantHash &parametros = {});
    // The item columns ATUALIZAMATERIAIS copies.
    virtual QStringList ColunasItem() const;
    // The key stored in the header row the list stands on (0 when none).
    int ChaveAtual() const;

private:
    QString SqlMovimento() const;
    QStringList ColunasCabecalho() const;
    QString SqlItens() const;
    TTipo m_tipo;
};

// Small builders shared by the stock-document modules: a query on the session connection, an
// update object writing `colunas` of `tabela` by the old values of `chaves`, a data source, and
// a reopen with every parameter cleared and then the given ones set.
TQuery *NovaConsulta(QObject *dono, const char *name, const QString &sql);
TUpdateSQL *NovaAtualizacao(QObject *dono, const char *name, const QString &tabela, const QStringList &colunas,
                            const QStringList &chaves);
TDataSource *NovaFonteDados(QObject *dono, const char *name, TDataSet *ds);
void ReabrirConsulta(TQuery *q, const QVariantHash &parametros = {});
// Runs a statement; values whose names it does not use are ignored.
void ExecutarConsulta(TQuery *q, const QString &sql, const QVariantHash &parametros);

// Net item amounts: the discount is per unit (total = qtde × (preco − desconto)), as in the
// pre-sale, and the header sums it the same way.
struct TValoresItem {
    Currency subtotal;
    Currency desconto; // the line's whole discount
    Currency total;
};
TValoresItem ValoresItem(Currency qtde, Currency preco, Currency descontoUnitario);
