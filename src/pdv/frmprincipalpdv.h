#pragma once
// The sale terminal, the program's main window: session header, the counter sale with its
// items and totals, the barcode and catalogue entry pages, the footer buttons and menus.
// Its routines are split by job: the frame (frmprincipalpdv.cpp), item entry
// (frmprincipalpdv_itens.cpp), the catalogue tiles (frmprincipalpdv_catalogo.cpp) and the
// sale's end, the cash status and the next sale (frmprincipalpdv_venda.cpp), the table map
// (frmprincipalpdv_mesas.cpp), the tabs (frmprincipalpdv_comandas.cpp), the deliveries
// (frmprincipalpdv_delivery.cpp), the fee lines (frmprincipalpdv_taxas.cpp), the footer counts
// with the list timers (frmprincipalpdv_contadores.cpp) and the kitchen order and pre-bill
// (frmprincipalpdv_impressao.cpp).
#include <QMainWindow>
#include <QVariant>
#include <functional>

#include "platform/base/currency.h"

class QDate;
class QDateEdit;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class TDataSet;
class TQuery;
class TDBGrid;
class TDBImage;
class TDBLookupComboBox;
class TDBText;

class Tfrmprincipalpdv : public QMainWindow {
public:
    explicit Tfrmprincipalpdv(QWidget *parent = nullptr);
    ~Tfrmprincipalpdv() override;

    // ---- header
    QFrame *pnl_header;
    QToolButton *btMenu;
    QLabel *lbCaixa;
    QLabel *lbTerminal;
    QLabel *lbOperador;
    QLabel *lbsetor;
    QLabel *lbEmpresa;
    QLabel *pnl_header_aviso;
    QMenu *mnuPrincipal;

    // ---- body: 0 counter, 1 tables, 2 delivery, 3 tabs
    QStackedWidget *pg_body;
    QWidget *tab0_body_inicio;
    // entry pages: 0 barcode, 1 catalogue
    QTabWidget *pg_principal;
    QLabel *lbProduto;          // product name box of the product panel
    QLabel *lbMensagem;         // the message line shown in its place
    TDBImage *dbimgProduto;
    TDBText *lbPrecoItem;
    TDBText *lbDescontoItem;
    TDBText *lbQtdeItem;
    TDBText *lbTotalItem;
    QLineEdit *edtCodBarras;
    QSplitter *splitterCatalogo;
    QScrollArea *SBCatalogo;
    QScrollArea *SBProduto;
    QLineEdit *edtpesquisaproduto;
    QToolButton *btLimparPesquisa;
    // panel pages: 0 welcome, 1 sale in progress
    QStackedWidget *pg_painel;
    QLabel *lbStatus;
    QLabel *lbTerminal2;
    QLabel *lbEmpresa2;
    QFrame *pnl_infonfce;
    QLabel *lblinfonfce;
    TDBGrid *dbgrid_venda;
    QLabel *lbItens;
    QLabel *lbDesconto;
    QLabel *lbTotal;
    TDBText *lbStatusVenda;
    QStackedWidget *pg_venda_cabecalho;
    QPushButton *btnStatusMesa;
    QPushButton *btPrepararPedido;
    QPushButton *btAplicarTaxa;
    QMenu *mnuGrid;
    QAction *acEditarItem;
    QAction *acExcluirItem;

    // ---- footer
    QFrame *pnl_footer;
    QPushButton *btProduto;
    QPushButton *btMesa;
    QPushButton *btComanda;
    QPushButton *btDelivery;
    QPushButton *btPreVenda;
    QPushButton *btMeuCaixa;
    QPushButton *btMinhasVendas;
    QPushButton *btPreConta;
    QPushButton *btCancelar;
    QPushButton *btReceber;

    QTimer *t_mensagem;

    // ---- the frame
    // True (after its message and next step) when the current sale may no longer be changed.
    bool ALTERACAOBLOQUEADA();
    // Shows the message in place of the product name for two seconds.
    void HABMENSAGEM(const QString &PMENSAGEM);
    // Entry page 0 barcode, 1 catalogue (remembered as [session] layoutproduto).
    void MOSTRARPAGINAPRODUTO(int pagina);

