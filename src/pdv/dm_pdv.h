#pragma once
// The running sale of the terminal: header, items, combo parts, payment lines, product search and
// catalogue lists, the cash session, the finance rows a receipt writes, and the sale and
// cash-session prints. One instance (dm_pdv) lives for the whole run.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/base/currency.h"

class TDataSet;
class TDataSource;
class TField;
class TQuery;
class TUpdateSQL;

class Tdm_pdv : public QObject {
public:
    explicit Tdm_pdv(QObject *parent = nullptr);
    ~Tdm_pdv() override;

    // ---- the sale
    TQuery *q_venda;                 // movimento of :idmovimento with the derived columns
    TUpdateSQL *upd_venda;
    TDataSource *ds_venda;
    TQuery *q_venda_produto;         // items of :idmovimento
    TUpdateSQL *upd_venda_produto;
    TDataSource *ds_venda_produto;
    TQuery *q_venda_produto_combo;   // chosen combo parts of the sale (cached updates)
    TDataSource *ds_venda_produto_combo;
    TQuery *q_movimento;             // the sale row with the pre-sale state istatus
    TQuery *q_status_venda;
    TQuery *q_seqitem;
    TQuery *q_seqitem_valor;
    TQuery *q_cons_taxa_atendente;
    TQuery *q_fin_lancvenda;         // payment lines of :idmovimento (all when :cancelada is null)
    TDataSource *ds_fin_lancvenda;

    // ---- products
    TQuery *q_pesq_produto;
    TDataSource *ds_pesq_produto;
    TQuery *q_lista_produto;
    TDataSource *ds_lista_produto;
    TQuery *q_pdv_catalogo;
    TDataSource *ds_pdv_catalogo;
    // Options of one product (:idproduto) in the product window: its units, combo groups and
    // the items of those groups with their prices.
    TQuery *q_est_unidade;
    TDataSource *ds_est_unidade;
    TQuery *q_produto_combo_grupo;
    TDataSource *ds_produto_combo_grupo;
    TQuery *q_produto_combo_grupo_item;
    TDataSource *ds_q_produto_combo_grupo_item;

    // ---- cash session and the finance rows of a receipt
    TQuery *q_pdv_caixa;             // the open cash session of :idpdv_terminal / :idempresa
    TUpdateSQL *upd_pdv_caixa;
    TDataSource *ds_pdv_caixa;
    TQuery *q_ult_venda_caixa_aberto;
    TQuery *q_fin_lancamento;
    TQuery *q_fin_caixa;
    TQuery *q_fin_lancamentocaixa;
    TQuery *q_pdv_caixa_operacao;
    TQuery *q_lista_sangriasuprimento;
    TQuery *q_caixa_resumo;
    TQuery *q_caixa_total;
    TQuery *q_caixa_movimento;
    TQuery *q_caixa_encerrados;      // closed sessions of :idpdv_terminal
    TQuery *q_pdv_caixa_apurado;     // closing count of :idpdv_caixa (cached updates)
    TUpdateSQL *upd_pdv_caixa_apurado;

    // ---- print datasets
    TQuery *q_impvenda_principal;
    TQuery *q_impvenda_produto;
    TQuery *q_impvenda_recebimento;
    TQuery *q_impcxa_principal;
    TQuery *q_impcxa_item;
    TQuery *q_impcxatotal;
    TQuery *q_impcxaop_item;
    TQuery *q_impcxamov_item;
    TQuery *q_impcxamov2_item;

    // ---- tables, tabs and the footer counts (dm_pdv_mesas.cpp)
    TQuery *q_lista_mesa;            // active tables of :idpdv_setor with their open sale (:idatendente null = all)
    TDataSource *ds_lista_mesa;
    TQuery *q_cons_mesa_aberta;      // key of the open sale of :codmesa in the session sector
    TQuery *q_mesa_reserva;          // open reservations of :codmesa from today on
    TUpdateSQL *upd_mesa_reserva;
    TDataSource *ds_mesa_reserva;
    TQuery *q_cons_tag;              // the tag :codcomanda of the session company
    TQuery *q_cons_comanda;          // key of the company's open tab :codcomanda
    TQuery *q_lista_comanda;         // the company's open tabs (:codcomanda null = all)
    TDataSource *ds_lista_comanda;
    TQuery *q_pendencias;            // the four footer counts of the session company and sector

