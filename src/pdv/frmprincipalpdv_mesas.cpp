// The table map of the sale screen and the table header: opening a table, occupying and
// freeing it, moving the sale to another table, its reservations, and the attendant and client
// of a table or tab sale.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "pdv/clienterapido.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dm_pdv.h"
#include "pdv/eocupacao.h"
#include "pdv/ladrilhos.h"
#include "platform/base/currency.h"
#include "platform/connection.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbtext.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// The name is what findChild and style sheets see, so it has to stay distinct within the form. The
// parent passed in owns the button.
QPushButton *BotaoCab(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumHeight(34);
    // A click must not take the keyboard focus away from the control that has it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Handlers run inside TEventGuard::Wrap instead of being connected bare. No receiver is given, so
// the connection ends with the button itself; the lambdas passed in capture the form, which
// therefore has to outlive the button.
void Ligar(QPushButton *b, std::function<void()> f) { QObject::connect(b, &QPushButton::clicked, TEventGuard::Wrap(std::move(f))); }

bool TemEmpresa() { return dm_global->PIDEMPRESA > 0; }

// Yields null when the session query is closed, has no row or lacks the column, so callers must
// test the pointer before reading it.
TField *CampoSessao(TQuery *q, const char *nome)
{
    return q->Active() && !q->IsEmpty() ? q->FindField(QString::fromLatin1(nome)) : nullptr;
}

// True for the value 1 and nothing else: a closed session, a missing column, a null or any other
// number counts as switched off.
bool Parametro(const char *nome)
{
    TField *f = CampoSessao(dm_global->q_sessao_empresa, nome);
    return f && f->AsInteger() == 1;
}

// The text is inserted into rich text, so a "<" or "&" in it would be read as markup. The colours
// passed in must match those LISTARMESAS gives the tiles.
QLabel *Legenda(QWidget *pai, const QString &texto, const char *cor)
{
    auto *l = new QLabel(QStringLiteral("<span style=\"color:%1\">■</span> %2").arg(QLatin1String(cor), texto), pai);
    return l;
}

} // namespace

// ---- layout --------------------------------------------------------------------------------

