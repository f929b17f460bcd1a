/*
 * Builds and drives the pre-sale window: a filtered order list, a data page bound to the order
 * header, and the commands that depend on the order's status. The filter controls feed
 * btfiltro2Click, which reopens q_movimento; ds_principal then reports each data change to
 * AtualizarComandos, which sets the buttons, the delivery panel and the totals line again. While
 * the header is in edit, the delivery and region handlers copy values from the shared lists of
 * dm_consulta_reports into its fields. The data module has to exist before any control is bound,
 * and the destructor unhooks the change handler before it cancels an open edit. A factory
 * registered at the end opens the window either for normal work or as a picker.
 */
#include "movimentos/frmmovimento_pre.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "core/frmdlg_geral.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/dm_movimentacao_pre.h"
#include "movimentos/removeritem.h"
#include "pdv/dialogs/frmdlgpesquisaproduto.h"
#include "pdv/dm_pdv.h"
#include "platform/dbgridcolumn.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbdateedit.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "movimentos/controlesjanela.h"

namespace {

using controlesjanela::Botao;
using controlesjanela::Campo;

// Returns the same combo it configures, so a call can wrap Campo directly, as the cost centre and
// deposit fields do. Without a text in vazio the combo keeps its own display for an empty key.
TDBLookupComboBox *Lista(TDBLookupComboBox *c, TDataSource *lista, const char *chave, const char *mostra,
                         const QString &vazio = QString())
{
    c->SetListSource(lista);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(mostra));
    if (!vazio.isEmpty())
        c->SetDisplayEmpty(vazio);
    return c;
}

// Folds the three forms of "nothing chosen" (invalid, null, empty text) into one invalid QVariant,
// so callers need to test isValid() alone. A key of 0 still counts as chosen, because its text "0"
// is not empty.
QVariant Chave(TDBLookupComboBox *c)
{
    const QVariant v = c->KeyValue();
    return v.isValid() && !v.isNull() && !v.toString().isEmpty() ? v : QVariant();
}

} // namespace

