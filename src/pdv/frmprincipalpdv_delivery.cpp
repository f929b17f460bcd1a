// Deliveries on the sale screen: the cards of the running orders with their search box, a new
// order taken by phone, the delivery header of the sale shown with its state, and the
// concluded deliveries of a period with their filters and totals.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "pdv/clienterapido.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginadelivery.h"
#include "pdv/dm_pdv.h"
#include "pdv/ladrilhos.h"
#include "platform/base/currency.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbtext.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/param.h"
#include "platform/query.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The connection has no context object, so it lasts as long as the button. The function passed in
// may therefore capture only what outlives the button, here the form itself.
void Ligar(QAbstractButton *b, std::function<void()> f) { QObject::connect(b, &QAbstractButton::clicked, TEventGuard::Wrap(std::move(f))); }

// Gate shared by the tile list, the tile click, the new order and the state change: with a
// PIDEMPRESA of 0 or less they return before touching a query or the screen.
bool TemEmpresa() { return dm_global->PIDEMPRESA > 0; }

QPushButton *Botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumHeight(34);
    // A click leaves the keyboard focus where it was, so the cursor stays in the search box when
    // one of these buttons is pressed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *Legenda(QWidget *pai, const QString &texto, const char *cor)
{
    // QLabel detects the span and shows the text as rich text, so a caption holding < or & would
    // have to be escaped. The colour must be in a form CSS accepts, such as #00DF00.
    return new QLabel(QStringLiteral("<span style=\"color:%1\">■</span> %2").arg(QLatin1String(cor), texto), pai);
}

// Tile colour of a delivery state; an invalid colour keeps the default look (concluded).
QColor CorEntrega(int istatusentrega)
{
    // The colours repeat those of the legend built in criarDelivery: 1 is the green of "A
    // receber", 2 the blue of "Saiu p/ entrega", 4 the yellow of the delayed production and 5 the
    // orange of production. Change both places together, or the legend no longer explains the
    // tiles.
    switch (istatusentrega) {
    case 1:
        return QColor(0x00, 0xDF, 0x00);
    case 2:
        return QColor(0x82, 0xCD, 0xFB);
    case 4:
        return QColor(0xFF, 0xFF, 0x00);
    case 5:
        return QColor(0xFF, 0x80, 0x40);
    default:
        return QColor();
    }
}

// Sums are kept in Currency and become a double only here, for the text, so no rounding from the
// conversion flows back into a total.
QString Moeda(Currency valor) { return TField::FormatFloat(QStringLiteral("#,##0.00"), valor.ToDouble()); }

// The source may be null, as happens when dm_consulta_reports does not exist; the combo is still
// created, so the filter row and its stack keep their shape.
TDBLookupComboBox *ListaTodos(QWidget *pai, const char *nome, TDataSource *fonte, const char *chave, const char *mostra)
{
    auto *c = new TDBLookupComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(mostra));
    c->SetDisplayEmpty(QStringLiteral("<Todos>"));
    c->SetListSource(fonte);
    c->setMinimumWidth(200);
    return c;
}

QVariant ChaveOuNulo(const TDBLookupComboBox *c)
{
    const QVariant v = c->KeyValue();
    // The null carries the int type instead of being an invalid QVariant, the same form
    // atualizarDelivery uses for idatendente, so the parameter still has a type when it has no
    // value.
    return v.isValid() && !v.isNull() ? v : QVariant(QMetaType::fromType<int>());
}

} // namespace

// ---- layout --------------------------------------------------------------------------------