void Tfrmprincipalpdv::criarMesas()
{
    // Page 1 of pg_body is the map and page 0 the sale; LISTARMESAS and mostrarVenda switch
    // between them by these same indexes.
    QWidget *pagina = pg_body->widget(1);
    auto *v = new QVBoxLayout(pagina);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Atendente/Vendedor:"), pagina));
    cmb_atendente_mesa = new TDBLookupComboBox(pagina);
    cmb_atendente_mesa->setObjectName(QStringLiteral("cmb_atendente_mesa"));
    cmb_atendente_mesa->SetKeyField(QStringLiteral("idatendente"));
    cmb_atendente_mesa->SetListField(QStringLiteral("nmatendente"));
    cmb_atendente_mesa->SetDisplayEmpty(QStringLiteral("<Todos>"));
    // The reports module is optional. Without it the combo has no list, its key stays empty and
    // the map is not filtered.
    if (dm_consulta_reports)
        cmb_atendente_mesa->SetListSource(dm_consulta_reports->ds_atendente2);
    cmb_atendente_mesa->setMinimumWidth(220);
    topo->addWidget(cmb_atendente_mesa);
    btatualizar_mesa = BotaoCab(pagina, "btatualizar_mesa", QStringLiteral("Atualizar"));
    auto *retornar = BotaoCab(pagina, "btret_mesa", QStringLiteral("Retornar Venda"));
    topo->addWidget(btatualizar_mesa);
    topo->addStretch(1);
    topo->addWidget(Legenda(pagina, QStringLiteral("- Mesa Livre"), "#008000"));
    topo->addWidget(Legenda(pagina, QStringLiteral("- Mesa Ocupada"), "#FF0000"));
    topo->addWidget(Legenda(pagina, QStringLiteral("- Mesa Reservada"), "#75ABE8"));
    topo->addWidget(retornar);
    v->addLayout(topo);
    SBMesas = new QScrollArea(pagina);
    SBMesas->setObjectName(QStringLiteral("SBMesas"));
    // The inner widget keeps its own size instead of being stretched to the viewport, so a map
    // larger than the area scrolls.
    SBMesas->setWidgetResizable(false);
    SBMesas->setWidget(new QWidget(SBMesas));
    SBMesas->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(SBMesas, 1);
    stsbarmesa = new QLabel(QStringLiteral("0"), pagina);
    stsbarmesa->setObjectName(QStringLiteral("stsbarmesa"));
    v->addWidget(stsbarmesa);

    popmesa = new QMenu(this);
    popmesa->setObjectName(QStringLiteral("popmesa"));
    // The key has to equal the one LISTARMESAS reads with BUSCARPARAMETRO, where 6 is also the
    // fallback; otherwise a choice made here would not change the map.
    colunasMenu(popmesa->addMenu(QStringLiteral("Nº Colunas")), QStringLiteral("layoutmesacol"), 6, 10, [this] { LISTARMESAS(); });
    connect(popmesa->addAction(QStringLiteral("Atualizar")), &QAction::triggered, this, TEventGuard::Wrap([this] { LISTARMESAS(); }));
    connect(SBMesas, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { popmesa->popup(SBMesas->mapToGlobal(p)); });
    Ligar(btatualizar_mesa, [this] { LISTARMESAS(); });
    Ligar(retornar, [this] { RETORNARVENDA(); });
    // Every change of the key rebuilds the map, including one made by code, which is why
    // btMesaClick blocks the signals while it clears the filter.
    connect(cmb_atendente_mesa, &TDBLookupComboBox::KeyValueChanged, this, TEventGuard::Wrap([this] { LISTARMESAS(); }));

    // Header of a table sale (tab1_mesa) and of a tab sale (tab4_comanda): the same attendant
    // and client actions.
    QWidget *mesa = pg_venda_cabecalho->widget(1);
    QWidget *comanda = pg_venda_cabecalho->widget(4);
    mesa->setObjectName(QStringLiteral("tab1_mesa"));
    comanda->setObjectName(QStringLiteral("tab4_comanda"));
    // The three button references are form members, so each call fills a different set. The suffix
    // keeps object names apart: "" gives btAtendente for the table header and "1" gives
    // btAtendente1 for the tab header, while both run the same handlers.
    auto cabecalho = [this](QWidget *pai, QPushButton *&atendente, QPushButton *&cliente, QPushButton *&clientedel,
                            const char *sufixo) {
        auto *h = new QHBoxLayout(pai);
        h->setContentsMargins(0, 0, 0, 0);
        auto *info = new QVBoxLayout;
        auto *nmatendente = new TDBText(pai);
        nmatendente->setObjectName(QStringLiteral("lbatendente") + QLatin1String(sufixo));
        nmatendente->SetDataSource(dm_pdv->ds_venda);
        nmatendente->SetDataField(QStringLiteral("nmatendente"));
        auto *cli = new TDBText(pai);
        cli->setObjectName(QStringLiteral("lbcliente") + QLatin1String(sufixo));
        cli->SetDataSource(dm_pdv->ds_venda);
        cli->SetDataField(QStringLiteral("cli_nometel"));
        info->addWidget(nmatendente);
        info->addWidget(cli);
        h->addLayout(info, 1);
        const QByteArray s(sufixo);
        // The joined name is a temporary that lives until the end of the statement; BotaoCab
        // copies it into a QString before that.
        atendente = BotaoCab(pai, ("btAtendente" + s).constData(), QStringLiteral("Atendente"));
        cliente = BotaoCab(pai, ("btmesa_cliente" + s).constData(), QStringLiteral("Cliente"));
        clientedel = BotaoCab(pai, ("btmesa_clientedel" + s).constData(), QStringLiteral("x"));
        clientedel->setToolTip(QStringLiteral("Remover o cliente"));
        auto *observacao = BotaoCab(pai, ("btobservacao" + s).constData(), QStringLiteral("Observação"));
        h->addWidget(observacao);
        Ligar(observacao, [this] { SpeedButton7Click(); });
        h->addWidget(atendente);
        h->addWidget(cliente);
        h->addWidget(clientedel);
        Ligar(atendente, [this] { btAtendenteClick(); });
        Ligar(cliente, [this] { btmesa_clienteClick(); });
        Ligar(clientedel, [this] { btmesa_clientedelClick(); });
        return h;
    };
    // The layout is returned so that the buttons that only a table has can be inserted afterwards;
    // the tab header ignores the result.
    QHBoxLayout *h = cabecalho(mesa, btAtendente, btmesa_cliente, btmesa_clientedel, "");
    btnReservaMesa = BotaoCab(mesa, "btnReservaMesa", QStringLiteral("Reservas"));
    btTransfMesa = BotaoCab(mesa, "btTransfMesa", QStringLiteral("Transferir Mesa"));
    btnStatusMesa->setMinimumHeight(34);
    // Index 0 is the column with the attendant and client names, so 1 to 3 place these buttons
    // right after it and before the observation button. btnStatusMesa is not created here and must
    // already exist; the layout moves it into the header.
    h->insertWidget(1, btnStatusMesa);
    h->insertWidget(2, btnReservaMesa);
    h->insertWidget(3, btTransfMesa);
    cabecalho(comanda, btAtendente1, btmesa_cliente1, btmesa_clientedel1, "1");
    Ligar(btnStatusMesa, [this] { btnStatusMesaClick(); });
    Ligar(btnReservaMesa, [this] { btnReservaMesaClick(); });
    Ligar(btTransfMesa, [this] { btTransfMesaClick(); });

    // The dialog pages of tables and tabs look up through this screen's queries.
    Tfrmdlg_geral::q_cons_mesa_aberta = dm_pdv->q_cons_mesa_aberta;
    // These are set on the class, not on one dialog, so dialogs created later find them. The
    // lambda holds this form.
    Tfrmdlg_geral::q_cons_tag = dm_pdv->q_cons_tag;
    Tfrmdlg_geral::CARREGALISTACOMANDA = [this] { CARREGALISTACOMANDA(); };
    // The refusal arrives while a data module call is still running. The zero timer lets that call
    // return before the map is rebuilt, and it is dropped if the form is destroyed first. A timer
    // callback does not pass through Wrap, hence the explicit TEventGuard::Run.
    dm_pdv->OnOcupacaoRecusada = [this](bool comanda) {
        // after the refusal's message: the map, or the next sale, as it now is
        QTimer::singleShot(0, this, [this, comanda] { TEventGuard::Run([this, comanda] { ocupacaoRecusada(comanda); }); });
    };
}