// The base class is constructed before m_dm, so it starts with nullptr and ds_principal receives
// the header query in the body. The rest follows a fixed order: bind the controls, connect the
// handlers, load the lookup lists, set the default filters and run the first search.
Tfrmmovimento_pre::Tfrmmovimento_pre(QWidget *parent)
    : TFrmCadastro(nullptr, parent), m_dm(new Tdm_movimentacao_pre(this))
{
    setObjectName(QStringLiteral("frmmovimento_pre"));
    setWindowTitle(QStringLiteral("Pré-Venda"));
    resize(1150, 700);
    // Document type 2 is the pre-sale. The module is set up for it before ds_principal is
    // attached, so the controls bind to a query already prepared for this type.
    m_dm->ABREDOCUMENTO(2);
    ds_principal->SetDataSet(m_dm->q_movimento);
    TDataSource *ds = ds_principal;
    Tdm_consulta_reports *l = dm_consulta_reports;

    // ---- list page: filters and commands
    pnl_pesquisa->hide();
    auto *filtros = new QFrame(pg0_lista);
    filtros->setObjectName(QStringLiteral("pnl_filtros"));
    auto *lf = new QHBoxLayout(filtros);
    cmbbuscapedido = new QComboBox(filtros);
    cmbbuscapedido->setObjectName(QStringLiteral("cmbbuscapedido"));
    // The position of each entry matters: btfiltro2Click sends index + 1 as the filter number and
    // cmbbuscapedidoChange picks the input page from the index. Inserting or reordering entries
    // means changing both, and the query that receives the number.
    cmbbuscapedido->addItems({QStringLiteral("Data Cadastro"), QStringLiteral("Data Pagamento"), QStringLiteral("Nome ou telefone"),
                              QStringLiteral("Nº Pedido"), QStringLiteral("Entregador")});
    lf->addWidget(cmbbuscapedido);
    // Three pages are added in a fixed order that cmbbuscapedidoChange relies on: 0 holds the two
    // dates, 1 the free text, 2 the courier list.
    pg_busca_pedido = new QStackedWidget(filtros);
    pg_busca_pedido->setObjectName(QStringLiteral("pg_busca_pedido"));
    auto *datas = new QWidget;
    auto *ld = new QHBoxLayout(datas);
    ld->setContentsMargins(0, 0, 0, 0);
    edt18_dtinicio = new QDateEdit(datas);
    edt18_dtinicio->setObjectName(QStringLiteral("edt18_dtinicio"));
    edt18_dtinicio->setCalendarPopup(true);
    edt18_dtfim = new QDateEdit(datas);
    edt18_dtfim->setObjectName(QStringLiteral("edt18_dtfim"));
    edt18_dtfim->setCalendarPopup(true);
    ld->addWidget(edt18_dtinicio);
    ld->addWidget(new QLabel(QStringLiteral("a")));
    ld->addWidget(edt18_dtfim);
    pg_busca_pedido->addWidget(datas);
    // Created without a parent, like the courier combo below; addWidget hands both to the stacked
    // widget, which then owns them.
    edtped_busca = new QLineEdit;
    edtped_busca->setObjectName(QStringLiteral("edtped_busca"));
    pg_busca_pedido->addWidget(edtped_busca);
    cmb_transportador_pesq = new TDBLookupComboBox;
    cmb_transportador_pesq->setObjectName(QStringLiteral("cmb_transportador_pesq"));
    pg_busca_pedido->addWidget(cmb_transportador_pesq);
    lf->addWidget(pg_busca_pedido);
    lf->addWidget(new QLabel(QStringLiteral("Atendente/Vendedor:")));
    cmb_atendente_pesq = new TDBLookupComboBox(filtros);
    cmb_atendente_pesq->setObjectName(QStringLiteral("cmb_atendente_pesq"));
    lf->addWidget(cmb_atendente_pesq);
    lf->addWidget(new QLabel(QStringLiteral("Status Pedido:")));
    cmbped_status = new QComboBox(filtros);
    cmbped_status->setObjectName(QStringLiteral("cmbped_status"));
    cmbped_status->addItems({QStringLiteral("TODOS"), QStringLiteral("EM ABERTO"), QStringLiteral("LIBERADO P/ PAGAMENTO"),
                             QStringLiteral("PAGO"), QStringLiteral("CANCELADO")});
    lf->addWidget(cmbped_status);
    btfiltro2 = Botao(filtros, lf, "btfiltro2", QStringLiteral("Pesquisar"));
    lf->addStretch();
    auto *comandos = new QFrame(pg0_lista);
    auto *lc = new QHBoxLayout(comandos);
    btaprovar = Botao(comandos, lc, "btaprovar", QStringLiteral("Liberar Pagto"));
    btrejeitar = Botao(comandos, lc, "btrejeitar", QStringLiteral("Cancelar"));
    btdocumento = Botao(comandos, lc, "btdocumento", QStringLiteral("Orçamento"));
    btdocumento1 = Botao(comandos, lc, "btdocumento1", QStringLiteral("Pré-Conta"));
    btentrega = Botao(comandos, lc, "btentrega", QStringLiteral("Inicio Entrega"));
    btentrega2 = Botao(comandos, lc, "btentrega2", QStringLiteral("Concluir Entrega"));
    btimppreparo = Botao(comandos, lc, "btimppreparo", QStringLiteral("Preparo"));
    lc->addStretch();
    // The cast is unchecked, so pg0_lista must keep a QVBoxLayout as its layout.
    auto *lista = static_cast<QVBoxLayout *>(pg0_lista->layout());
    lista->insertWidget(0, comandos);
    // Inserted at 0 after the command bar was, so the filters end up above the commands and both
    // sit above the grid.
    lista->insertWidget(0, filtros);
    // dm_consulta_reports may be null; the combos then exist but have no list behind them.
    if (l) {
        Lista(cmb_transportador_pesq, l->ds_transportador, "idatendente", "nmatendente", QStringLiteral("<Todos>"));
        Lista(cmb_atendente_pesq, l->ds_atendente, "idatendente", "nmatendente", QStringLiteral("<Todos>"));
    }
    dbgrid_principal->SetColumns({Coluna(QStringLiteral("dtcadastro"), QStringLiteral("Dt. Cadastro")),
                                  Coluna(QStringLiteral("dcsetor"), QStringLiteral("Setor de Vendas")),
                                  Coluna(QStringLiteral("nrodocserie"), QStringLiteral("Nº Pedido")),
                                  Coluna(QStringLiteral("nmatendente"), QStringLiteral("Atendente / Vendedor")),
                                  Coluna(QStringLiteral("nomefornecedor"), QStringLiteral("Cliente")),
                                  Coluna(QStringLiteral("dcstatus"), QStringLiteral("Status Pedido")),
                                  Coluna(QStringLiteral("subtotal"), QStringLiteral("Subtotal"), QStringLiteral("#,##0.00")),
                                  Coluna(QStringLiteral("desconto"), QStringLiteral("Desconto"), QStringLiteral("#,##0.00")),
                                  Coluna(QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("#,##0.00")),
                                  Coluna(QStringLiteral("dtvalidade"), QStringLiteral("Dt. Validade")),
                                  Coluna(QStringLiteral("statusentrega"), QStringLiteral("Status Entrega/Transpote")),
                                  Coluna(QStringLiteral("nmtransportador"), QStringLiteral("Entregador")),
                                  Coluna(QStringLiteral("dtpagto"), QStringLiteral("Data Pagamento")),
                                  Coluna(QStringLiteral("historico"), QStringLiteral("Histórico")),
                                  Coluna(QStringLiteral("dcdeposito"), QStringLiteral("Depósito")),
                                  Coluna(QStringLiteral("usuariocad"), QStringLiteral("Cadastrado por")),
                                  Coluna(QStringLiteral("dtaprovacao"), QStringLiteral("Dt. Aprovação")),
                                  Coluna(QStringLiteral("usuarioaut"), QStringLiteral("Autorizado por")),
                                  Coluna(QStringLiteral("idmovimento"), QStringLiteral("Id"))});
    // Colours the text of the two status columns. The decision comes from the numeric companion
    // field of the painted row, read through the model, because the dataset's current record is
    // usually a different row.
    dbgrid_principal->Model()->OnCellParams = [this](int row, int col, QColor &fg, QColor &, QFont &) {
        const TField *f = dbgrid_principal->Model()->ColumnField(col);
        if (!f)
            return;
        if (f->FieldName() == QLatin1String("dcstatus")) {
            // istatus is not the same scale as idstatusmovimento: here 2 means released for
            // payment and 3 paid, as btSelecionarClick tests them, while idstatusmovimento uses 2
            // for cancelled. Values other than 2, 3 and 4 keep the grid's default colour.
            const int s = dbgrid_principal->Model()->Value(row, QStringLiteral("istatus")).toInt();
            if (s == 3) fg = QColor(0, 128, 0);
            else if (s == 2) fg = QColor(0, 0, 255);
            else if (s == 4) fg = QColor(255, 0, 0);
        } else if (f->FieldName() == QLatin1String("statusentrega")) {
            // Delivery has its own numbering, so the same number gets another colour than above: 3
            // is orange here and green in the order status.
            const int s = dbgrid_principal->Model()->Value(row, QStringLiteral("istatusentrega")).toInt();
            if (s == 1) fg = QColor(0, 128, 0);
            else if (s == 2) fg = QColor(0, 0, 255);
            else if (s == 3) fg = QColor(255, 128, 0);
        }
    };

    // ---- data page
    auto *fp = new QFormLayout(tab0_principal);
    cmbpessoa = Campo<TDBLookupComboBox>(tab0_principal, fp, "cmbpessoa", QStringLiteral("Cliente:"), ds, "idpessoa");
    edtcpfcnpj = new QLabel(tab0_principal);
    edtcpfcnpj->setObjectName(QStringLiteral("edtcpfcnpj"));
    fp->addRow(QStringLiteral("Cpf/Cnpj:"), edtcpfcnpj);
    // Shown for information only: the date is bound to the header but the user can't type in it.
    Campo<TDBDateEdit>(tab0_principal, fp, "edtdtvalidade", QStringLiteral("Data Validade:"), ds, "dtvalidade")->setEnabled(false);
    Campo<TDBEdit>(tab0_principal, fp, "edthistorico", QStringLiteral("Histórico"), ds, "historico");
    auto *atendente = Campo<TDBLookupComboBox>(tab0_principal, fp, "cmb_transportador1", QStringLiteral("Atendente / Vendedor:"), ds,
                                               "idatendente");
    // Built by hand because the check box carries its own text; the form row therefore gets an
    // empty label.
    chk_tranportar = new TDBCheckBox(tab0_principal);
    chk_tranportar->setObjectName(QStringLiteral("chk_tranportar"));
    chk_tranportar->setText(QStringLiteral("Entregar / transportar"));
    chk_tranportar->SetDataSource(ds);
    chk_tranportar->SetDataField(QStringLiteral("transportar"));
    fp->addRow(QString(), chk_tranportar);
    // All delivery fields live in one frame, so a single setVisible call shows or hides them
    // together with their labels.
    pnl_transporte = new QFrame(tab0_principal);
    pnl_transporte->setObjectName(QStringLiteral("pnl_transporte"));
    auto *ft = new QFormLayout(pnl_transporte);
    auto *courier = Campo<TDBLookupComboBox>(pnl_transporte, ft, "cmb_transportador", QStringLiteral("Transportador / Entregador:"), ds,
                                             "idatendente_transp");
    cmb_entrega_regiao = Campo<TDBLookupComboBox>(pnl_transporte, ft, "cmb_entrega_regiao",
                                                  QStringLiteral("Região da entrega + taxa do frete:"), ds, "identrega_regiao");
    Campo<TDBEdit>(pnl_transporte, ft, "edtentrega_cep", QStringLiteral("Cep:"), ds, "entrega_cep");
    Campo<TDBEdit>(pnl_transporte, ft, "edtentrega_logradouro", QStringLiteral("Endereço:"), ds, "entrega_logradouro");
    Campo<TDBEdit>(pnl_transporte, ft, "edtentrega_numero", QStringLiteral("Número:"), ds, "entrega_numero");
    Campo<TDBEdit>(pnl_transporte, ft, "edtentrega_bairro", QStringLiteral("Bairro:"), ds, "entrega_bairro");
    Campo<TDBEdit>(pnl_transporte, ft, "edtentrega_complemento", QStringLiteral("Complemento:"), ds, "entrega_complemento");
    fp->addRow(pnl_transporte);
    if (l) {
        Lista(cmbpessoa, l->ds_lista_pessoa, "idpessoa", "nomefantasia");
        Lista(atendente, l->ds_atendente, "idatendente", "nmatendente");
        Lista(courier, l->ds_transportador, "idatendente", "nmatendente");
        Lista(cmb_entrega_regiao, l->ds_entrega_regiao, "identrega_regiao", "descricao", QStringLiteral("<Não Informado>"));
    }

    tab1_material = new QWidget;
    tab1_material->setObjectName(QStringLiteral("tab1_material"));
    pg_detalhe->addTab(tab1_material, QStringLiteral("Material"));
    auto *lm = new QVBoxLayout(tab1_material);
    auto *bi = new QHBoxLayout;
    btitem_adicionar2 = Botao(tab1_material, bi, "btitem_adicionar2", QStringLiteral("Adicionar"));
    btitem_editar2 = Botao(tab1_material, bi, "btitem_editar2", QStringLiteral("Editar"));
    btremover = Botao(tab1_material, bi, "btremover", QStringLiteral("Remover"));
    btitem_adicionar2->setToolTip(QStringLiteral("Ctrl + a"));
    btitem_editar2->setToolTip(QStringLiteral("Ctrl + e"));
    chkinscontinua = new QCheckBox(QStringLiteral("Inserção contínua"), tab1_material);
    chkinscontinua->setObjectName(QStringLiteral("chkinscontinua"));
    bi->addWidget(chkinscontinua);
    btmarcartodos = Botao(tab1_material, bi, "btmarcartodos", QStringLiteral("Marcar Todos"));
    btdesmarcartodos = Botao(tab1_material, bi, "SpeedButton2", QStringLiteral("Desmarcar Todos"));
    btrecalcular = Botao(tab1_material, bi, "Button1", QStringLiteral("Recalcular Total"));
    bi->addStretch();
    lm->addLayout(bi);
    dbg_produto = new TDBGrid(tab1_material);
    dbg_produto->setObjectName(QStringLiteral("dbg_produto"));
    // Items are not typed into the grid; a double click or the edit button goes through
    // btitem_editar2Click instead.
    dbg_produto->SetReadOnly(true);
    dbg_produto->SetDataSource(m_dm->ds_movimento_produto);
    dbg_produto->SetColumns({ColunaMarca(QStringLiteral("[x]")), Coluna(QStringLiteral("item"), QStringLiteral("Ítem")),
                             Coluna(QStringLiteral("idproduto"), QStringLiteral("Id. Produto")),
                             Coluna(QStringLiteral("descricao_curta"), QStringLiteral("Produto")),
                             Coluna(QStringLiteral("sigla_unidade_prod"), QStringLiteral("Unid.")),
                             Coluna(QStringLiteral("qtde"), QStringLiteral("Quantidade"), QStringLiteral("#,###0.000")),
                             Coluna(QStringLiteral("preco"), QStringLiteral("Preço Unit."), QStringLiteral("#,##0.00")),
                             Coluna(QStringLiteral("subtotal"), QStringLiteral("SubTotal"), QStringLiteral("#,##0.00")),
                             Coluna(QStringLiteral("desconto"), QStringLiteral("Desc. Unit."), QStringLiteral("#,##0.00")),
                             Coluna(QStringLiteral("total"), QStringLiteral("Total"), QStringLiteral("#,##0.00"))});
    lm->addWidget(dbg_produto, 1);
    auto *cond = new QWidget;
    cond->setObjectName(QStringLiteral("tab3_condicaopagto"));
    auto *fc = new QFormLayout(cond);
    Campo<TDBEdit>(cond, fc, "edtpedidopagto", QStringLiteral("Informe a condição de pagamento"), ds, "pedidopagto");
    pg_detalhe->addTab(cond, QStringLiteral("Condição de Pagamento"));
    auto *comp = new QWidget;
    comp->setObjectName(QStringLiteral("tab4_complemento"));
    auto *fo = new QFormLayout(comp);
    // Unlike the combos above, these two fields are created only when the shared lists are there;
    // without them the tab has just the name, telephone and e-mail.
    if (l) {
        Lista(Campo<TDBLookupComboBox>(comp, fo, "cmb_centrocusto", QStringLiteral("Centro de Custo:"), ds, "idcentro_custo"),
              l->ds_centro_custo_sintetico, "idcentro_custo", "descricao");
        Lista(Campo<TDBLookupComboBox>(comp, fo, "cmbdeposito", QStringLiteral("Depósito:"), ds, "iddeposito"), l->ds_deposito,
              "iddeposito", "descricao");
    }
    Campo<TDBEdit>(comp, fo, "edtresp_nome", QStringLiteral("Nome:"), ds, "resp_nome");
    Campo<TDBEdit>(comp, fo, "edtresp_telefone", QStringLiteral("Telefone:"), ds, "resp_telefone");
    Campo<TDBEdit>(comp, fo, "edtresp_email", QStringLiteral("E-Mail:"), ds, "resp_email");
    pg_detalhe->addTab(comp, QStringLiteral("Complemento"));
    // Placed on pg1_dados itself rather than in a tab, so the totals stay visible while the user
    // moves between the detail tabs.
    lbtotais = new QLabel(pg1_dados);
    lbtotais->setObjectName(QStringLiteral("pnttotal"));
    pg1_dados->layout()->addWidget(lbtotais);

    // Handlers may leave through Abort() or another exception, which must not travel through Qt's
    // signal dispatch, so each one is wrapped by TEventGuard. Passing this as context drops the
    // connection when the window is destroyed.
    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    ligar(btfiltro2, [this] { btfiltro2Click(); });
    ligar(btaprovar, [this] { btaprovarClick(); });
    ligar(btrejeitar, [this] { btrejeitarClick(); });
    // Both delivery buttons share one handler: 0 starts the delivery and 1 concludes it.
    ligar(btentrega, [this] { btentregaClick(0); });
    ligar(btentrega2, [this] { btentregaClick(1); });
    ligar(btitem_adicionar2, [this] { btitem_adicionar2Click(); });
    ligar(btitem_editar2, [this] { btitem_editar2Click(); });
    ligar(btremover, [this] { btremoverClick(); });
    ligar(btrecalcular, [this] { TOTALIZAR(); });
    dbg_produto->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The menu offers the same marking as the two buttons, with 1 to mark and 0 to unmark. The
    // capture valor = valor makes a copy, needed because a structured binding can't be captured by
    // its plain name before C++20, and the loop variable is gone when the action fires.
    for (auto [texto, valor] : {std::pair{"Marcar todos", 1}, {"Desmarcar todos", 0}}) {
        auto *marcar = new QAction(QString::fromUtf8(texto), dbg_produto);
        dbg_produto->addAction(marcar);
        connect(marcar, &QAction::triggered, this, [this, valor = valor] { MarcarItens(valor); });
    }
    ligar(btmarcartodos, [this] { MarcarItens(1); });
    ligar(btdesmarcartodos, [this] { MarcarItens(0); });
    auto *desconto = new QAction(QStringLiteral("Desconto no ítem"), dbg_produto);
    desconto->setObjectName(QStringLiteral("menudescontoitem"));
    dbg_produto->addAction(desconto);
    connect(desconto, &QAction::triggered, this, [this] { TEventGuard::Run([this] { DESCONTOITEM(); }); });
    connect(dbg_produto, &QAbstractItemView::doubleClicked, this, [this] { TEventGuard::Run([this] { btitem_editar2Click(); }); });
    // Prints the current row of the list; with a closed or empty query, or without the reports
    // module, the click does nothing.
    ligar(btdocumento, [this] {
        if (dm_reports && Principal()->Active() && !Principal()->IsEmpty())
            dm_reports->IMPRESSAOMOVIMENTONF(Principal()->FieldByName(QStringLiteral("idmovimento")).AsInteger());
    });
    ligar(btdocumento1, [this] {
        if (dm_reports && Principal()->Active() && !Principal()->IsEmpty())
            dm_reports->IMPRESSAOMOVIMENTOMIN(Principal()->FieldByName(QStringLiteral("idmovimento")).AsInteger());
    });
    // Differs from the two print commands above: with no current order it still calls the report,
    // passing 0 as the order id.
    ligar(btimppreparo, [this] {
        const bool linhas = Principal()->Active() && !Principal()->IsEmpty();
        if (dm_reports)
            dm_reports->IMPRESSAOPREPAROPEDIDO(linhas ? Principal()->FieldByName(QStringLiteral("idmovimento")).AsInteger() : 0,
                                               true, true);
    });
    connect(cmbbuscapedido, &QComboBox::currentIndexChanged, this, [this] { TEventGuard::Run([this] { cmbbuscapedidoChange(); }); });
    connect(chk_tranportar, &QCheckBox::clicked, this, [this] { TEventGuard::Run([this] { chk_tranportarClick(); }); });
    connect(cmb_entrega_regiao, &TDBLookupComboBox::KeyValueChanged, this,
            [this] { TEventGuard::Run([this] { cmb_entrega_regiaoChange(); }); });
    connect(cmbpessoa, &TDBLookupComboBox::KeyValueChanged, this, [this] { TEventGuard::Run([this] { cmbpessoaChange(); }); });
    // Keeps whatever handler was installed before and calls it first; assigning over it without
    // this copy would silently switch that behaviour off.
    auto antes = ds_principal->OnDataChange;
    ds_principal->OnDataChange = [this, antes](TDataSource &s, TField *f) {
        if (antes)
            antes(s, f);
        AtualizarComandos();
    };

    // opening: the lookup lists, the user's own orders of today
    if (l)
        for (TQuery *q : {l->q_lista_pessoa, l->q_deposito, l->q_centro_custo_sintetico, l->q_atendente, l->q_transportador,
                          l->q_entrega_regiao})
            ReabrirConsulta(q);
    // Starts the list on the logged-in user's own attendant. It has to come after the attendant
    // list is reopened and before the first search reads the combo.
    if (dm_global->q_sessao_usuario->Active() && !dm_global->q_sessao_usuario->IsEmpty())
        cmb_atendente_pesq->SetKeyValue(dm_global->q_sessao_usuario->FieldByName(QStringLiteral("idatendente")).Value());
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    edt18_dtinicio->setDate(hoje);
    edt18_dtfim->setDate(hoje);
    cmbped_status->setCurrentIndex(0);
    cmbbuscapedido->setCurrentIndex(0);
    // Called directly because the combo is already at index 0, and setting the same index again
    // emits no currentIndexChanged.
    cmbbuscapedidoChange();
    // Comes last because the search reads the dates, status and attendant set just above.
    btfiltro2Click();
}