void Tfrmprincipalpdv::criarDelivery()
{
    // Page 2 of pg_body must already exist, and dm_pdv too, because the header fields further down
    // bind to its ds_venda. LISTARDELIVERY shows the page by the same index.
    QWidget *pagina = pg_body->widget(2);
    auto *v = new QVBoxLayout(pagina);
    pgdelivery_principal = new QTabWidget(pagina);
    pgdelivery_principal->setObjectName(QStringLiteral("pgdelivery_principal"));
    v->addWidget(pgdelivery_principal, 1);

    // running orders
    auto *andamento = new QWidget(pgdelivery_principal);
    andamento->setObjectName(QStringLiteral("tab_delivery_andamento"));
    auto *av = new QVBoxLayout(andamento);
    auto *topo = new QHBoxLayout;
    auto *novo = Botao(andamento, "btdelivery_novo", QStringLiteral("Novo Pedido"));
    auto *atualizar = Botao(andamento, "btatualizar_delivery", QStringLiteral("Atualizar"));
    topo->addWidget(novo);
    topo->addWidget(atualizar);
    topo->addWidget(new QLabel(QStringLiteral("Pesquisar por Nome, Telefone ou Nº Pedido:"), andamento));
    edtdelivery_pesquisa = new QLineEdit(andamento);
    edtdelivery_pesquisa->setObjectName(QStringLiteral("edtdelivery_pesquisa"));
    topo->addWidget(edtdelivery_pesquisa, 1);
    auto *limpar = new QToolButton(andamento);
    limpar->setObjectName(QStringLiteral("btdelivery_del"));
    limpar->setText(QStringLiteral("x"));
    topo->addWidget(limpar);
    auto *retornar = Botao(andamento, "btret_pedido", QStringLiteral("Retornar Venda"));
    topo->addWidget(retornar);
    av->addLayout(topo);
    auto *legenda = new QHBoxLayout;
    legenda->addWidget(Legenda(andamento, QStringLiteral("- A receber (R$)"), "#00DF00"));
    legenda->addWidget(Legenda(andamento, QStringLiteral("- Em produção"), "#FF8040"));
    legenda->addWidget(Legenda(andamento, QStringLiteral("- Em produção c/ atraso"), "#FFFF00"));
    legenda->addWidget(Legenda(andamento, QStringLiteral("- Saiu p/ entrega"), "#82CDFB"));
    legenda->addStretch(1);
    av->addLayout(legenda);
    pnlinfodelivery = new QLabel(andamento);
    pnlinfodelivery->setObjectName(QStringLiteral("pnlinfodelivery"));
    pnlinfodelivery->setAlignment(Qt::AlignCenter);
    av->addWidget(pnlinfodelivery);
    SBDelivery = new QScrollArea(andamento);
    SBDelivery->setObjectName(QStringLiteral("SBDelivery"));
    // With resizing off, the scroll area leaves the inner widget at the size it is given and
    // scrolls once that is larger than the view, which a growing number of tiles needs.
    SBDelivery->setWidgetResizable(false);
    SBDelivery->setWidget(new QWidget(SBDelivery));
    SBDelivery->setContextMenuPolicy(Qt::CustomContextMenu);
    av->addWidget(SBDelivery, 1);
    stsbardelivery = new QLabel(QStringLiteral("0"), andamento);
    stsbardelivery->setObjectName(QStringLiteral("stsbardelivery"));
    av->addWidget(stsbardelivery);
    pgdelivery_principal->addTab(andamento, QStringLiteral("Em andamento"));

    // concluded deliveries
    auto *concluidas = new QWidget(pgdelivery_principal);
    concluidas->setObjectName(QStringLiteral("tab_delivery_concluida"));
    auto *cv = new QVBoxLayout(concluidas);
    auto *filtro = new QHBoxLayout;
    auto data = [concluidas](const char *nome) {
        auto *d = new QDateEdit(concluidas);
        d->setObjectName(QString::fromLatin1(nome));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    edtini_peddelivery = data("edtini_peddelivery");
    edtfim_peddelivery = data("edtfim_peddelivery");
    filtro->addWidget(new QLabel(QStringLiteral("Período:"), concluidas));
    filtro->addWidget(edtini_peddelivery);
    filtro->addWidget(new QLabel(QStringLiteral("a"), concluidas));
    filtro->addWidget(edtfim_peddelivery);
    cmbpeddelivery = new QComboBox(concluidas);
    cmbpeddelivery->setObjectName(QStringLiteral("cmbpeddelivery"));
    // The order of the entries is part of the logic: the index goes to the query as "filtro" and
    // also picks the filter page. A new entry in the middle would shift both meanings.
    cmbpeddelivery->addItems({QStringLiteral("Resp. pelo Cadastro"), QStringLiteral("Entregador"), QStringLiteral("Nome do Cliente"),
                              QStringLiteral("Telefone do Cliente")});
    filtro->addWidget(cmbpeddelivery);
    pgfiltrodelivery = new QStackedWidget(concluidas);
    pgfiltrodelivery->setObjectName(QStringLiteral("pgfiltrodelivery"));
    cmbusuario = ListaTodos(pgfiltrodelivery, "cmbusuario", dm_consulta_reports ? dm_consulta_reports->ds_operador : nullptr,
                            "idusuario", "nmoperador");
    cmbtransportador = ListaTodos(pgfiltrodelivery, "cmbtransportador",
                                  dm_consulta_reports ? dm_consulta_reports->ds_transportador2 : nullptr, "idatendente",
                                  "nmatendente");
    edrpesq_delivery = new QLineEdit(pgfiltrodelivery);
    edrpesq_delivery->setObjectName(QStringLiteral("edrpesq_delivery"));
    // Pages follow the order of cmbpeddelivery: 0 is the user list, 1 the deliverer list and 2 the
    // free text, which the client name and the phone share.
    pgfiltrodelivery->addWidget(cmbusuario);
    pgfiltrodelivery->addWidget(cmbtransportador);
    pgfiltrodelivery->addWidget(edrpesq_delivery);
    filtro->addWidget(pgfiltrodelivery, 1);
    auto *pesquisar = new QPushButton(QStringLiteral("Pesquisar"), concluidas);
    pesquisar->setObjectName(QStringLiteral("btfiltro2"));
    filtro->addWidget(pesquisar);
    cv->addLayout(filtro);
    dbg_produto = new TDBGrid(concluidas);
    dbg_produto->setObjectName(QStringLiteral("dbg_produto"));
    prepararGradeEncerradas(dbg_produto, false);
    cv->addWidget(dbg_produto, 1);
    auto *barra = new QFrame(concluidas);
    barra->setObjectName(QStringLiteral("stsbarpesqdelivery"));
    auto *bh = new QHBoxLayout(barra);
    bh->setContentsMargins(0, 0, 0, 0);
    // Captions and values alternate, so the values sit at the odd positions 1, 3 and 5, where
    // btfiltro2Click writes them. A panel added before the end would move these positions.
    for (const QString &texto : {QStringLiteral("Registros:"), QStringLiteral("0"), QStringLiteral("Total Frete:"),
                                 QStringLiteral("0,00"), QStringLiteral("Total Vendas:"), QStringLiteral("0,00")}) {
        auto *painel = new QLabel(texto, barra);
        // The size is read before the label is appended, so the names run from
        // stsbarpesqdelivery_0 to stsbarpesqdelivery_5 and match the index in the list.
        painel->setObjectName(QStringLiteral("stsbarpesqdelivery_%1").arg(stsbarpesqdelivery.size()));
        bh->addWidget(painel);
        stsbarpesqdelivery << painel;
    }
    bh->addStretch(1);
    cv->addWidget(barra);
    pgdelivery_principal->addTab(concluidas, QStringLiteral("Entregas concluídas"));

    popdelivery = new QMenu(this);
    popdelivery->setObjectName(QStringLiteral("popdelivery"));
    // The key is the one LISTARDELIVERY reads back for the number of columns. The callback redraws
    // from the rows already loaded, without running the order query again.
    colunasMenu(popdelivery->addMenu(QStringLiteral("Nº Colunas")), QStringLiteral("layoutdeliverycol"), 6, 10,
                [this] { LISTARDELIVERY(); });
    connect(popdelivery->addAction(QStringLiteral("Atualizar")), &QAction::triggered, this,
            TEventGuard::Wrap([this] { atualizarDelivery(); }));
    connect(SBDelivery, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popdelivery->popup(SBDelivery->mapToGlobal(p)); });

    Ligar(novo, [this] { btdelivery_novoClick(); });
    Ligar(atualizar, [this] { atualizarDelivery(); });
    // Clearing a filled box emits textChanged, and that handler drops the filter and redraws the
    // tiles, so nothing more is called here.
    Ligar(limpar, [this] {
        edtdelivery_pesquisa->clear();
        edtdelivery_pesquisa->setFocus();
    });
    Ligar(retornar, [this] { RETORNARVENDA(); });
    Ligar(pesquisar, [this] { btfiltro2Click(); });
    // The signal fires for each typed character and also when code changes the text, which is why
    // atualizarDelivery blocks it while it empties the box.
    connect(edtdelivery_pesquisa, &QLineEdit::textChanged, this, TEventGuard::Wrap([this] { edtdelivery_pesquisaChange(); }));
    connect(edrpesq_delivery, &QLineEdit::returnPressed, this, TEventGuard::Wrap([this] { btfiltro2Click(); }));
    connect(cmbpeddelivery, &QComboBox::currentIndexChanged, this, TEventGuard::Wrap([this] { cmbpeddeliveryChange(); }));
    // Opening the second tab runs the search at once with the filters as they stand, so the grid
    // and its totals are filled without a press on "Pesquisar".
    connect(pgdelivery_principal, &QTabWidget::currentChanged, this, [this](int p) {
        if (p == 1)
            TEventGuard::Run([this] { btfiltro2Click(); });
    });
    // header of a delivery sale
    QWidget *cabecalho = pg_venda_cabecalho->widget(3);
    cabecalho->setObjectName(QStringLiteral("tab3_delivery"));
    auto *h = new QHBoxLayout(cabecalho);
    h->setContentsMargins(0, 0, 0, 0);
    auto *info = new QFormLayout;
    auto texto = [cabecalho](const char *campo) {
        auto *t = new TDBText(cabecalho);
        t->setObjectName(QStringLiteral("lb_") + QLatin1String(campo));
        // Bound to the sale's data source, the labels follow whatever sale q_venda holds; no
        // method of this file fills them by hand.
        t->SetDataSource(dm_pdv->ds_venda);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    info->addRow(QStringLiteral("Cliente:"), texto("cli_nometel"));
    info->addRow(QStringLiteral("Entregador:"), texto("entregador_nometel"));
    info->addRow(QStringLiteral("Endereço:"), texto("end_entrega"));
    info->addRow(QStringLiteral("Status:"), texto("statusentrega"));
    auto *previsao = new QHBoxLayout;
    previsao->addWidget(texto("previnipreparo"));
    previsao->addWidget(new QLabel(QStringLiteral("Prev. Entrega:"), cabecalho));
    previsao->addWidget(texto("preventrega"));
    info->addRow(QStringLiteral("Prev. Início Preparo:"), previsao);
    h->addLayout(info, 1);
    btAtualizarStatusDelivery = Botao(cabecalho, "btAtualizarStatusDelivery", QStringLiteral("Atualizar Status da Entrega"));
    btDadosEntrega = Botao(cabecalho, "btDadosEntrega", QStringLiteral("Frete"));
    h->addWidget(btAtualizarStatusDelivery);
    h->addWidget(btDadosEntrega);
    Ligar(btAtualizarStatusDelivery, [this] { btAtualizarStatusDeliveryClick(); });
    Ligar(btDadosEntrega, [this] { btDadosEntregaClick(); });

    // the three-minute refresh, only while the running orders are shown
    atualizarListaDelivery = [this] {
        // The redraw at the end selects the first tab and sets the period back to today, so
        // without this check a refresh would pull the user away from the concluded deliveries.
        if (pgdelivery_principal->currentIndex() != 0)
            return;
        TQuery *lista = dm_pdv->q_lista_delivery;
        lista->Close();
        lista->Open();
        lista->Last();
        // Going through the search handler instead of straight to LISTARDELIVERY applies the typed
        // text to the fresh rows, so a refresh does not lose a search in progress.
        edtdelivery_pesquisaChange();
    };
}

// ---- the running orders --------------------------------------------------------------------

void Tfrmprincipalpdv::btDeliveyClick()
{
    // The list is loaded here first, so the orders are on screen without waiting for the first
    // tick of the timer.
    atualizarDelivery();
    tmr_atualizarlista->start();
}

// Full reload: it drops the search filter, reopens the query, empties the box and draws the tiles.
// The timed refresh differs in that it keeps the typed search.
void Tfrmprincipalpdv::atualizarDelivery()
{
    TQuery *lista = dm_pdv->q_lista_delivery;
    // The filter goes before the query is reopened; otherwise the text of an earlier search would
    // still hide orders while the box is shown empty.
    lista->OnFilterRecord = nullptr;
    lista->SetFiltered(false);
    lista->Close();
    // A null attendant means the list is asked for without naming one. It is set on each reload,
    // so a value left in the parameter by another use of the query does not narrow the list.
    lista->ParamByName(QStringLiteral("idatendente")).SetValue(QVariant(QMetaType::fromType<int>()));
    lista->Open();
    lista->Last();
    pgdelivery_principal->setCurrentIndex(0);
    {
        // Without the blocker, emptying the box would run edtdelivery_pesquisaChange and draw all
        // the tiles once here and again in the call below.
        const QSignalBlocker bloqueio(edtdelivery_pesquisa);
        edtdelivery_pesquisa->clear();
    }
    LISTARDELIVERY();
}

// Draws the tiles from the rows q_lista_delivery holds at this moment, filter included, and does
// not reopen that query. Callers load or filter first. It also brings the delivery page to the
// front and resets the filters of the concluded deliveries.
void Tfrmprincipalpdv::LISTARDELIVERY()
{
    if (!TemEmpresa())
        return;
    {
        const QSignalBlocker bloqueio(pgdelivery_principal);
        pgdelivery_principal->setCurrentIndex(0);
    }
    pg_body->setCurrentIndex(2);
    cmbpeddelivery->setCurrentIndex(0);
    // setCurrentIndex emits nothing when the choice is already 0, so the handler is called
    // directly and the filter page is right in both cases.
    cmbpeddeliveryChange();
    // The date is read once for both ends, so the period cannot start on one day and end on the
    // next when midnight passes between two readings.
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    edtini_peddelivery->setDate(hoje);
    edtfim_peddelivery->setDate(hoje);
    if (dm_consulta_reports) {
        for (auto [lista, combo] : {std::pair{dm_consulta_reports->q_operador, cmbusuario},
                                    std::pair{dm_consulta_reports->q_transportador2, cmbtransportador}}) {
            // A list that is closed or came back empty is opened anew; one with rows is only
            // refreshed. The combo rereads it afterwards, so the order of the two steps matters.
            if (!lista->Active() || lista->IsEmpty()) {
                lista->Close();
                lista->Open();
            } else {
                lista->Refresh();
            }
            combo->RefreshList();
        }
    }

    // The old tiles go before the test for an empty list, so a search that finds nothing does not
    // leave the previous orders on the screen.
    LimparLadrilhos(m_botoesDelivery);
    TQuery *lista = dm_pdv->q_lista_delivery;
    const bool vazia = !lista->Active() || lista->IsEmpty();
    pnlinfodelivery->setText(vazia ? QStringLiteral("Nenhum pedido até o momento!") : QString());
    pnlinfodelivery->setVisible(vazia);
    stsbardelivery->setText(QStringLiteral("0"));
    if (vazia)
        return;
    auto texto = [lista](const char *campo) { return lista->FieldByName(QString::fromLatin1(campo)).AsString(); };
    // The walk below moves the cursor of a query that others share, so the current row is
    // remembered here and restored after the loop.
    const TBookmark marca = lista->GetBookmark();
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const QStringList linhas{QStringLiteral("Nº Pedido: ") + texto("nropedido"),
                                 QStringLiteral("Hora Pedido: ") + texto("dtabertura"),
                                 QStringLiteral("Prev. Entrega: ") + texto("preventrega"),
                                 QStringLiteral("Cliente: ") + texto("nmcliente").left(170),
                                 QStringLiteral("Tel: ") + texto("telefone").left(170),
                                 QString(),
                                 QStringLiteral("Total: R$ ") + Moeda(lista->FieldByName(QStringLiteral("total")).AsMoney()),
                                 QStringLiteral("Pago ? ") + texto("stsrecebido")};
        const QColor cor = CorEntrega(lista->FieldByName(QStringLiteral("istatusentrega")).AsInteger());
        QPushButton *tile = NovoLadrilho(SBDelivery, linhas, cor, Qt::black);
        tile->setObjectName(QStringLiteral("delivery_") + texto("nropedido"));
        tile->setToolTip(texto("statusentrega"));
        // The tile carries the sale's key, not the order number it shows. CLIQUEDOBOTAODELIVERY
        // reads this property to know what to open.
        tile->setProperty("Tag", lista->FieldByName(QStringLiteral("idmovimento")).AsInteger());
        // Capturing the tile is sound because it is also the sender: the connection ends when the
        // tile is destroyed, so the pointer is not used after that.
        connect(tile, &QPushButton::clicked, this, TEventGuard::Wrap([this, tile] { CLIQUEDOBOTAODELIVERY(tile); }));
        m_botoesDelivery << tile;
    }
    if (lista->BookmarkValid(marca))
        lista->GotoBookmark(marca);
    const int colunas = dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutdeliverycol"), 6);
    DisporLadrilhos(SBDelivery, m_botoesDelivery, colunas, 125);
    stsbardelivery->setText(QString::number(m_botoesDelivery.size()));
}