    // ---- item entry
    void edtCodBarrasKeyDown(int key);
    bool PESQETIQUETABAL(const QString &SCODIGO);
    void OPCAOPESQUISAPRODUTO(const QString &PPESQUISA);
    void ABRIRJANELAPRODUTO(bool PEDITA, int PITEM, TDataSet *PDATASET);
    void CLIQUEDOBOTAOPRODUTO(QWidget *Sender);
    void CLIQUEDOBOTAOCATALOGO(QWidget *Sender);
    void LISTARCATALOGO();
    void LISTARPRODUTOCATALOGO();
    void EDITAITEM();
    void DESCONTOITEM();
    void EXCLUIRITEM();
    // Reprint marks of the kitchen order: the current line, or every line.
    void MARCARITEMIMPRESSAO(bool todos);

    // ---- the sale's end, the cash status and the next sale
    void OPCAOCANCELAR();
    void LIBERARPROXIMAVENDA();
    void RETORNARVENDA();
    void STATUSCAIXA();
    void HABCABECALHOVENDA();
    void OPCAOVENDAS();
    // Picks a released pre-sale in the pre-sale window and makes it the running sale.
    void OPCAOPEDIDO();
    void OPCAOMEUCAIXA();
    void OPCAOCONFIGURACAO();
    void OPCAOPAGAMENTO();
    void OPCAORETAGUARDA();

    // ---- tables (body page 1, header page tab1_mesa)
    QScrollArea *SBMesas;
    TDBLookupComboBox *cmb_atendente_mesa;
    QPushButton *btatualizar_mesa;
    QLabel *stsbarmesa;               // the number of tables listed
    QMenu *popmesa;
    QPushButton *btnReservaMesa;
    QPushButton *btTransfMesa;
    QPushButton *btAtendente;
    QPushButton *btmesa_cliente;
    QPushButton *btmesa_clientedel;
    void btMesaClick();
    void LISTARMESAS();
    void CLIQUEDOBOTAOMESA(QWidget *SENDER);
    void btnStatusMesaClick();
    void btnReservaMesaClick();
    void btTransfMesaClick();
    // Attendant and client of the table or tab sale shown.
    void btAtendenteClick();
    void btmesa_clienteClick();
    void btmesa_clientedelClick();
    // The note (historico) of the table, tab or pre-sale sale shown.
    void SpeedButton7Click();

    // ---- tabs (body page 3, header page tab4_comanda)
    QScrollArea *SBComanda;
    QTabWidget *pgcomanda_principal;
    QLineEdit *edtcomanda_pesquisa;
    QLabel *pnlinfocomanda;
    QDateEdit *edtini_comanda;
    QDateEdit *edtfim_comanda;
    TDBGrid *dbg_produto1;
    QLabel *stsbarpesqcomanda;        // "Total Vendas:" of the closed tabs
    QMenu *popcomanda;
    QPushButton *btAtendente1;
    QPushButton *btmesa_cliente1;
    QPushButton *btmesa_clientedel1;
    void btComandaClick();
    void CARREGALISTACOMANDA();
    void LISTARCOMANDA();
    void CLIQUEDOBOTAOCOMANDA(QWidget *SENDER);
    void edtcomanda_pesquisaChange();
    void btcomanda_delClick();
    void btfiltro3Click();

    // ---- delivery (body page 2, header page tab3_delivery)
    QTabWidget *pgdelivery_principal;  // "Em andamento", "Entregas concluídas"
    QScrollArea *SBDelivery;
    QLineEdit *edtdelivery_pesquisa;
    QLabel *pnlinfodelivery;
    QLabel *stsbardelivery;            // the number of orders listed
    QMenu *popdelivery;
    QComboBox *cmbpeddelivery;         // filter mode of the concluded deliveries
    QStackedWidget *pgfiltrodelivery;  // its value: user, courier or text
    TDBLookupComboBox *cmbusuario;
    TDBLookupComboBox *cmbtransportador;
    QLineEdit *edrpesq_delivery;
    QDateEdit *edtini_peddelivery;
    QDateEdit *edtfim_peddelivery;
    TDBGrid *dbg_produto;
    QList<QLabel *> stsbarpesqdelivery; // panels: 1 rows, 3 "Total Frete:", 5 "Total Vendas:"
    QPushButton *btAtualizarStatusDelivery;
    QPushButton *btDadosEntrega;
    void btDeliveyClick();
    void LISTARDELIVERY();
    void CLIQUEDOBOTAODELIVERY(QWidget *SENDER);
    void btdelivery_novoClick();
    void btAtualizarStatusDeliveryClick();
    void btDadosEntregaClick();
    void edtdelivery_pesquisaChange();
    void cmbpeddeliveryChange();
    void btfiltro2Click();