Tfrmmovimento_pre::~Tfrmmovimento_pre()
{
    // Cleared first because the Cancel below can raise a data change, which would run
    // AtualizarComandos on a window that is being torn down.
    ds_principal->OnDataChange = nullptr;
    if (Editando())
        Principal()->Cancel();
    // The query belongs to m_dm, a child object deleted later by the QObject destructor; detaching
    // it here means ds_principal holds no pointer to it while the children go away in turn.
    ds_principal->SetDataSet(nullptr);
}

// The search panel is hidden again after the base call, so this window's own filter bar has the
// last word whatever the base does on showing.
void Tfrmmovimento_pre::FormShow()
{
    TFrmCadastro::FormShow();
    pnl_pesquisa->hide();
    AtualizarComandos();
}

void Tfrmmovimento_pre::cmbbuscapedidoChange()
{
    const int modo = cmbbuscapedido->currentIndex();
    // Modes 0 and 1 (the two dates) use page 0, modes 2 and 3 (name or telephone, order number)
    // use page 1, and mode 4 (courier) uses page 2.
    pg_busca_pedido->setCurrentIndex(modo <= 1 ? 0 : modo <= 3 ? 1 : 2);
    // An order number identifies the order by itself, so status and attendant are reset; otherwise
    // the user's default attendant could hide an order taken by somebody else.
    if (modo == 3) {
        cmbped_status->setCurrentIndex(0);
        cmb_atendente_pesq->SetKeyValue(QVariant());
    }
}