void Tfrmprincipalpdv::CLIQUEDOBOTAODELIVERY(QWidget *SENDER)
{
    // The sale is found by the key stored in the tile and not by the query's cursor, which
    // LISTARDELIVERY has put back on the row it had before drawing.
    if (TemEmpresa() && SENDER)
        abrirVendaDaLista(SENDER->property("Tag").toInt(), QString());
}

void Tfrmprincipalpdv::edtdelivery_pesquisaChange()
{
    TQuery *lista = dm_pdv->q_lista_delivery;
    const QString t = edtdelivery_pesquisa->text();
    if (t.isEmpty()) {
        lista->SetFiltered(false);
        lista->OnFilterRecord = nullptr;
    } else {
        // The text is captured by value, since the filter goes on being called after this method
        // has returned. A row stays when any of the three fields contains the text: "12" keeps
        // order 312 and also a phone with 12 in it.
        lista->OnFilterRecord = [t](TDataSet &ds, bool &aceita) {
            aceita = false;
            for (const char *campo : {"nropedido", "nmcliente", "telefone"})
                aceita = aceita || ds.FieldByName(QString::fromLatin1(campo)).AsString().contains(t, Qt::CaseInsensitive);
        };
        // Switching off first makes the next call a real change even when the previous letter had
        // already left the query filtered, so the rows are tested against the new text.
        lista->SetFiltered(false);
        lista->SetFiltered(true);
    }
    LISTARDELIVERY();
}