    // ---- fees
    QMenu *poptaxa;
    void bttaxaClick();
    void APLICARTAXAMESA();
    void APLICARTAXACOUVERT();
    void APLICARTAXAFRETE();

    // ---- kitchen order and pre-bill
    void OPCAOIMPRESSAOPEDIDO();
    void SETIMPRESSO();
    void btImpPedidoMesaClick();
    void btImpPreContaClick();

    // ---- footer counts and list timers
    QLabel *btnPreVendaBall;
    QLabel *btMesaBall;
    QLabel *btComandaBall;
    QLabel *btDeliveyBall;
    QTimer *tmr_atualiza_notif;
    QTimer *tmr_carrega_notif;
    QTimer *tmr_atualizarlista;
    void SETBALLBUTTON(const QString &NOME, int VALOR);
    void EXIBEPENDENCIABALLBUTTONS();
    void tmr_atualiza_notifTimer();
    void tmr_carrega_notifTimer();
    void tmr_atualizarlistaTimer();
    // The delivery page's refresh of its running orders, for the three-minute timer.
    std::function<void()> atualizarListaDelivery;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criarCabecalho(QWidget *pai);
    QWidget *criarCorpo();
    QWidget *criarPaginaCodigo();
    QWidget *criarPaginaCatalogo();
    QWidget *criarPainel();
    void criarRodape(QWidget *pai);
    void criarMenus();
    void itensMudaram();
    void vendaMudou();
    void atualizarTotais();
    void limparCodigo();
    void focarEntrada();
    void indisponivel(const QString &recurso);
    // Stops an entry when no cash session is open or the session user is not its operator.
    bool podeOperarCaixa(bool mensagemNaLinha);
    int origemVenda() const;
    bool lembreteBackup();
    // Sets the kitchen-order flag of every line of the sale in one transaction.
    void marcarItensImpressos(int flag);
    // Before payment: asks whether to print the kitchen order first when the terminal is set so
    // and some line was not printed.
    void oferecerImpressaoPedido();
    void colunasMenu(QMenu *menu, const QString &chave, int de, int ate, const std::function<void()> &depois);

    void criarMesas();
    void criarComandas();
    void criarTaxas();
    void criarContadores();
    void criarDelivery();
    // The running orders reloaded for every attendant, unfiltered, on their page.
    void atualizarDelivery();
    // The received sales of a kind in a period (q_hist_movimento), `filtrar` setting the
    // filter's parameters; their count and the sums of their totals and delivery fees.
    struct TTotaisEncerradas {
        int linhas = 0;
        Currency vendas;
        Currency frete;
    };
    TTotaisEncerradas listarEncerradas(int origem, const QDate &de, const QDate &ate, const std::function<void(TQuery &)> &filtrar);
    // The grid of those sales: its columns, and a click on the first one prints the row's sale.
    void prepararGradeEncerradas(TDBGrid *grade, bool comanda);
    // The sale shown after a table or tab was opened (its header page, the item panel).
    void mostrarVenda();
    void abrirVendaDaLista(int idmovimento, const QString &codmesa);
    // After another terminal took the table or tab: the map or the next sale again.
    void ocupacaoRecusada(bool comanda);
    // Stores a pending edit of the sale, changes it by `alterar` and stores it, in one transaction.
    void alterarVenda(const std::function<void()> &alterar);

    bool m_mostrado = false;
    QList<QWidget *> m_botoesMesa;
    QList<QWidget *> m_botoesComanda;
    QList<QWidget *> m_botoesDelivery;
    QList<QWidget *> m_botoesCatalogo;
    QList<QWidget *> m_botoesProduto;
};

extern Tfrmprincipalpdv *frmprincipalpdv;