// Sends the full set of parameters whatever the mode, with the filter number telling them apart:
// choosing "Nº Pedido", index 3, sends filtro = 4 together with the dates and the courier that
// happen to be set. The text is put in upper case first.
void Tfrmmovimento_pre::btfiltro2Click()
{
    QVariantHash p{{QStringLiteral("filtro"), cmbbuscapedido->currentIndex() + 1},
                   {QStringLiteral("idatendente"), Chave(cmb_atendente_pesq)},
                   {QStringLiteral("status"), cmbped_status->currentIndex()},
                   {QStringLiteral("dtinicio"), edt18_dtinicio->date()},
                   {QStringLiteral("dtfim"), edt18_dtfim->date()},
                   {QStringLiteral("pesquisa"), edtped_busca->text().toUpper()},
                   {QStringLiteral("idatendente_transp"), Chave(cmb_transportador_pesq)}};
    ReabrirConsulta(m_dm->q_movimento, p);
}

// Single place where the state of the commands is decided, reached from every data change, from
// TOTALIZAR and after an edit starts. btExcluirClick also relies on its result, since it asks the
// cancel button whether the operation is allowed.
void Tfrmmovimento_pre::AtualizarComandos()
{
    TDataSet *ds = Principal();
    const bool linhas = ds && ds->Active() && !ds->IsEmpty();
    const bool editando = Editando();
    // With no rows the status is -1, a value that can't be mistaken for the open status 0.
    const int status = linhas ? ds->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() : -1;
    btdocumento->setEnabled(linhas);
    // Releasing needs an open order (0) and no edit in progress. A released order, status 6,
    // therefore has this button off while the cancel button stays on; a cancelled one, status 2,
    // has both off.
    btaprovar->setEnabled(linhas && status == 0 && !editando);
    btrejeitar->setEnabled(linhas && status != 2 && !editando);
    btentrega->setEnabled(linhas && status != 2);
    btentrega2->setEnabled(linhas && status != 2);
    // The editing test covers a new order in an empty list, where there is no row yet but the
    // header fields can already be read.
    if (linhas || editando) {
        pnl_transporte->setVisible(ds->FieldByName(QStringLiteral("transportar")).AsInteger() == 1);
        // RecordCount is asked only of an open items query; a closed one counts as 0 items.
        const int n = m_dm->q_movimento_produto->Active() ? m_dm->q_movimento_produto->RecordCount() : 0;
        // The amounts use a fixed two decimals with a point and no thousands separator, because
        // plain %n markers ignore the locale: 1234.5 appears as 1234.50, unlike the grid's
        // formatted columns.
        lbtotais->setText(QStringLiteral("Itens: %1    Total dos Produtos: R$ %2    Valor do Frete: R$ %3    Total Desconto: R$ %4    "
                                         "Total Final: R$ %5")
                              .arg(n)
                              .arg(ds->FieldByName(QStringLiteral("subtotal")).AsFloat(), 0, 'f', 2)
                              .arg(ds->FieldByName(QStringLiteral("valorfrete")).AsFloat(), 0, 'f', 2)
                              .arg(ds->FieldByName(QStringLiteral("desconto")).AsFloat(), 0, 'f', 2)
                              .arg(ds->FieldByName(QStringLiteral("total")).AsFloat(), 0, 'f', 2));
    }
}