// ---- a new order ---------------------------------------------------------------------------

void Tfrmprincipalpdv::btdelivery_novoClick()
{
    if (!TemEmpresa())
        return;
    TQuery *caixa = dm_pdv->q_pdv_caixa;
    if (!caixa->Active() || caixa->IsEmpty()) {
        ShowMessage(QStringLiteral("Necessário Abrir o Caixa!"));
        return;
    }
    // The sale is started before the window opens, so each way out without a confirmation has to
    // cancel the record if it is still being edited.
    dm_pdv->NOVAVENDADELIVERY();
    TQuery *venda = dm_pdv->q_venda;
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(this);
    auto *pagina = dlg->PAGINA<TPaginaDelivery>(27);
    // A missing page takes the same path as a cancelled window, so the sale just started is undone
    // in that case too.
    if (!pagina || TModalRunner::ShowModal(dlg.get()) != mrOk) {
        dlg.reset();
        if (venda->Editing())
            venda->Cancel();
        return;
    }
    // The values are copied out before the window is destroyed; pagina must not be used after the
    // reset.
    const QString telefone = SONUMERO(pagina->edtcli_tel->text());
    const QString nome = pagina->edtcli_nome->text().trimmed();
    const Currency taxa = pagina->edttaxa->Money();
    dlg.reset();

    // who the phone belongs to is asked before anything is written
    const TClienteTelefone dono = CLIENTEPORTELEFONE(telefone, nome);
    dm_pdv->GRAVARPEDIDODELIVERY(dono.idpessoa, telefone, nome, dono.renomear, taxa);
    STATUSCAIXA();
    mostrarVenda();
}