// A refused table goes back to a freshly read map with the filter cleared. A tab, or a session
// without a company, for which LISTARMESAS would do nothing, goes on to the next sale.
void Tfrmprincipalpdv::ocupacaoRecusada(bool comanda)
{
    if (comanda || !TemEmpresa())
        LIBERARPROXIMAVENDA();
    else
        btMesaClick();
}

// The callers here load or save the sale and run STATUSCAIXA first, because the header is chosen
// from the current state. The focus is set last, once the pages have been switched.
void Tfrmprincipalpdv::mostrarVenda()
{
    pg_body->setCurrentIndex(0);
    pg_painel->setCurrentIndex(1);
    HABCABECALHOVENDA();
    focarEntrada();
}

// ---- the map -------------------------------------------------------------------------------

void Tfrmprincipalpdv::btMesaClick()
{
    {
        // Clearing the key would otherwise fire KeyValueChanged and build the map once here and
        // again below. The block ends before LISTARMESAS, so later choices by the user are heard.
        const QSignalBlocker bloqueio(cmb_atendente_mesa);
        cmb_atendente_mesa->SetKeyValue(QVariant());
    }
    LISTARMESAS();
    tmr_atualizarlista->start();
}

// Rebuilds the map from nothing: it reruns the query, discards the old tiles, creates one per row
// and lays them out. It also brings the map page to the front, so calling it changes what the user
// sees. Without a company it leaves the screen as it is.
void Tfrmprincipalpdv::LISTARMESAS()
{
    if (!TemEmpresa())
        return;
    TQuery *lista = dm_pdv->q_lista_mesa;
    lista->Close();
    const QVariant atendente = cmb_atendente_mesa->KeyValue();
    lista->ParamByName(QStringLiteral("idatendente"))
        .SetValue(atendente.isNull() || !atendente.isValid() ? QVariant(QMetaType::fromType<int>()) : atendente);
    lista->Open();
    lista->Last();
    if (dm_consulta_reports) {
        TQuery *atendentes = dm_consulta_reports->q_atendente2;
        // A list that already has rows is kept, so refreshing the map does not read the attendants
        // again each time.
        if (!atendentes->Active() || atendentes->IsEmpty()) {
            atendentes->Close();
            atendentes->Open();
            cmb_atendente_mesa->RefreshList();
        }
    }

    // The old tiles go before new ones are added to the same list; otherwise each refresh would
    // add a second set.
    LimparLadrilhos(m_botoesMesa);
    pg_body->setCurrentIndex(1);
    // Read on every listing, so a column count chosen in the menu takes effect at the next
    // rebuild.
    const int colunas = dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutmesacol"), 6);
    const bool exibeAtendente = Parametro("pdv_mesa_exibeatendente");
    const bool exibeCliente = Parametro("pdv_mesa_exibecliente");
    // Reads the row the cursor is on at the moment of the call, so it is only meaningful inside
    // the loop.
    auto texto = [lista](const char *campo) { return lista->FieldByName(QString::fromLatin1(campo)).AsString(); };
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const QString codigo = texto("codmesa");
        QStringList linhas{codigo, QStringLiteral("Abertura: ") + texto("dtabertura")};
        if (exibeAtendente)
            linhas << QStringLiteral("Atendente: ") + texto("nmatendente");
        if (exibeCliente)
            linhas << QStringLiteral("Cliente: ") + texto("nmcliente");
        linhas << QString()
               << QStringLiteral("Total: R$ ") + TField::FormatFloat(QStringLiteral("#,##0.00"), lista->FieldByName(QStringLiteral("total")).AsFloat())
               << QStringLiteral("Pago ? ") + texto("stsrecebido");
        // A table is occupied when its row has an opening time; no separate status is consulted.
        const bool ocupada = !lista->FieldByName(QStringLiteral("dtabertura")).IsNull();
        const bool reservada = lista->FieldByName(QStringLiteral("reservado")).AsInteger() == 1;
        // Occupied wins over reserved. A row with an opening time and reservado = 1 is red, one
        // with reservado = 1 alone is blue, and one with neither is green.
        const QColor cor = ocupada ? QColor(0xFF, 0x00, 0x00) : reservada ? QColor(0x75, 0xAB, 0xE8) : QColor(0x00, 0x80, 0x00);
        QPushButton *tile = NovoLadrilho(SBMesas, linhas, cor, Qt::white);
        tile->setObjectName(QStringLiteral("mesa_") + codigo);
        // The tooltip is also the data of the tile: CLIQUEDOBOTAOMESA reads the table code back
        // from it. Adding other text here would break the lookup.
        tile->setToolTip(codigo);
        tile->setMinimumHeight(150);
        connect(tile, &QPushButton::clicked, this, TEventGuard::Wrap([this, tile] { CLIQUEDOBOTAOMESA(tile); }));
        m_botoesMesa << tile;
    }
    DisporLadrilhos(SBMesas, m_botoesMesa, colunas, 150);
    stsbarmesa->setText(QString::number(lista->RecordCount()));
}

