/*
 * Builds the sale terminal's main window in code and holds the frame the sale routines work in.
 * The constructor creates header, body and footer, then the menus and the remaining pages, and
 * only then connects the sale and item data sources, so dm_pdv and dm_global must exist before the
 * window does. From then on data changes flow through vendaMudou and itensMudaram to the totals,
 * the sale header and the item actions. Operator input comes in through buttons, menu entries and
 * eventFilter, which often lead to the same method. The first show event prepares a sale and
 * starts the notification timers, while closing stops the list timer and may ask about a backup.
 */
#include "pdv/frmprincipalpdv.h"

#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "pdv/dm_pdv.h"
#include "platform/base/currency.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dbimage.h"
#include "platform/dbtext.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the first window constructed and reset by that same window's destructor; a second
// instance leaves it alone. It is null outside that lifetime, so code that can run earlier or
// later has to test it.
Tfrmprincipalpdv *frmprincipalpdv = nullptr;

namespace {

// Returns the pointer it was given, with its own type, so a widget can be created, named and
// stored in one expression. The names matter beyond debugging: style rules such as #pnl_header
// select by object name.
template <class T>
T *Nomeado(T *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QPushButton *Botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = Nomeado(new QPushButton(texto, pai), nome);
    b->setMinimumHeight(48);
    // Without focus a click leaves the keyboard in the code or search field, so the operator can
    // go on typing or scanning after pressing a button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *Rotulo(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = Nomeado(new QLabel(texto, pai), nome);
    return l;
}

// The connection has no receiver object, so it lasts as long as the button or action itself.
// Handlers that capture the window are therefore fit only for senders the window owns.
void Ligar(QPushButton *b, std::function<void()> f) { QObject::connect(b, &QPushButton::clicked, TEventGuard::Wrap(std::move(f))); }
void Ligar(QAction *a, std::function<void()> f) { QObject::connect(a, &QAction::triggered, TEventGuard::Wrap(std::move(f))); }

// Binds a label to one field of a data source; the text then follows the current record and no
// code here has to set it.
TDBText *TextoDB(QWidget *pai, const char *nome, TDataSource *ds, const char *campo)
{
    auto *t = Nomeado(new TDBText(pai), nome);
    t->SetDataSource(ds);
    t->SetDataField(QString::fromLatin1(campo));
    return t;
}

} // namespace