// ---- the delivery header ---------------------------------------------------------------------

void Tfrmprincipalpdv::btAtualizarStatusDeliveryClick()
{
    TQuery *venda = dm_pdv->q_venda;
    // The Tag of q_venda holds the key of the stored sale. A sale not yet stored has none, so
    // there is no delivery whose state could change.
    if (!TemEmpresa() || !venda->Active() || venda->IsEmpty() || venda->Tag() <= 0)
        return;
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(11);
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    // Ids 0, 1 and 2 are the states handled below. With no button marked a QButtonGroup returns
    // -1, which falls into the default and changes nothing.
    const int escolha = dlg->rg11_statusdelivery->checkedId();
    const QDateTime saida = dlg->edt11_dtentrega->dateTime();
    dlg.reset();
    using S = Tdm_pdv::TStatusEntrega;
    switch (escolha) {
    case 0:
        // Production is recorded with a null time, while leaving for delivery takes the time typed
        // on the page.
        dm_pdv->ATUALIZARSTATUSENTREGA(S::EmProducao, QDateTime());
        break;
    case 1:
        dm_pdv->ATUALIZARSTATUSENTREGA(S::SaiuParaEntrega, saida);
        break;
    case 2:
        // the page asks no time for it: the delivery is stamped when it is told
        dm_pdv->ATUALIZARSTATUSENTREGA(S::Concluida, dm_global->DATAHORAATUAL());
        break;
    default:
        break;
    }
}