// The label reads the header fields, so the recalculation has to run before the refresh.
void Tfrmmovimento_pre::TOTALIZAR()
{
    m_dm->CALCULATOTALNOTA();
    AtualizarComandos();
}

// The base call opens the new record first; the customer handler then brings the Cpf/Cnpj label in
// line with it, so the previous order's number does not linger.
void Tfrmmovimento_pre::btNovoClick()
{
    TFrmCadastro::btNovoClick();
    cmbpessoaChange();
    pnl_transporte->hide();
    cmbpessoa->setFocus();
}

// An order that is no longer open can still enter edit, but all pages of pg_detalhe are disabled
// and its totals are not recalculated. The loop runs in both directions, so editing an open order
// afterwards enables the pages again.
void Tfrmmovimento_pre::btEditarClick()
{
    TFrmCadastro::btEditarClick();
    const bool aberto = Principal()->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 0;
    for (int i = 0; i < pg_detalhe->count(); ++i)
        pg_detalhe->widget(i)->setEnabled(aberto);
    if (aberto)
        TOTALIZAR();
    AtualizarComandos();
}

// Item and combo changes wait in the caches of their own queries, apart from the header, so they
// are discarded here before the base cancels the header. The question appears only when an edit
// has such changes pending; any answer but yes returns with everything still in place.
void Tfrmmovimento_pre::btCancelarClick()
{
    const bool pendente = m_dm->q_movimento_produto->UpdatesPending() || m_dm->q_venda_produto_combo->UpdatesPending();
    if (Editando() && pendente && MessageYesNo(QStringLiteral("Cancelar as alterações ?")) != mrYes)
        return;
    if (m_dm->q_movimento_produto->UpdatesPending())
        m_dm->q_movimento_produto->CancelUpdates();
    if (m_dm->q_venda_produto_combo->Active() && m_dm->q_venda_produto_combo->UpdatesPending())
        m_dm->q_venda_produto_combo->CancelUpdates();
    TFrmCadastro::btCancelarClick();
}