Tfrmprincipalpdv::Tfrmprincipalpdv(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmprincipalpdv"));
    setWindowTitle(QStringLiteral("Quenza PDV"));

    auto *centro = new QWidget(this);
    auto *lay = new QVBoxLayout(centro);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Each criar call fills the members that the addWidget lines after it place, so a call has to
    // stay ahead of its widgets.
    criarCabecalho(centro);
    lay->addWidget(pnl_header);
    lay->addWidget(pnl_header_aviso);
    // The stretch of 1 gives the spare height to the body; header, warning band and footer keep
    // their natural height.
    lay->addWidget(criarCorpo(), 1);
    // Must follow criarCorpo: the footer also connects btPrepararPedido and btAplicarTaxa, which
    // are created with the sale panel.
    criarRodape(centro);
    lay->addWidget(pnl_footer);
    setCentralWidget(centro);
    // Needs header and body finished, because the menus attach to btMenu, the item grid and the
    // two catalogue scroll areas.
    criarMenus();
    criarMesas();
    criarComandas();
    criarDelivery();
    criarTaxas();
    criarContadores();

    // Ends what HABMENSAGEM starts: after two seconds the message line gives its place back to the
    // product name. Single shot, so it stays idle until the next message.
    t_mensagem = Nomeado(new QTimer(this), "t_mensagem");
    t_mensagem->setSingleShot(true);
    t_mensagem->setInterval(2000);
    connect(t_mensagem, &QTimer::timeout, this, [this] {
        lbMensagem->hide();
        lbProduto->show();
    });

    // Any change of the sale or its items refreshes what depends on it.
    connect(dm_pdv->ds_venda, &TDataSource::dataChanged, this, [this](TField *) { vendaMudou(); });
    connect(dm_pdv->ds_venda, &TDataSource::activeChanged, this, [this] { vendaMudou(); });
    connect(dm_pdv->ds_venda, &TDataSource::stateChanged, this, [this] { vendaMudou(); });
    connect(dm_pdv->ds_venda_produto, &TDataSource::dataChanged, this, [this](TField *) { itensMudaram(); });
    connect(dm_pdv->ds_venda_produto, &TDataSource::activeChanged, this, [this] { itensMudaram(); });
    // Moving to another line changes no data, so it needs its own connection for the item state to
    // be looked at again.
    connect(dm_pdv->ds_venda_produto, &TDataSource::scrolled, this, [this] { itensMudaram(); });

    // Creation: empty entry fields, the remembered entry page, header page 0.
    edtCodBarras->clear();
    edtpesquisaproduto->clear();
    // Only a stored 1 opens the catalogue; a missing value or any other number falls back to the
    // barcode page. This runs before currentChanged is connected, so restoring the page neither
    // saves it again nor builds the tiles.
    pg_principal->setCurrentIndex(dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutproduto"), 0) == 1 ? 1 : 0);
    pg_venda_cabecalho->setCurrentIndex(0);
    connect(pg_principal, &QTabWidget::currentChanged, this,
            [this](int pagina) { TEventGuard::Run([this, pagina] { MOSTRARPAGINAPRODUTO(pagina); }); });
    resize(1024, 700);

    if (!frmprincipalpdv)
        frmprincipalpdv = this;
}

Tfrmprincipalpdv::~Tfrmprincipalpdv()
{
    // the dialog pages and the sale module must not call back into a window that is gone
    Tfrmdlg_geral::CARREGALISTACOMANDA = {};
    Tfrmdlg_geral::q_cons_mesa_aberta = nullptr;
    Tfrmdlg_geral::q_cons_tag = nullptr;
    // These hooks live outside the window and would outlast it. The sale module is tested first,
    // so the window can also be destroyed when dm_pdv is null.
    if (dm_pdv)
        dm_pdv->OnOcupacaoRecusada = {};
    if (frmprincipalpdv == this)
        frmprincipalpdv = nullptr;
}

// ---- layout --------------------------------------------------------------------------------

void Tfrmprincipalpdv::criarCabecalho(QWidget *pai)
{
    pnl_header = Nomeado(new QFrame(pai), "pnl_header");
    // The first rule colours the frame alone and the second reaches only labels inside it, so the
    // menu button keeps its normal look.
    pnl_header->setStyleSheet(QStringLiteral("#pnl_header { background: #1f3b57; } #pnl_header QLabel { color: white; }"));
    auto *h = new QHBoxLayout(pnl_header);
    btMenu = Nomeado(new QToolButton(pnl_header), "btMenu");
    btMenu->setText(QStringLiteral("☰ Menu"));
    btMenu->setMinimumSize(80, 40);
    h->addWidget(btMenu);
    const QString ni = QStringLiteral("NÃO IDENTIFICADO");
    lbCaixa = Rotulo(pnl_header, "lbCaixa", QStringLiteral("Caixa Nº: \n") + ni);
    lbTerminal = Rotulo(pnl_header, "lbTerminal", QStringLiteral("Terminal:\n") + ni);
    lbOperador = Rotulo(pnl_header, "lbOperador", QStringLiteral("Operador:\n") + ni);
    lbsetor = Rotulo(pnl_header, "lbsetor", QStringLiteral("Setor:\n") + ni);
    lbEmpresa = Rotulo(pnl_header, "lbEmpresa", QStringLiteral("Estabelecimento:\n") + ni);
    for (QLabel *l : {lbCaixa, lbTerminal, lbOperador, lbsetor, lbEmpresa})
        h->addWidget(l, 1);

    pnl_header_aviso = Rotulo(pai, "pnl_header_aviso", QStringLiteral("EMISSÃO DA NFCE EM AMBIENTE DE HOMOLOGAÇÃO"));
    pnl_header_aviso->setAlignment(Qt::AlignCenter);
    pnl_header_aviso->setStyleSheet(QStringLiteral("background: #f0c000; font-weight: bold; padding: 3px;"));
    // The band starts hidden. Once shown, a double click on it, caught by eventFilter, hides it
    // again.
    pnl_header_aviso->hide();
    pnl_header_aviso->installEventFilter(this);
}

QWidget *Tfrmprincipalpdv::criarCorpo()
{
    pg_body = Nomeado(new QStackedWidget(this), "pg_body");
    tab0_body_inicio = Nomeado(new QWidget(pg_body), "tab0_body_inicio");
    auto *h = new QHBoxLayout(tab0_body_inicio);
    pg_principal = Nomeado(new QTabWidget(tab0_body_inicio), "pg_principal");
    pg_principal->addTab(criarPaginaCodigo(), QStringLiteral("CÓDIGO DE BARRAS"));
    pg_principal->addTab(criarPaginaCatalogo(), QStringLiteral("CATÁLOGO"));
    h->addWidget(pg_principal, 1);
    h->addWidget(criarPainel(), 1);
    // Added before the loop below so that it becomes page 0; a stacked widget numbers its pages in
    // the order they are added.
    pg_body->addWidget(tab0_body_inicio);
    // The table map, the delivery list and the tab list live on pages 1 to 3.
    for (const char *nome : {"tab1_body_mesa", "tab2_body_delivery", "tab3_body_comanda"})
        pg_body->addWidget(Nomeado(new QWidget(pg_body), nome));
    return pg_body;
}

QWidget *Tfrmprincipalpdv::criarPaginaCodigo()
{
    // Created without a parent because addTab in criarCorpo takes it over; from then on the tab
    // widget owns it.
    auto *pagina = Nomeado(new QWidget, "tab_codigobarras");
    auto *v = new QVBoxLayout(pagina);
    auto *pnl = Nomeado(new QFrame(pagina), "pnl_produto");
    pnl->setFrameShape(QFrame::StyledPanel);
    auto *pv = new QVBoxLayout(pnl);
    lbProduto = TextoDB(pnl, "lbProduto", dm_pdv->ds_venda_produto, "descricao_curta");
    // Shares its place with lbProduto: one of the two is hidden while the other shows. HABMENSAGEM
    // and the timer's handler do the swap and have to keep it that way.
    lbMensagem = Rotulo(pnl, "lbMensagem", QString());
    for (QLabel *l : {lbProduto, lbMensagem}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setMinimumHeight(50);
        l->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    }
    // A new style sheet replaces the one set in the loop instead of adding to it, which is why the
    // font settings are repeated beside the colour.
    lbMensagem->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #b00000;"));
    lbMensagem->hide();
    pv->addWidget(lbProduto);
    pv->addWidget(lbMensagem);
    dbimgProduto = Nomeado(new TDBImage(pnl), "dbimgProduto");
    dbimgProduto->SetDataSource(dm_pdv->ds_venda_produto);
    dbimgProduto->SetDataField(QStringLiteral("imagem"));
    dbimgProduto->setMinimumHeight(120);
    pv->addWidget(dbimgProduto, 1);
    auto *grade = new QHBoxLayout;
    // Stacks a caption over a bound value and adds the pair to the row. The calls below assign the
    // member inside the argument, so the label is stored and placed at once.
    auto par = [&](const QString &titulo, TDBText *valor) {
        auto *c = new QVBoxLayout;
        c->addWidget(new QLabel(titulo, pnl));
        valor->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
        c->addWidget(valor);
        grade->addLayout(c);
    };
    par(QStringLiteral("PREÇO"), lbPrecoItem = TextoDB(pnl, "lbPrecoItem", dm_pdv->ds_venda_produto, "preco"));
    par(QStringLiteral("DESCONTO"), lbDescontoItem = TextoDB(pnl, "lbDescontoItem", dm_pdv->ds_venda_produto, "desconto"));
    par(QStringLiteral("QUANTIDADE"), lbQtdeItem = TextoDB(pnl, "lbQtdeItem", dm_pdv->ds_venda_produto, "calc_qtd_und"));
    par(QStringLiteral("TOTAL ÍTEM"), lbTotalItem = TextoDB(pnl, "lbTotalItem", dm_pdv->ds_venda_produto, "calc_total"));
    pv->addLayout(grade);
    v->addWidget(pnl, 1);
    v->addWidget(new QLabel(QStringLiteral("INFORME O CÓDIGO"), pagina));
    edtCodBarras = Nomeado(new QLineEdit(pagina), "edtCodBarras");
    edtCodBarras->setPlaceholderText(QStringLiteral("INFORME O CÓDIGO"));
    edtCodBarras->setToolTip(QStringLiteral("Quantidade vezes o código: 3*789100 ou 2,5*789100; *789100 abre as opções do produto."));
    edtCodBarras->setMinimumHeight(40);
    edtCodBarras->setStyleSheet(QStringLiteral("font-size: 20px;"));
    // Enter is caught in eventFilter, not through the field's own signal, so removing this filter
    // would leave the code field without a reaction.
    edtCodBarras->installEventFilter(this);
    v->addWidget(edtCodBarras);
    return pagina;
}

QWidget *Tfrmprincipalpdv::criarPaginaCatalogo()
{
    auto *pagina = Nomeado(new QWidget, "tab_catalogo");
    auto *v = new QVBoxLayout(pagina);
    auto *busca = new QHBoxLayout;
    edtpesquisaproduto = Nomeado(new QLineEdit(pagina), "edtpesquisaproduto");
    edtpesquisaproduto->setPlaceholderText(QStringLiteral("Pesquisar o produto"));
    edtpesquisaproduto->installEventFilter(this);
    btLimparPesquisa = Nomeado(new QToolButton(pagina), "btLimparPesquisa");
    btLimparPesquisa->setText(QStringLiteral("x"));
    // Focus goes back to the field because the click may have moved it, and the next search can be
    // typed straight away.
    connect(btLimparPesquisa, &QToolButton::clicked, this, [this] {
        edtpesquisaproduto->clear();
        edtpesquisaproduto->setFocus();
    });
    busca->addWidget(edtpesquisaproduto, 1);
    busca->addWidget(btLimparPesquisa);
    v->addLayout(busca);
    splitterCatalogo = Nomeado(new QSplitter(Qt::Horizontal, pagina), "splitterCatalogo");
    SBCatalogo = Nomeado(new QScrollArea(splitterCatalogo), "SBCatalogo");
    SBProduto = Nomeado(new QScrollArea(splitterCatalogo), "SBProduto");
    for (QScrollArea *a : {SBCatalogo, SBProduto}) {
        // The scroll area will not resize its inner widget, so the code that places tiles has to
        // give that widget a size; otherwise tiles outside it are cut off and no scroll bar
        // appears.
        a->setWidgetResizable(false);
        a->setWidget(new QWidget(a));
        // Makes a right click arrive as a signal, which criarMenus connects to the refresh and
        // column menus.
        a->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    splitterCatalogo->addWidget(SBCatalogo);
    splitterCatalogo->addWidget(SBProduto);
    // Remembers the width of the left area, the catalogue. showEvent reads the same key back.
    // value(0) gives 0 instead of failing should the size list be empty.
    connect(splitterCatalogo, &QSplitter::splitterMoved, this, [this] {
        dm_global->SALVARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutprodutosplitter"), splitterCatalogo->sizes().value(0));
    });
    v->addWidget(splitterCatalogo, 1);
    return pagina;
}

QWidget *Tfrmprincipalpdv::criarPainel()
{
    pg_painel = Nomeado(new QStackedWidget(tab0_body_inicio), "pg_painel");
    auto *boasVindas = Nomeado(new QWidget(pg_painel), "tab_painel_inicio");
    auto *bv = new QVBoxLayout(boasVindas);
    lbStatus = Rotulo(boasVindas, "lbStatus", QStringLiteral("Caixa Fechado!"));
    lbStatus->setAlignment(Qt::AlignCenter);
    lbStatus->setStyleSheet(QStringLiteral("font-size: 32px; font-weight: bold;"));
    lbTerminal2 = Rotulo(boasVindas, "lbTerminal2", QString());
    lbEmpresa2 = Rotulo(boasVindas, "lbEmpresa2", QString());
    for (QLabel *l : {lbTerminal2, lbEmpresa2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("font-size: 18px;"));
    }
    pnl_infonfce = Nomeado(new QFrame(boasVindas), "pnl_infonfce");
    auto *nv = new QVBoxLayout(pnl_infonfce);
    lblinfonfce = Rotulo(pnl_infonfce, "lblinfonfce", QStringLiteral("Nota Fiscal de Consumidor Eletrônica"));
    lblinfonfce->setAlignment(Qt::AlignCenter);
    nv->addWidget(lblinfonfce);
    bv->addStretch();
    bv->addWidget(lbStatus);
    bv->addWidget(lbTerminal2);
    bv->addWidget(lbEmpresa2);
    bv->addStretch();
    bv->addWidget(pnl_infonfce);
    pg_painel->addWidget(boasVindas);

    auto *venda = Nomeado(new QWidget(pg_painel), "tab_painel_venda");
    auto *vv = new QVBoxLayout(venda);
    lbStatusVenda = TextoDB(venda, "lbStatusVenda", dm_pdv->ds_venda, "STATUSVENDA");
    lbStatusVenda->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    vv->addWidget(lbStatusVenda);
    pg_venda_cabecalho = Nomeado(new QStackedWidget(venda), "pg_venda_cabecalho");
    // The order fixes the page numbers: 0 counter, 1 table, 2 pre-sale, 3 delivery, 4 tab. They
    // differ from the page numbers of pg_body, where delivery is 2 and the tabs are 3.
    for (const char *nome : {"tab_cab_balcao", "tab_cab_mesa", "tab_cab_prevenda", "tab_cab_delivery", "tab_cab_comanda"})
        pg_venda_cabecalho->addWidget(Nomeado(new QWidget(pg_venda_cabecalho), nome));
    // Uses page 1 as its parent, so it has to come after the loop that creates the pages.
    btnStatusMesa = Botao(pg_venda_cabecalho->widget(1), "btnStatusMesa", QStringLiteral("Liberar Mesa"));
    pg_venda_cabecalho->hide();
    vv->addWidget(pg_venda_cabecalho);

    dbgrid_venda = Nomeado(new TDBGrid(venda), "dbgrid_venda");
    dbgrid_venda->SetDataSource(dm_pdv->ds_venda_produto);
    // The cells cannot be typed into; a quantity is changed through EDITAITEM, reached by a double
    // click or the context menu.
    dbgrid_venda->SetReadOnly(true);
    dbgrid_venda->SetAutoSort(false);
    TDBGridColumn impresso = Coluna("flgimpresso", "Impresso");
    impresso.CheckBox = true;
    dbgrid_venda->SetColumns({Coluna("descricao_curta", "Produto", {}, 190), Coluna("qtde", "Qtd.", "#,###0.000", 70),
                              Coluna("sigla_unidade", "Und.", {}, 45), Coluna("preco", "Preço", "#,##0.00", 70),
                              Coluna("desconto", "Desc.", "#,###0.000", 60), Coluna("calc_total", "Total", "#,##0.00", 80),
                              Coluna("nmatendente", "Atendente"), Coluna("dthremissao", "Hora Cadastro"), impresso});
    dbgrid_venda->setToolTip(QStringLiteral("Duplo-Clique para alterar a quantidade"));
    dbgrid_venda->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid_venda->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the Delete key while the grid has the focus.
    dbgrid_venda->installEventFilter(this);
    connect(dbgrid_venda, &QAbstractItemView::doubleClicked, this, [this] { TEventGuard::Run([this] { EDITAITEM(); }); });
    vv->addWidget(dbgrid_venda, 1);

    auto *totais = new QHBoxLayout;
    lbItens = Rotulo(venda, "lbItens", QString());
    lbDesconto = Rotulo(venda, "lbDesconto", QString());
    lbTotal = Rotulo(venda, "lbTotal", QString());
    for (QLabel *l : {lbItens, lbDesconto, lbTotal}) {
        l->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
        totais->addWidget(l, 1);
    }
    vv->addLayout(totais);
    auto *acoes = new QHBoxLayout;
    btPrepararPedido = Botao(venda, "btPrepararPedido", QStringLiteral("Preparar Pedido"));
    btAplicarTaxa = Botao(venda, "btAplicarTaxa", QStringLiteral("Aplicar Taxa"));
    acoes->addWidget(btPrepararPedido);
    acoes->addWidget(btAplicarTaxa);
    vv->addLayout(acoes);
    pg_painel->addWidget(venda);
    // Fills the three labels right away, so they do not stay blank until the first data signal. It
    // must follow their creation; with no open sale they show zeros.
    atualizarTotais();
    return pg_painel;
}

void Tfrmprincipalpdv::criarRodape(QWidget *pai)
{
    pnl_footer = Nomeado(new QFrame(pai), "pnl_footer");
    // A press on the free area of the bar refreshes the counts through eventFilter.
    pnl_footer->installEventFilter(this);
    auto *h = new QHBoxLayout(pnl_footer);
    btProduto = Botao(pnl_footer, "btProduto", QStringLiteral("Produto"));
    btMesa = Botao(pnl_footer, "btMesa", QStringLiteral("Mesa"));
    btComanda = Botao(pnl_footer, "btComanda", QStringLiteral("Comanda"));
    btDelivery = Botao(pnl_footer, "btDelivery", QStringLiteral("Delivey"));
    btPreVenda = Botao(pnl_footer, "btPreVenda", QStringLiteral("Pré-Venda"));
    btMeuCaixa = Botao(pnl_footer, "btMeuCaixa", QStringLiteral("Meu Caixa"));
    btMinhasVendas = Botao(pnl_footer, "btMinhasVendas", QStringLiteral("Minhas Vendas"));
    btPreConta = Botao(pnl_footer, "btPreConta", QStringLiteral("Pré-Conta"));
    btCancelar = Botao(pnl_footer, "btCancelar", QStringLiteral("Cancelar"));
    btReceber = Botao(pnl_footer, "btReceber", QStringLiteral("Receber"));
    btCancelar->setStyleSheet(QStringLiteral("QPushButton { background: #c0392b; color: white; font-weight: bold; }"
                                             "QPushButton:disabled { background: #e6b0aa; color: #f4f4f4; }"));
    btReceber->setStyleSheet(QStringLiteral("QPushButton { background: #27ae60; color: white; font-weight: bold; }"
                                            "QPushButton:disabled { background: #a9dfbf; color: #f4f4f4; }"));
    for (QPushButton *b : {btProduto, btMesa, btComanda, btDelivery, btPreVenda, btMeuCaixa, btMinhasVendas, btPreConta})
        h->addWidget(b);
    h->addStretch();
    h->addWidget(btCancelar);
    h->addWidget(btReceber);

    // The empty text opens the product search without a term. The catalogue's search field calls
    // the same method with what was typed.
    Ligar(btProduto, [this] { OPCAOPESQUISAPRODUTO(QString()); });
    Ligar(btMesa, [this] { btMesaClick(); });
    Ligar(btComanda, [this] { btComandaClick(); });
    Ligar(btDelivery, [this] { btDeliveyClick(); });
    Ligar(btPreVenda, [this] { OPCAOPEDIDO(); });
    Ligar(btMeuCaixa, [this] { OPCAOMEUCAIXA(); });
    Ligar(btMinhasVendas, [this] { OPCAOVENDAS(); });
    Ligar(btPreConta, [this] { btImpPreContaClick(); });
    Ligar(btCancelar, [this] { OPCAOCANCELAR(); });
    Ligar(btReceber, [this] { OPCAOPAGAMENTO(); });
    // These two buttons sit in the sale panel but are connected here, together with the other
    // operator commands.
    Ligar(btPrepararPedido, [this] { btImpPedidoMesaClick(); });
    Ligar(btAplicarTaxa, [this] { bttaxaClick(); });
}

void Tfrmprincipalpdv::criarMenus()
{
    mnuPrincipal = Nomeado(new QMenu(this), "mnuPrincipal");
    // The entries call the same methods as the footer buttons. Disabling a button such as
    // btReceber does not disable its entry here, so a condition that must hold for both belongs in
    // the method.
    QMenu *venda = mnuPrincipal->addMenu(QStringLiteral("Venda"));
    Ligar(venda->addAction(QStringLiteral("Buscar produto")), [this] { OPCAOPESQUISAPRODUTO(QString()); });
    Ligar(venda->addAction(QStringLiteral("Mesa")), [this] { btMesaClick(); });
    Ligar(venda->addAction(QStringLiteral("Comanda")), [this] { btComandaClick(); });
    Ligar(venda->addAction(QStringLiteral("Delivery")), [this] { btDeliveyClick(); });
    Ligar(venda->addAction(QStringLiteral("Pré-Venda")), [this] { OPCAOPEDIDO(); });
    venda->addSeparator();
    Ligar(venda->addAction(QStringLiteral("Meu Caixa")), [this] { OPCAOMEUCAIXA(); });
    Ligar(venda->addAction(QStringLiteral("Minhas Vendas")), [this] { OPCAOVENDAS(); });
    Ligar(venda->addAction(QStringLiteral("Pré-Conta (Impressão)")), [this] { btImpPreContaClick(); });
    venda->addSeparator();
    Ligar(venda->addAction(QStringLiteral("Cancelar")), [this] { OPCAOCANCELAR(); });
    Ligar(venda->addAction(QStringLiteral("Receber")), [this] { OPCAOPAGAMENTO(); });
    Ligar(mnuPrincipal->addAction(QStringLiteral("Retaguarda")), [this] { OPCAORETAGUARDA(); });
    Ligar(mnuPrincipal->addAction(QStringLiteral("Configurações")), [this] { OPCAOCONFIGURACAO(); });
    Ligar(mnuPrincipal->addAction(QStringLiteral("Atualizar Sistema...")), [] {
        if (!dm_controle->ABRIRATUALIZADORSISTEMA())
            ShowMessage(QStringLiteral("Você não tem acesso a este recurso!"));
    });
    QMenu *sair = mnuPrincipal->addMenu(QStringLiteral("Saír"));
    // Goes through closeEvent, so leaving by the menu passes the backup reminder just as closing
    // the window does.
    Ligar(sair->addAction(QStringLiteral("Encerrar Aplicação")), [this] { close(); });
    Ligar(sair->addAction(QStringLiteral("Reiniciar Aplicação")), [] {
        if (MessageYesNo(QStringLiteral("Reiniciar a aplicação ?")) == mrYes)
            dm_global->RESTARTAPP();
    });
    // The counts are refreshed first, then the menu opens just under the button's lower left
    // corner. The popup stands outside the guarded call, since it does not depend on the refresh.
    connect(btMenu, &QToolButton::clicked, this, [this] {
        TEventGuard::Run([this] { EXIBEPENDENCIABALLBUTTONS(); });
        mnuPrincipal->popup(btMenu->mapToGlobal(QPoint(0, btMenu->height())));
    });

    mnuGrid = Nomeado(new QMenu(this), "mnuGrid");
    // Kept as members, unlike the other entries, because itensMudaram switches them on and off
    // with the presence of items.
    acEditarItem = mnuGrid->addAction(QStringLiteral("Editar Item (quantidade)"));
    Ligar(acEditarItem, [this] { EDITAITEM(); });
    Ligar(mnuGrid->addAction(QStringLiteral("Desconto Item...")), [this] { DESCONTOITEM(); });
    Ligar(mnuGrid->addAction(QStringLiteral("Recalcular Total")), [] { dm_pdv->CALCULATOTALVENDA(); });
    acExcluirItem = mnuGrid->addAction(QStringLiteral("Excluír"));
    Ligar(acExcluirItem, [this] { EXCLUIRITEM(); });
    QMenu *reimp = mnuGrid->addMenu(QStringLiteral("Reimpressão do pedido"));
    Ligar(reimp->addAction(QStringLiteral("Marcar este ítem")), [this] { MARCARITEMIMPRESSAO(false); });
    Ligar(reimp->addAction(QStringLiteral("Marcar todos ítens")), [this] { MARCARITEMIMPRESSAO(true); });
    Ligar(mnuGrid->addAction(QStringLiteral("Atualizar")), [this] { EXIBEPENDENCIABALLBUTTONS(); });
    // For a scroll area such as the grid, Qt reports the position relative to the viewport.
    // Mapping from the grid itself would shift the menu by the height of the column header.
    connect(dbgrid_venda, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mnuGrid->popup(dbgrid_venda->viewport()->mapToGlobal(p)); });

    // Catalogue and product tiles: rebuild, and the number of columns.
    auto *mnuCatalogo = Nomeado(new QMenu(this), "mnuCatalogo");
    Ligar(mnuCatalogo->addAction(QStringLiteral("Atualizar")), [this] { LISTARCATALOGO(); });
    colunasMenu(mnuCatalogo->addMenu(QStringLiteral("Nº Colunas")), QStringLiteral("layoutcatalogocol"), 4, 6,
                [this] { LISTARCATALOGO(); });
    auto *mnuProduto = Nomeado(new QMenu(this), "mnuProduto");
    // Asks the module to update its product list before the tiles are rebuilt. The column entries
    // below only rebuild the tiles, since the data stays the same.
    Ligar(mnuProduto->addAction(QStringLiteral("Atualizar")), [this] {
        dm_pdv->ATUALIZALISTAPRODUTOCATALOGO();
        LISTARPRODUTOCATALOGO();
    });
    colunasMenu(mnuProduto->addMenu(QStringLiteral("Nº Colunas")), QStringLiteral("layoutprodutocol"), 4, 6,
                [this] { LISTARPRODUTOCATALOGO(); });
    connect(SBCatalogo, &QWidget::customContextMenuRequested, this, [this, mnuCatalogo](const QPoint &p) {
        mnuCatalogo->popup(SBCatalogo->mapToGlobal(p));
    });
    connect(SBProduto, &QWidget::customContextMenuRequested, this, [this, mnuProduto](const QPoint &p) {
        mnuProduto->popup(SBProduto->mapToGlobal(p));
    });
}

// Adds one entry for each number from de to ate, both included: 4 and 6 give the entries 4, 5 and
// 6. With de above ate the menu stays empty.
void Tfrmprincipalpdv::colunasMenu(QMenu *menu, const QString &chave, int de, int ate, const std::function<void()> &depois)
{
    for (int n = de; n <= ate; ++n)
        Ligar(menu->addAction(QString::number(n)), [chave, n, depois] {
            dm_global->SALVARPARAMETRO(QStringLiteral("session"), chave, n);
            depois();
        });
}

// ---- lifecycle -----------------------------------------------------------------------------

void Tfrmprincipalpdv::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window appears again, for instance after being
    // minimised; the setup below must run once only.
    if (m_mostrado)
        return;
    // Set before the work starts, so a further show event during it, or a failure halfway, does
    // not start the setup a second time.
    m_mostrado = true;
    TEventGuard::Run([this] {
        // Everything that needs a sale or an item starts disabled. This comes before
        // LIBERARPROXIMAVENDA, so whatever that call enables stays enabled.
        acEditarItem->setEnabled(false);
        acExcluirItem->setEnabled(false);
        btCancelar->setEnabled(false);
        btReceber->setEnabled(false);
        btPreConta->setEnabled(false);
        LIBERARPROXIMAVENDA();
        setWindowTitle(QStringLiteral("Quenza PDV - 1.0"));
        const int largura = dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutprodutosplitter"), 200);
        // Gives the products what the catalogue leaves, but at least 200: a width of 900 with 250
        // saved gives 250 and 650. If the splitter is still narrower than the saved width, the
        // difference would be negative and the minimum takes over.
        splitterCatalogo->setSizes({largura, qMax(200, splitterCatalogo->width() - largura)});
        LISTARCATALOGO();
        tmr_carrega_notif->start();
        tmr_atualiza_notif->start();
    });
}