void Tfrmprincipalpdv::btDadosEntregaClick()
{
    // The same routine EDITAITEM calls for the delivery fee line, so the fee is changed in one way
    // from both places.
    APLICARTAXAFRETE();
}

// ---- concluded deliveries ----------------------------------------------------------------------

void Tfrmprincipalpdv::cmbpeddeliveryChange()
{
    // Four choices share three pages: index 3, the phone, becomes min(3, 2) = 2 and uses the same
    // text box as the name.
    pgfiltrodelivery->setCurrentIndex(qMin(cmbpeddelivery->currentIndex(), 2));
}

void Tfrmprincipalpdv::btfiltro2Click()
{
    const TTotaisEncerradas totais =
        listarEncerradas(3, edtini_peddelivery->date(), edtfim_peddelivery->date(), [this](TQuery &hist) {
            // The values of the hidden filters are sent as well, and "filtro" tells the query
            // which choice was made. They are set on each search because listarEncerradas clears
            // the parameters first.
            auto param = [&hist](const char *nome) -> TParam & { return hist.ParamByName(QString::fromLatin1(nome)); };
            param("filtro").SetAsInteger(cmbpeddelivery->currentIndex());
            param("idusuariocad").SetValue(ChaveOuNulo(cmbusuario));
            param("idatendente_transp").SetValue(ChaveOuNulo(cmbtransportador));
            param("pesquisa").SetAsString(edrpesq_delivery->text());
        });
    stsbarpesqdelivery[1]->setText(QString::number(totais.linhas));
    stsbarpesqdelivery[3]->setText(Moeda(totais.frete));
    stsbarpesqdelivery[5]->setText(Moeda(totais.vendas));
}