    // ---- delivery (dm_pdv_delivery.cpp)
    TQuery *q_lista_delivery;        // running deliveries of the session sector (:idatendente null = all)
    TDataSource *ds_lista_delivery;
    TQuery *q_hist_movimento;        // received sales of :origempedido in a period, with one filter
    TDataSource *ds_hist_movimento;

    // ---- sales search (dm_pdv_pesquisa.cpp)
    TQuery *q_pesq_vendas;           // the company's PDV sales with their NFC-e state
    TDataSource *ds_pesq_vendas;
    TQuery *q_lista_terminais;       // active terminals of :idempresa
    TDataSource *ds_lista_terminais;

    // One print: template, the datasets under the names the template uses, variables (report
    // expressions: text values are quoted), the optional bands to show or hide, preview or print.
    struct TImpressao {
        QString arquivo;
        QList<QPair<QString, TDataSet *>> datasets;
        QHash<QString, QString> variaveis;
        QHash<QString, bool> bandas;
        bool visualizar = false;
    };
    // The report component: the reports module attaches its engine here. Every print of this
    // module goes through it; with no engine attached a print raises an error.
    std::function<void(const TImpressao &)> frxReport1;

    // ---- operations
    void PREPARARTABELASVENDA(int PIDDOCUMENTO);
    int SEQITEM();
    bool PESQUISAPRODUTO(const QString &PPESQUISA, int POPCAO);
    // 1 stored, 2 empty product dataset, 0 nothing stored.
    int ADICIONAPRODUTOVENDA(int PIDDOCUMENTO, const QVariant &PIDATENDENTE, bool PEDITA, int PITEM,
                             TDataSet *PDATASET, double PQUANTIDADE, double PPRECO, double PDESCONTO,
                             const QString &POBSERVACAO);
    void CALCULATOTALVENDA();
    int STATUSVENDA(int PIDMOVIMENTO);
    void CARREGAULTVENDAABERTACAIXAATUAL();
    void ATUALIZALISTACATALOGO();
    void ATUALIZALISTAPRODUTOCATALOGO();
    void FILTRARPRODUTOCATALOGO(int PIDPDV_CATALOGO);
    // Opens the terminal's open cash session (q_pdv_caixa) for the session terminal and company.
    void ABRIRCAIXAATUAL();
    // Removes the current item line: returns its stock when it was already lowered, deletes the
    // line and recomputes the totals, all in one transaction (the sale is read again on failure).
    void excluirItemVenda();

    // ---- cash-session steps, each one transaction (dm_pdv_caixa.cpp)
    // Opens a session of the terminal with its opening amounts (rows of idfin_formapagto,
    // idfin_contacaixa, compensar, valor); returns the new session's key. A terminal holds one
    // open session at a time, whichever computer opens it.
    int abrirCaixa(int idoperador, int idautorizador, TDataSet &valores, const QString &historico);
    // Closes the open session with the closing count pending in q_pdv_caixa_apurado.
    void encerrarCaixa(int idusuario, const QString &historico);
    // A supply (1) or withdrawal (2) of the open session; returns the new entry's key.
    int lancarOperacaoCaixa(int operacao, const QVariant &idformapagto, double valor, const QString &texto, int idusuario);
    void substituirOperadorCaixa(int idusuario);