void Tfrmprincipalpdv::closeEvent(QCloseEvent *event)
{
    // Stopped ahead of the reminder, so that no list refresh starts while its question is on
    // screen.
    tmr_atualizarlista->stop();
    // The reminder never keeps the window open.
    try {
        lembreteBackup();
    } catch (...) {
    }
    event->accept();
}

// Asks for the backup once a day when the user's profile wants the reminder; true when asked.
bool Tfrmprincipalpdv::lembreteBackup()
{
    TQuery *usuario = dm_global->q_sessao_usuario;
    // Without a loaded session user there is no profile to consult, and the window closes without
    // a question.
    if (!usuario->Active() || usuario->IsEmpty())
        return false;
    // FindField returns null when the query has no such column, which counts as not wanting the
    // reminder.
    TField *lembrete = usuario->FindField(QStringLiteral("lembrete_bkp"));
    if (!lembrete || lembrete->AsInteger() != 1)
        return false;
    const QString sessao = QStringLiteral("session");
    // Yesterday stands in for a date that was never saved or cannot be read, so both cases lead to
    // the question. A stored 31/02/2024, for example, is not a valid date and is replaced in the
    // test below.
    const QDate ontem = QDate::currentDate().addDays(-1);
    QDate ultimo = QDate::fromString(
        dm_global->BUSCARPARAMETROSTR(sessao, QStringLiteral("lastbkp"), ontem.toString(QStringLiteral("dd/MM/yyyy"))),
        QStringLiteral("dd/MM/yyyy"));
    if (!ultimo.isValid())
        ultimo = ontem;
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    if (ultimo == hoje)
        return false;
    // A refusal saves nothing, so the next closing on the same day asks again.
    if (MessageYesNo(QStringLiteral("Lembrete:  Deseja realizar o backup agora ?")) != mrYes)
        return true;
    // The day is recorded only when the call reports success, and then the reminder stays quiet
    // until the date changes. Without access the old date remains and the operator gets the
    // message.
    if (dm_controle->ABRIRGERENCIADORBACKUP())
        dm_global->SALVARPARAMETRO(sessao, QStringLiteral("lastbkp"), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    else
        ShowMessage(QStringLiteral("Você não tem acesso a este recurso!"));
    return true;
}

bool Tfrmprincipalpdv::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here; returning false or calling the base class lets the
    // widget handle it as usual.
    if (event->type() == QEvent::MouseButtonDblClick && watched == pnl_header_aviso) {
        pnl_header_aviso->hide();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == pnl_footer) {
        TEventGuard::Run([this] { EXIBEPENDENCIABALLBUTTONS(); });
        // The press is only observed, so the footer still receives it.
        return false;
    }
    // Past this point the event is known to be a key press, which the cast below relies on.
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Qt has separate codes for the main Enter key and the one on the numeric keypad; both must
    // count as confirmation.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == edtCodBarras && enter) {
        TEventGuard::Run([this, key] { edtCodBarrasKeyDown(key); });
        return true;
    }
    if (watched == edtpesquisaproduto && enter) {
        TEventGuard::Run([this] {
            // The text is copied before the field is cleared, and the field is ready for the next
            // search before this one runs. Reading it after clear would search for nothing.
            const QString texto = edtpesquisaproduto->text();
            edtpesquisaproduto->clear();
            edtpesquisaproduto->setFocus();
            OPCAOPESQUISAPRODUTO(texto);
        });
        return true;
    }
    // Calls the method directly and not through acExcluirItem, so the call is made even while that
    // menu entry is disabled.
    if (watched == dbgrid_venda && key == Qt::Key_Delete) {
        TEventGuard::Run([this] { EXCLUIRITEM(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the frame's rules ---------------------------------------------------------------------

bool Tfrmprincipalpdv::ALTERACAOBLOQUEADA()
{
    TQuery *venda = dm_pdv->q_venda;
    // With no open sale, or a Tag of 0 or less, nothing is blocked and the status is not looked
    // up. A caller must not take false as proof that a sale exists.
    if (!venda->Active() || venda->IsEmpty() || venda->Tag() <= 0)
        return false;
    // The status is asked of the module by the number held in Tag, not read from the open record.
    // Codes without a case below leave the sale free to change.
    switch (dm_pdv->STATUSVENDA(int(venda->Tag()))) {
    case 2:
        ShowMessage(QStringLiteral("Operação não pode ser realizada!\nMotivo: Este movimento já foi cancelado!"));
        // A cancelled or already received sale is finished, so the terminal moves on to the next
        // one. The caller must stop on true, because the sale it was working on may no longer be
        // the open one.
        LIBERARPROXIMAVENDA();
        return true;
    case 6:
        ShowMessage(QStringLiteral("Operação não pode ser realizada!\nMotivo: Recebimento já foi realizado!"));
        LIBERARPROXIMAVENDA();
        return true;
    case 10:
        // Unlike the two cases above, the sale stays on screen, because the operator still has to
        // release the table.
        ShowMessage(QStringLiteral("O recebimento já foi realizado desta mesa!\nÉ necessário realizar liberar a mesa."));
        return true;
    case 11:
        ShowMessage(QStringLiteral("O recebimento já foi realizado deste pedido!\nÉ necessário concluír a entrega."));
        // Leads straight to the step the message asks for, the change of the delivery's status.
        btAtualizarStatusDeliveryClick();
        return true;
    case 12:
        ShowMessage(QStringLiteral("Operação não pode ser realizada!\nMotivo: A pré-venda não está mais liberada ou foi cancelada!"));
        return true;
    default:
        return false;
    }
}

void Tfrmprincipalpdv::HABMENSAGEM(const QString &PMENSAGEM)
{
    lbMensagem->setText(PMENSAGEM);
    lbProduto->hide();
    lbMensagem->show();
    // Starting a running timer restarts it: a second message 1.5 seconds after the first stays its
    // full two seconds and disappears 3.5 seconds after the first one came up.
    t_mensagem->start();
}

void Tfrmprincipalpdv::MOSTRARPAGINAPRODUTO(int pagina)
{
    // The page change emits currentChanged at once, and that nested call does the saving and
    // listing. Going on here would do both twice. A page number that does not exist changes
    // nothing, so it is not saved either.
    if (pg_principal->currentIndex() != pagina) {
        pg_principal->setCurrentIndex(pagina); // comes back here through currentChanged
        return;
    }
    dm_global->SALVARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutproduto"), pagina);
    if (pagina == 1) {
        // The tiles are rebuilt on each change to the catalogue page, so the list is not left over
        // from an earlier visit.
        LISTARCATALOGO();
        edtpesquisaproduto->setFocus();
    } else {
        edtCodBarras->setFocus();
    }
}

// The views of later releases (tables, tabs, delivery, pre-sale import...) answer as the
// navigation hub does for a window that is not there yet.
void Tfrmprincipalpdv::indisponivel(const QString &recurso)
{
    ShowMessage(QStringLiteral("Esta janela ainda não está disponível nesta versão do sistema (%1).").arg(recurso));
}

// The origin code of the open sale. It returns 0 when there is none, so callers can compare the
// result without testing the query first.
int Tfrmprincipalpdv::origemVenda() const
{
    TQuery *venda = dm_pdv->q_venda;
    if (!venda->Active() || venda->IsEmpty())
        return 0;
    return venda->FieldByName(QStringLiteral("origempedido")).AsInteger();
}

// Runs on data, open and state changes of the sale alike, so it is also called while the query is
// closed or empty; atualizarTotais handles that case by showing zeros.
void Tfrmprincipalpdv::vendaMudou()
{
    atualizarTotais();
    HABCABECALHOVENDA();
}

// Also runs when the item query closes; temItens is then false and the item actions are switched
// off.
void Tfrmprincipalpdv::itensMudaram()
{
    TQuery *itens = dm_pdv->q_venda_produto;
    const bool temItens = itens->Active() && !itens->IsEmpty();
    if (itens->Active()) {
        // The labels of the product panel take their format from the field, while the grid columns
        // bring their own. A format is set only where there is none, so one defined elsewhere is
        // kept.
        const std::pair<const char *, const char *> formatos[] = {{"preco", "#,##0.00"}, {"desconto", "#,###0.000"}};
        for (const auto &[campo, formato] : formatos)
            if (TField *f = itens->FindField(QString::fromLatin1(campo)); f && f->DisplayFormat().isEmpty())
                f->SetDisplayFormat(QString::fromLatin1(formato));
    }
    acEditarItem->setEnabled(temItens);
    acExcluirItem->setEnabled(temItens);
    btPrepararPedido->setEnabled(temItens);
}

void Tfrmprincipalpdv::atualizarTotais()
{
    TQuery *venda = dm_pdv->q_venda;
    const bool temVenda = venda->Active() && !venda->IsEmpty();
    // Shown as the payment screen and the fiscal document round them: the program's money type.
    auto valor = [&](const char *campo) {
        // Read as text into the money type, so the amount does not pass through a binary floating
        // point number. Without an open sale the value is zero.
        const Currency v = temVenda ? Currency::FromString(venda->FieldByName(QString::fromLatin1(campo)).AsString()) : Currency();
        // Raw counts ten-thousandths, and dividing by 100 gives the cents that the two-decimal
        // format expects: 12.30 is 123000 raw and becomes 1230. Rounding to two places first means
        // the division drops nothing.
        return TCurrencyEdit::FormatValue(v.Round(2).Raw() / 100, 2, true);
    };
    lbItens->setText(QStringLiteral("ÍTENS\n") + QString::number(temVenda ? venda->FieldByName(QStringLiteral("qtd_itens")).AsInteger() : 0));
    lbDesconto->setText(QStringLiteral("DESC. \n") + valor("desconto"));
    lbTotal->setText(QStringLiteral("TOTAL \n") + valor("total"));
}

void Tfrmprincipalpdv::limparCodigo()
{
    edtCodBarras->clear();
    // Focus moves only when the barcode page is in front; on the catalogue page the field is
    // cleared but the focus stays where it is.
    if (pg_principal->currentIndex() == 0)
        edtCodBarras->setFocus();
}

// Puts the keyboard into the entry field of whichever page is showing, where limparCodigo serves
// the barcode page alone.
void Tfrmprincipalpdv::focarEntrada()
{
    if (pg_principal->currentIndex() == 0)
        edtCodBarras->setFocus();
    else
        edtpesquisaproduto->setFocus();
}

bool Tfrmprincipalpdv::podeOperarCaixa(bool mensagemNaLinha)
{
    TQuery *caixa = dm_pdv->q_pdv_caixa;
    // Checked first because the operator is read from this record; an empty query has none to
    // compare.
    if (!caixa->Active() || caixa->IsEmpty()) {
        // The line message disappears by itself and needs no confirmation, which suits code entry;
        // otherwise a message box is shown.
        if (mensagemNaLinha)
            HABMENSAGEM(QStringLiteral("Necessário abrir o caixa!"));
        else
            ShowMessage(QStringLiteral("Necessário Abrir o Caixa!"));
        return false;
    }
    // An open cash session is not enough: its current operator must be the logged-in user. This
    // refusal uses the message box whatever mensagemNaLinha says.
    if (caixa->FieldByName(QStringLiteral("idusuario_operador_atual")).AsInteger() != dm_global->PIDUSUARIO) {
        ShowMessage(QStringLiteral("Você não está habilitado como operador deste caixa! \nÉ necessário realizar a substituição."));
        return false;
    }
    return true;
}