// Excluding an order is treated as cancelling it: the click goes to the same handler as the cancel
// button, under the same condition, instead of deleting the row.
void Tfrmmovimento_pre::btExcluirClick()
{
    if (btrejeitar->isEnabled())
        btrejeitarClick();
    else
        ShowMessage(QStringLiteral("Não é mais possível realizar esta operação!"));
}

// Lets a pick go on only for istatus 2. An empty list counts as 0 and gets the "not released"
// message, while 3 is tested first so that a paid order gets its own explanation. Abort() stops
// the selection in both cases.
void Tfrmmovimento_pre::btSelecionarClick()
{
    const int s = Principal()->Active() && !Principal()->IsEmpty() ? Principal()->FieldByName(QStringLiteral("istatus")).AsInteger() : 0;
    if (s == 3) {
        ShowMessage(QStringLiteral("Este pedido já foi importado e pago!"));
        Abort();
    }
    if (s != 2) {
        ShowMessage(QStringLiteral("O pedido precisa está com o status liberado para pagamento!"));
        Abort();
    }
}

// Looks the document number up in the customer list already loaded, without another query. Without
// a customer the label is hidden rather than emptied.
void Tfrmmovimento_pre::cmbpessoaChange()
{
    const QVariant p = Chave(cmbpessoa);
    edtcpfcnpj->setVisible(p.isValid());
    if (p.isValid() && dm_consulta_reports)
        edtcpfcnpj->setText(dm_consulta_reports->q_lista_pessoa->Lookup(QStringLiteral("idpessoa"), {p}, QStringLiteral("cpfcnpj")).toString());
}