    // ---- tables and tabs (dm_pdv_mesas.cpp)
    // A new sale row of a table (origem 1, not yet stored) or a tab (origem 4, stored at once),
    // after the sale, its items and combo parts were emptied.
    void NOVAVENDAMESA(const QString &codmesa);
    void NOVAVENDACOMANDA(const QString &codcomanda);
    // Opens the sale, its items and combo parts by key.
    void ABRIRVENDA(int idmovimento);
    // Key of the open sale of a table of the session sector, of an open tab of the company (0: none).
    int MESAABERTA(const QString &codmesa);
    int COMANDAABERTA(const QString &codcomanda);
    // Runs before a sale row is stored: a table or tab taken by the row must be free. Inside the
    // caller's transaction the table (tag) row is locked first, so two terminals never both
    // take it; the loser gets EOcupacao and writes nothing.
    void q_vendaBeforePost(TDataSet &ds);
    // Stores the pending edit of the sale (a new row included) and reads it again by its key.
    void GRAVARVENDA();
    // "Liberar Mesa" on the table sale shown, decided on the sale as the database holds it
    // (another terminal may have added to it): an open sale with value is kept, an open sale
    // without value is cancelled, a received sale gives its table back.
    enum class TLiberacaoMesa { Nada, ComValor, Liberada };
    TLiberacaoMesa LIBERARMESA();
    // Told (true for a tab) when a sale could not take its table or tab, before EOcupacao is raised.
    std::function<void(bool comanda)> OnOcupacaoRecusada;

    // ---- delivery (dm_pdv_delivery.cpp)
    // A new delivery sale row (not yet stored) after the sale, its items and combo parts were emptied.
    void NOVAVENDADELIVERY();
    // Stores the new order of the delivery page in one transaction: the client (idpessoa 0: a
    // new one with the order's address; else renamed when `renomear`), the sale, and the fee of
    // its region as the first line (item 0) when there is one.
    void GRAVARPEDIDODELIVERY(int idpessoa, const QString &telefone, const QString &nome, bool renomear, Currency taxa);
    enum class TStatusEntrega { EmProducao, SaiuParaEntrega, Concluida };
    // Sets the delivery state of the sale shown on the row as the database holds it (another
    // terminal may have received it meanwhile), in one transaction; `hora` is the departure or
    // the delivery time.
    void ATUALIZARSTATUSENTREGA(TStatusEntrega status, const QDateTime &hora);

    // ---- fee lines (dm_pdv_taxas.cpp)
    // Writes the sale's one line of a fee product (service, cover or delivery): edits it when
    // the sale has one, else appends it as item PITEM (-1: the next item number); then the
    // totals. One transaction; the sale row is stored first when it is new.
    void GRAVARLINHATAXA(const QVariant &idproduto, Currency qtde, Currency preco, Currency subtotal,
                         const QVariant &descricao, int PITEM = -1);
    // Quantity of the sale's line of a product (0 when none).
    Currency QTDELINHA(const QVariant &idproduto);

    // ---- receipt of the current sale (dm_pdv_recebimento.cpp)
    // What the payment screen hands over: the amounts it shows, its card receipts, the answer to
    // freeing the table, and the amount of each payment line as it holds it (by item; a card line
    // counts at the value the terminal approved). Lines not listed count at their stored value.
    struct TRecebimento {
        Currency total;
        Currency valorRecebido;
        Currency troco;
        QString comprovante;
        bool liberarMesa = false;
        QHash<int, Currency> valoresLinhas;
    };
    // Writes the received sale, its stock movement and, per payment line and installment, the
    // receivable, the cash-book entry and their link, in one transaction.
    void GRAVARRECEBIMENTO(const TRecebimento &recebimento);

    // ---- pre-sale import (dm_pdv_pedido.cpp)
    enum class TImportacaoPedido { Importado, CaixaFechado, NaoEncontrado, JaPago, JaImportado, NaoLiberado };
    // Turns a released pre-sale into a new sale of this terminal's open cash session: header,
    // items, the freight line and the combo choices, in one transaction. The pre-sale's row is
    // locked while its state is checked, so of two terminals importing it at once one wins and
    // the other is told; a pre-sale already imported into a sale that is not cancelled is not
    // imported again. On success the new sale is the running one.
    TImportacaoPedido IMPORTARPEDIDO(int idpedido);
    // The message the sale screen shows for a refused import (empty for Importado).
    static QString MENSAGEMIMPORTACAO(TImportacaoPedido resultado);