// Reopens q_hist_movimento for one order origin and period, lets the caller add its own filters,
// then sums the rows for the caller's totals. The query stays open, because the grid shows its
// rows.
Tfrmprincipalpdv::TTotaisEncerradas Tfrmprincipalpdv::listarEncerradas(int origem, const QDate &de, const QDate &ate,
                                                                       const std::function<void(TQuery &)> &filtrar)
{
    TQuery *hist = dm_pdv->q_hist_movimento;
    hist->Close();
    // Clearing comes before the assignments, so a filter set by an earlier search with other
    // parameters does not remain in this one.
    hist->Params().ClearValues();
    hist->ParamByName(QStringLiteral("origempedido")).SetAsInteger(origem);
    hist->ParamByName(QStringLiteral("dtinicio")).SetValue(de);
    hist->ParamByName(QStringLiteral("dtfim")).SetValue(ate);
    // The callback may be empty. It runs after the common parameters and before Open, so what it
    // sets takes part in this search.
    if (filtrar)
        filtrar(*hist);
    hist->Open();
    TTotaisEncerradas totais;
    for (hist->First(); !hist->Eof(); hist->Next()) {
        totais.vendas += hist->FieldByName(QStringLiteral("total")).AsMoney();
        totais.frete += hist->FieldByName(QStringLiteral("taxa_frete")).AsMoney();
    }
    // The walk ends past the last row; going back gives the grid a current row again, which the
    // print click depends on.
    hist->First();
    totais.linhas = hist->RecordCount();
    return totais;
}