void Tfrmmovimento_pre::chk_tranportarClick()
{
    TDataSet &cab = *Principal();
    // Outside an edit nothing may be written to the header, so the click has no effect on the
    // order.
    if (!cab.Editing())
        return;
    // The delivery address comes from the customer, so the choice is undone in the field when
    // there is none. The message and the focus come before Abort(), which leaves the method.
    if (cab.FieldByName(QStringLiteral("idpessoa")).IsNull()) {
        cab.FieldByName(QStringLiteral("transportar")).SetAsInteger(0);
        ShowMessage(QStringLiteral("Informe o cliente!"));
        cmbpessoa->setFocus();
        Abort();
    }
    const bool entrega = cab.FieldByName(QStringLiteral("transportar")).AsInteger() == 1;
    pnl_transporte->setVisible(entrega);
    if (!entrega || !dm_consulta_reports)
        return;
    TQuery *pessoas = dm_consulta_reports->q_lista_pessoa;
    // Locate moves the cursor of the shared customer list, and the loop below reads from that row.
    // A customer not found there leaves the delivery address as it was.
    if (!pessoas->Locate(QStringLiteral("idpessoa"), cab.FieldByName(QStringLiteral("idpessoa")).Value()))
        return;
    // Copies the customer's first address into the order, replacing what was typed in those
    // fields. The municipality is copied too although the panel has no control for it. Later
    // changes to the customer don't alter the copy held by the order.
    for (auto [de, para] : {std::pair{"ende1_cep", "entrega_cep"}, {"ende1_idmunicipio", "entrega_idmunicipio"},
                            {"ende1_endereco", "entrega_logradouro"}, {"ende1_numero", "entrega_numero"},
                            {"ende1_bairro", "entrega_bairro"}, {"ende1_complemento", "entrega_complemento"}})
        cab.FieldByName(QString::fromLatin1(para)).SetValue(pessoas->FieldByName(QString::fromLatin1(de)).Value());
}