// Passes 0 as the sale key, which leaves it to abrirVendaDaLista to find the sale from the table
// code.
void Tfrmprincipalpdv::CLIQUEDOBOTAOMESA(QWidget *SENDER)
{
    if (TemEmpresa() && SENDER)
        abrirVendaDaLista(0, SENDER->toolTip());
}

// A tile of the table, tab or delivery lists: the sale by its key, or the table's open sale
// (a new one when the table is free); then the sale with its totals.
void Tfrmprincipalpdv::abrirVendaDaLista(int idmovimento, const QString &codmesa)
{
    // The register must be open with a row before anything is looked up or created; otherwise the
    // user gets the message and the screen stays where it is.
    TQuery *caixa = dm_pdv->q_pdv_caixa;
    if (!caixa->Active() || caixa->IsEmpty()) {
        ShowMessage(QStringLiteral("Necessário Abrir o Caixa!"));
        return;
    }
    dm_pdv->ABRIRCAIXAATUAL();
    // A table code replaces whatever key was passed. For (0, "12"), if MESAABERTA gives 345 that
    // sale is opened and totalled; if it gives 0, a new sale is started for table "12".
    if (!codmesa.isEmpty())
        idmovimento = dm_pdv->MESAABERTA(codmesa);
    if (idmovimento > 0) {
        dm_pdv->ABRIRVENDA(idmovimento);
        dm_pdv->CALCULATOTALVENDA();
    } else if (!codmesa.isEmpty()) {
        dm_pdv->NOVAVENDAMESA(codmesa);
    } else {
        // Neither a key nor a table: there is nothing to show, so the screen is not switched to
        // the sale.
        return;
    }
    STATUSCAIXA();
    mostrarVenda();
}