    // ---- prints
    void IMPRESSAOVENDA(int PIDMOVIMENTO, bool PRINTPREVIEW, const QString &PVIA);
    void IMPRESSAOCAIXA(int PIDPDV_CAIXA, int OPCAO);
    void IMPRESSAOCAIXAOPERACAO(int PIDFIN_CAIXA);
    void IMPRESSAOCAIXAMOVIMENTO(int PIDPDV_CAIXA);

    // ---- dataset events
    void q_vendaAfterOpen(TDataSet &ds);
    void q_vendaAfterInsert(TDataSet &ds);
    void q_vendaAfterPost(TDataSet &ds);
    void q_venda_produtoAfterOpen(TDataSet &ds);
    void q_venda_produtoAfterInsert(TDataSet &ds);
    void q_venda_produtoBeforePost(TDataSet &ds);
    void q_venda_produtoAfterDelete(TDataSet &ds);
    void q_venda_produtoCalcFields(TDataSet &ds);
    void q_venda_produto_comboAfterInsert(TDataSet &ds);
    void q_pdv_caixaAfterInsert(TDataSet &ds);
    void q_lista_produtoCalcFields(TDataSet &ds);

private:
    void criarOpcoesProduto();
    void criarPesquisaVendas();
    void criarMesasComandas();
    void criarDelivery();
    // A read-only query on the session connection, and a data source over a dataset, owned here.
    TQuery *ConsultaLeitura(const char *nome, const QString &sql);
    TDataSource *NovaFonte(const char *nome, TDataSet *ds);
    // Holds the sale's row until the caller's transaction ends.
    void TRAVARVENDA(qint64 idmovimento);
    // campoCodigo null: a kind without a code (delivery).
    void novaVendaDeLista(int origem, const char *campoCodigo, const QString &codigo, const QString &titulo);
    void conferirOcupacao(TDataSet &ds, TQuery *trava, TQuery *ocupacao, const QString &codigo, const QString &mensagem);
    int lancarFinCaixa(int idcaixa, int operacao, const QVariant &idformapagto, double valor, const QString &historico,
                       int idusuario);
    int AdicionarItem(int PIDDOCUMENTO, const QVariant &PIDATENDENTE, bool PEDITA, int PITEM, TDataSet &prod,
                      double PQUANTIDADE, double PPRECO, double PDESCONTO, const QString &POBSERVACAO);
    void CalcularTotais();
    void EmTransacao(const std::function<void()> &trabalho);
    void RessincronizarVenda();
    void Reabrir(TQuery *q, const QString &param, const QVariant &value);
    void AbrirVenda(int idmovimento);
    void GuardarChave(TDataSet &ds, const QString &campo);
    void CaixaPrincipal(int idpdv_caixa);
    void Imprimir(TImpressao &impressao, const QString &prefixoLogo);
    QString Relatorio(const QString &nome) const;
    bool m_calculando = false;

    // receipt (dm_pdv_recebimento.cpp)
    void GravarRecebimento(const TRecebimento &recebimento);
    void GravarParcelas(const TRecebimento &recebimento, const QDateTime &agora);
    TQuery *m_spEstoqueMov = nullptr;
    TQuery *m_travaEstoque = nullptr;
    TQuery *m_spContaCredito = nullptr;

    // tables and tabs (dm_pdv_mesas.cpp)
    TQuery *m_travaMesa = nullptr;
    TQuery *m_ocupacaoMesa = nullptr;
    TQuery *m_travaComanda = nullptr;
    TQuery *m_ocupacaoComanda = nullptr;
};

extern Tdm_pdv *dm_pdv;