void Tfrmmovimento_pre::cmb_entrega_regiaoChange()
{
    TDataSet &cab = *Principal();
    const QVariant regiao = Chave(cmb_entrega_regiao);
    // The key can change without the user editing, for instance as the list moves to another
    // order; the Editing() test keeps that from writing freight into a record that is merely being
    // viewed.
    if (!cab.Editing() || !regiao.isValid() || !dm_consulta_reports)
        return;
    cab.FieldByName(QStringLiteral("valorfrete"))
        .SetValue(dm_consulta_reports->q_entrega_regiao->Lookup(QStringLiteral("identrega_regiao"), {regiao}, QStringLiteral("taxa")));
    // Runs after the freight is set, so the recalculation and the totals line both see the new
    // value.
    TOTALIZAR();
}

// Registers the window under its class name, so Tdm_controle can create it on request. It must run
// before anything asks for the window by that name; nothing is built until then.
void REGISTRARJANELAPREVENDA()
{
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmmovimento_pre"), [](const Tdm_controle::TAbertura &a) -> QWidget * {
        auto *f = new Tfrmmovimento_pre;
        f->Tag = a.janela->codigo;
        f->PMODOBUSCA = a.modobusca;
        if (a.modobusca) {
            // the picker lists every order of today, of any status and attendant
            f->cmbped_status->setCurrentIndex(0);
            // The constructor has already searched with the user's own attendant, so picker mode
            // resets the filters and searches a second time. The mode handler is called directly
            // since the index is normally 0 already, and the dates keep the constructor's value,
            // today.
            f->cmbbuscapedido->setCurrentIndex(0);
            f->cmbbuscapedidoChange();
            f->cmb_atendente_pesq->SetKeyValue(QVariant());
            f->btfiltro2->click();
        }
        return f;
    });
}