// ---- occupy, free, move ----------------------------------------------------------------------

void Tfrmprincipalpdv::btnStatusMesaClick()
{
    TQuery *venda = dm_pdv->q_venda;
    // A new sale that has not been written yet can leave the dataset empty while in insert state.
    // That counts as a sale here and in the handlers below, so emptiness alone is not enough to
    // leave.
    if (!venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert))
        return;
    // The same button occupies and frees. A sale still being inserted is written with statusmesa
    // 1, which occupies the table; one already stored is offered to LIBERARMESA.
    if (venda->State() == TDataSetState::dsInsert) {
        venda->FieldByName(QStringLiteral("statusmesa")).SetAsInteger(1);
        dm_pdv->GRAVARVENDA();
        STATUSCAIXA();
        mostrarVenda();
        return;
    }
    // With ComValor the sale stays on screen, since it must first be received or cancelled. Only
    // Liberada moves on to the next sale, and Nada ends without a message.
    switch (dm_pdv->LIBERARMESA()) {
    case Tdm_pdv::TLiberacaoMesa::ComValor:
        ShowMessage(QStringLiteral("É necessário relizar o recebimento do total ou o cancelamento!"));
        return;
    case Tdm_pdv::TLiberacaoMesa::Liberada:
        ShowMessage(QStringLiteral("Mesa liberada!"));
        LIBERARPROXIMAVENDA();
        return;
    case Tdm_pdv::TLiberacaoMesa::Nada:
        return;
    }
}

// Common path for the small changes to a sale: settle what is pending, reread the row, apply the
// change and post it, all in one transaction, then reread. The callback only sets fields or writes
// related rows; it must not post the sale itself, because Post follows it and needs the edit
// state.
void Tfrmprincipalpdv::alterarVenda(const std::function<void()> &alterar)
{
    TQuery *venda = dm_pdv->q_venda;
    try {
        RunInTransaction(*dm_global->ZConnection1, [&] {
            venda->CheckBrowseMode();
            // The key is taken after CheckBrowseMode because a sale still being inserted has to be
            // written before it can be reopened by key.
            const qint64 chave = venda->Tag();
            // Rereading inside the transaction makes the change start from the stored row rather
            // than from an older copy on screen.
            dm_pdv->ABRIRVENDA(int(chave));
            venda->Edit();
            alterar();
            venda->Post();
        });
    } catch (...) {
        // the rows written are gone: show the sale as the database has it
        if (venda->Active() && venda->Editing())
            venda->Cancel();
        // Only a sale with a key can be read again. One still in insert state is left alone, so
        // what was entered is not replaced.
        if (venda->Tag() > 0 && venda->State() != TDataSetState::dsInsert)
            dm_pdv->ABRIRVENDA(int(venda->Tag()));
        // Passed on so that the caller's remaining steps, such as STATUSCAIXA or the totals, do
        // not run after a failed change.
        throw;
    }
    // Columns that the callbacks do not write, such as cli_nometel in the header, follow a changed
    // idpessoa only through this reread.
    dm_pdv->ABRIRVENDA(int(venda->Tag()));
}