// Call it once for each grid: a second call would connect the click again and print the sale
// twice. The flag adds the comanda column and leaves out the region.
void Tfrmprincipalpdv::prepararGradeEncerradas(TDBGrid *grade, bool comanda)
{
    grade->SetReadOnly(true);
    // This column has to stay first, because the click handler recognises the print cell by column
    // 0.
    TDBGridColumn impressao = Coluna("impressao", " ");
    impressao.Alignment = Qt::AlignCenter;
    impressao.Width = 80;
    QVector<TDBGridColumn> colunas{impressao, Coluna("dtemissao", "Data Hr. Emissão")};
    if (comanda)
        colunas << Coluna("codcomanda", "Cód. Comanda");
    colunas << Coluna("nrcomprovante", "Nº Pedido") << Coluna("tnmcliente", "Nome Cliente") << Coluna("telcliente", "Tel. Cliente")
            << Coluna("qtd_itens", "Qtd. itens") << Coluna("taxa_frete", "Frete", "#,##0.00") << Coluna("total", "Total", "#,##0.00")
            << Coluna("nmentregador", "Entregador") << Coluna("end_entrega", "Endereço de Entrega");
    if (!comanda)
        colunas << Coluna("entrega_regiao", "Região");
    colunas << Coluna("usuariocad", "Cadastrado por") << Coluna("usuariocaixa", "Recebido por") << Coluna("dtbaixacaixa", "Data Recebido");
    grade->SetColumns(colunas);
    grade->SetDataSource(dm_pdv->ds_hist_movimento);
    connect(grade, &QAbstractItemView::clicked, this, [](const QModelIndex &i) {
        TEventGuard::Run([i] {
            TQuery *hist = dm_pdv->q_hist_movimento;
            // The sale printed is the query's current row and not the row of the index, so it
            // relies on the click having already moved the cursor there.
            if (i.column() == 0 && hist->Active() && !hist->IsEmpty())
                dm_pdv->IMPRESSAOVENDA(hist->FieldByName(QStringLiteral("idmovimento")).AsInteger(), true, QString());
        });
    });
}