void Tfrmprincipalpdv::btTransfMesaClick()
{
    TQuery *venda = dm_pdv->q_venda;
    if (!TemEmpresa() || !venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert)
        || ALTERACAOBLOQUEADA())
        return;
    // Declared before the dialog so that it is destroyed after it: the dialog's combo reads from
    // this query through ds_lista_mesa.
    TQuery mesas;
    mesas.SetConnection(dm_global->ZConnection1);
    // Offers the active tables of the current sector only. The code is selected twice because it
    // serves both as the key and as the text shown.
    mesas.SetSQL(QStringLiteral("SELECT codmesa, codmesa AS descricao FROM mesa WHERE ativo = 1 AND idpdv_setor = :idpdv_setor "
                                "ORDER BY codmesa"));
    mesas.ParamByName(QStringLiteral("idpdv_setor")).SetAsInteger(dm_global->PIDPDV_SETOR);
    mesas.Open();
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->ds_lista_mesa->SetDataSet(&mesas);
    dlg->cmb_mesa->RefreshList();
    // The dialog class is shared by many questions and the page index picks one; the fields used
    // around it must belong to that page.
    dlg->pg_principal->setCurrentIndex(9);
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    // Copied before the reset, because the combo is destroyed with the dialog. The same order is
    // kept in the handlers below.
    const QString destino = dlg->cmb_mesa->KeyValue().toString();
    dlg.reset();
    alterarVenda([&] { venda->FieldByName(QStringLiteral("codmesa")).SetAsString(destino); });
    STATUSCAIXA();
    mostrarVenda();
}

// ---- attendant and client ------------------------------------------------------------------

void Tfrmprincipalpdv::btAtendenteClick()
{
    TQuery *venda = dm_pdv->q_venda;
    if (!TemEmpresa() || !venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert)
        || ALTERACAOBLOQUEADA())
        return;
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(8);
    // The current attendant is preselected, so confirming without a choice keeps it.
    dlg->cmb8_atendente->SetKeyValue(venda->FieldByName(QStringLiteral("idatendente")).Value());
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    const QVariant id = dlg->cmb8_atendente->KeyValue();
    const QString nome = dlg->cmb8_atendente->currentText();
    dlg.reset();
    alterarVenda([&] {
        // The sale stores the name beside the id. When the id is null the name is emptied too, so
        // the combo's text is not kept as a name without an attendant.
        venda->FieldByName(QStringLiteral("nmatendente")).SetAsString(id.isNull() ? QString() : nome);
        venda->FieldByName(QStringLiteral("idatendente")).SetValue(id);
    });
    // the service line is priced from the attendant's lines
    dm_pdv->CALCULATOTALVENDA();
}

void Tfrmprincipalpdv::btmesa_clienteClick()
{
    TQuery *venda = dm_pdv->q_venda;
    if (ALTERACAOBLOQUEADA() || !TemEmpresa() || !venda->Active()
        || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert))
        return;
    // The sale is written first and then put in edit, so the dialog works on a stored record and
    // cancelling undoes only what was done in the dialog.
    dm_pdv->GRAVARVENDA();
    venda->Edit();
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(12);
    dlg->ds_venda->SetDataSet(venda);
    dlg->edtcli_tel->setText(venda->FieldByName(QStringLiteral("telcliente")).AsString());
    dlg->edtcli_nome->setText(venda->FieldByName(QStringLiteral("tnmcliente")).AsString());
    // Leaving the dialog must also end the edit begun above, or the sale would stay in edit state.
    if (TModalRunner::ShowModal(dlg.get()) != mrOk) {
        venda->Cancel();
        return;
    }
    const QString nome = dlg->edtcli_nome->text().trimmed();
    const QString telefone = dlg->edtcli_tel->text();
    dlg.reset();
    // Read after the dialog, since its page is bound to this same record and may have set another
    // client.
    const int idpessoa = venda->FieldByName(QStringLiteral("idpessoa")).AsInteger();
    // Asked only for an existing client, and before alterarVenda, so that no transaction stays
    // open while the user decides.
    const bool renomear = idpessoa > 0 && PERGUNTARRENOMEAR(idpessoa, nome);
    alterarVenda([&] {
        // Without a client, one is created from the name and phone and its key goes into the sale;
        // with key 57, 57 is set again because the row has been reread. Creating or renaming the
        // client shares the transaction with the sale, so a failure undoes both.
        if (idpessoa <= 0)
            venda->FieldByName(QStringLiteral("idpessoa")).SetAsInteger(NOVOCLIENTERAPIDO(nome, telefone));
        else
            venda->FieldByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
        if (renomear)
            RENOMEARCLIENTE(idpessoa, nome);
    });
}

// Unlike the other handlers this one does not accept an empty dataset in insert state. A sale
// without a client is left untouched, which avoids a needless write.
void Tfrmprincipalpdv::btmesa_clientedelClick()
{
    TQuery *venda = dm_pdv->q_venda;
    if (!venda->Active() || venda->IsEmpty() || ALTERACAOBLOQUEADA())
        return;
    if (venda->FieldByName(QStringLiteral("idpessoa")).AsInteger() <= 0)
        return;
    // Clear stores a null, not 0; AsInteger then reads it as no client.
    alterarVenda([&] { venda->FieldByName(QStringLiteral("idpessoa")).Clear(); });
}

void Tfrmprincipalpdv::SpeedButton7Click()
{
    TQuery *venda = dm_pdv->q_venda;
    if (!venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert) || ALTERACAOBLOQUEADA())
        return;
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(5);
    dlg->lblcampolivre->setText(QStringLiteral("Informe a observação:"));
    dlg->edtcampolivre->setText(venda->FieldByName(QStringLiteral("historico")).AsString());
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    // Text of blanks alone becomes an empty string, which is how an observation is removed.
    const QString texto = dlg->edtcampolivre->text().trimmed();
    dlg.reset();
    alterarVenda([&] { venda->FieldByName(QStringLiteral("historico")).SetAsString(texto); });
}

// ---- reservations --------------------------------------------------------------------------

void Tfrmprincipalpdv::btnReservaMesaClick()
{
    TQuery *venda = dm_pdv->q_venda;
    // ALTERACAOBLOQUEADA is not consulted, unlike in the handlers above: what is edited here are
    // reservation rows, not the sale.
    if (!TemEmpresa() || !venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert))
        return;
    TQuery *reservas = dm_pdv->q_mesa_reserva;
    // Closed first so that it reopens with the code of this table instead of keeping the rows of
    // another.
    reservas->Close();
    reservas->ParamByName(QStringLiteral("codmesa")).SetAsString(venda->FieldByName(QStringLiteral("codmesa")).AsString());
    reservas->Open();
    {
        // The block destroys the dialog before the query is posted and closed below. The modal
        // result is ignored, as the dialog's own action panel is hidden.
        auto dlg = std::make_unique<Tfrmdlgpdv_geral>(this);
        dlg->SELECIONARPAGINA(28);
        dlg->pnl_acoes->setVisible(false);
        TModalRunner::ShowModal(dlg.get());
    }
    // However the dialog was closed, a reservation still being edited is written here; closing the
    // query first would leave it out.
    if (reservas->Active() && reservas->Editing())
        reservas->Post();
    reservas->Close();
    if (dm_consulta_reports)
        dm_consulta_reports->q_cons_clitelefone->Close();
}
