/*
 * Builds one product dialog that serves as item picker, stock position list, stock adjustment
 * window and movement history, depending on which preparation method runs after construction. Its
 * pages sit in a tab widget with a hidden tab bar, so code alone decides which one shows. Searches
 * run on queries held by the shared dm_consulta_reports module, not on private copies, so results,
 * marks and the current row outlive the dialog and are seen by other users of that module. The
 * constructor builds the widgets first and fills the lookup lists afterwards; the preparation
 * methods rely on both being done. Data source signals bring control back to AtualizarAcoes, which
 * keeps the buttons and the item count in step with the product query.
 */
#include "cadastros/frmdlg_produto.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dialogospdv.h"
#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "cadastros/frmcadastro.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/updatesql.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

using namespace cadastroui;

namespace {

// Creates a button with the given object name and appends it to the layout in one step, so the
// order of calls is the order on screen.
QPushButton *botaoEm(QWidget *pai, QLayout *l, const char *nome, const QString &texto)
{
    auto *b = botao(pai, nome, texto);
    l->addWidget(b);
    return b;
}

// Adds a labelled, still empty combo as a new row of the form layout. Callers fill it with fixed
// texts at once or leave it to the constructor, which loads it from a query.
QComboBox *combo(QWidget *pai, QFormLayout *f, const char *nome, const QString &rotulo)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    f->addRow(rotulo, c);
    return c;
}

// Colours of the balance column.
constexpr QRgb kVerde = 0x008000, kLaranja = 0xFF6315, kVermelho = 0xFF0000;

} // namespace

// The order matters: MontarBusca and MontarPaginas must run before the set-up block, because
// EncherCombo, cmbtipobuscaChange and AtualizarAcoes all use widgets created there. Without
// dm_consulta_reports the dialog still opens, but the combos fed by queries stay empty.
Tfrmdlg_produto::Tfrmdlg_produto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlg_produto"));
    setWindowTitle(QStringLiteral("Selecione os ítens"));
    resize(1000, 600);
    auto *raiz = new QVBoxLayout(this);
    pg_principal = new QTabWidget(this);
    pg_principal->setObjectName(QStringLiteral("pg_principal"));
    // With the tabs hidden the user cannot change page. Pages are addressed by index, fixed by the
    // order of the addTab calls: 0 search, 1 tax rules, 2 history, 3 packagings. Inserting a page
    // in between would break the setCurrentIndex calls and the page test in btSelecionarClick.
    pg_principal->tabBar()->hide();
    raiz->addWidget(pg_principal);
    MontarBusca();
    MontarPaginas();
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    btFechar = botaoEm(this, rodape, "btFechar", QStringLiteral("Fechar"));
    btSelecionar = botaoEm(this, rodape, "btSelecionar", QStringLiteral("Confirmar"));
    raiz->addLayout(rodape);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btSelecionar, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btSelecionarClick(); }));

    // set-up: the lookup lists, the default deposit, search by description
    if (dm_consulta_reports) {
        Tdm_consulta_reports *l = dm_consulta_reports;
        EncherCombo(cmb_grupo, l->q_est_grupo_produto, QStringLiteral("idest_grupo_produto"), QStringLiteral("descricao"), {}, QStringLiteral("<Todos>"));
        Reabrir(l->q_est_subgrupo_produto);
        EncherCombo(cmb_subgrupo, l->q_est_subgrupo_produto, QStringLiteral("idest_subgrupo_produto"), QStringLiteral("descricao"), {}, QStringLiteral("<Todos>"));
        EncherCombo(cmb_classificacao, l->q_classificacao_produto, QStringLiteral("idclassificacao_produto"), QStringLiteral("descricao"), {}, QStringLiteral("<Todos>"));
        EncherCombo(cmbcatalogo, l->q_pdv_catalogo, QStringLiteral("idpdv_catalogo"), QStringLiteral("descricao"), {}, QStringLiteral("<Todos>"));
        Reabrir(l->q_deposito);
        // Stays invalid until a deposit with padrao = 1 is found. The loop condition tests it, so
        // the first such row wins and later ones are not looked at.
        QVariant padrao;
        TQuery *d = l->q_deposito;
        const int ip = d->FieldByName(QStringLiteral("padrao")).Index();
        const int ik = d->FieldByName(QStringLiteral("iddeposito")).Index();
        for (int i = 0; i < d->RecordCount() && !padrao.isValid(); ++i)
            if (d->RowValue(i, ip).toInt() == 1)
                padrao = d->RowValue(i, ik);
        EncherCombo(cmbdeposito, d, QStringLiteral("iddeposito"), QStringLiteral("descricao"), padrao);
        Reabrir(l->q_UF);
    }
    cmb_opcaovenda->setCurrentIndex(0);
    cmbtipobusca->setCurrentIndex(1);
    // Applies the visibility rules for search by description, so the filter panels are hidden and
    // the text box is shown before the dialog first appears.
    cmbtipobuscaChange();
    AtualizarAcoes();
}

// Child widgets are deleted by the base class destructors, after this class's own part is already
// gone. A signal sent by a child at that point would run a lambda on a half-destroyed dialog, so
// the links are cut while the object is still whole. findChildren searches recursively, which
// covers the nested pages too.
Tfrmdlg_produto::~Tfrmdlg_produto()
{
    for (QObject *o : findChildren<QObject *>())
        QObject::disconnect(o, nullptr, this, nullptr);
    // This data source is reached through the shared module rather than through the dialog's
    // children, so the loop above does not cover it. It goes on signalling for other windows after
    // this one closes.
    if (dm_consulta_reports)
        QObject::disconnect(dm_consulta_reports->ds_pesq_produto_ativo, nullptr, this, nullptr);
}

// Builds page 0 from top to bottom: search bar, two filter panels, result grid, action buttons and
// count line. Signals are connected last, once the widgets their handlers touch exist.
void Tfrmdlg_produto::MontarBusca()
{
    tab0_buscaprodutos = new QWidget;
    tab0_buscaprodutos->setObjectName(QStringLiteral("tab0_buscaprodutos"));
    pg_principal->addTab(tab0_buscaprodutos, QStringLiteral("Produto"));
    auto *l = new QVBoxLayout(tab0_buscaprodutos);
    auto *barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Opção de Filtro:"), tab0_buscaprodutos));
    cmbtipobusca = new QComboBox(tab0_buscaprodutos);
    cmbtipobusca->setObjectName(QStringLiteral("cmbtipobusca"));
    // The position in this list is the search mode: btFiltrarClick sends the index as parameter
    // opcao, so "Por código de barras" sends 2. Index 0 means the filter panels instead of free
    // text, and modes from 2 up clear the text after a hit. Reordering the entries changes all of
    // that.
    cmbtipobusca->addItems({QStringLiteral("Mais filtros"), QStringLiteral("Por descrição"),
                            QStringLiteral("Por código de barras"), QStringLiteral("Por código do sistema"),
                            QStringLiteral("Por código referência"), QStringLiteral("Por Local no depósito")});
    barra->addWidget(cmbtipobusca);
    edtpesquisa = new QLineEdit(tab0_buscaprodutos);
    edtpesquisa->setObjectName(QStringLiteral("edtpesquisa"));
    barra->addWidget(edtpesquisa, 1);
    barra->addWidget(new QLabel(QStringLiteral("Depósito:"), tab0_buscaprodutos));
    cmbdeposito = new QComboBox(tab0_buscaprodutos);
    cmbdeposito->setObjectName(QStringLiteral("cmbdeposito"));
    barra->addWidget(cmbdeposito);
    btFiltrar = botaoEm(tab0_buscaprodutos, barra, "btFiltrar", QStringLiteral("Consultar"));
    l->addLayout(barra);

    pnlfiltro1 = new QFrame(tab0_buscaprodutos);
    pnlfiltro1->setObjectName(QStringLiteral("pnlfiltro1"));
    auto *f1 = new QFormLayout(pnlfiltro1);
    cmb_opcaoestoque = combo(pnlfiltro1, f1, "cmb_opcaoestoque", QStringLiteral("Saldo de Estoque:"));
    // The index is sent unchanged as parameter opcaoestoque, so these texts must stay in the order
    // the query expects. For instance, "Saldo <= Estoque Zero" sends 3 and "Saldo >   Estoque
    // Zero" sends 8.
    cmb_opcaoestoque->addItems({QStringLiteral("<Tudo>"), QStringLiteral("Saldo <= Estoque Mín."),
                                QStringLiteral("Saldo <   Estoque Mín."), QStringLiteral("Saldo <= Estoque Zero"),
                                QStringLiteral("Saldo <   Estoque Zero"), QStringLiteral("Saldo >= Estoque Mín."),
                                QStringLiteral("Saldo >   Estoque Mín."), QStringLiteral("Saldo >= Estoque Zero"),
                                QStringLiteral("Saldo >   Estoque Zero")});
    cmb_opcaovenda = combo(pnlfiltro1, f1, "cmb_opcaovenda", QStringLiteral("Venda ?"));
    // The index goes to the query as opcaovenda: 0 for everything, 1 for "Sim", 2 for "Não".
    cmb_opcaovenda->addItems({QStringLiteral("<Todos>"), QStringLiteral("Sim"), QStringLiteral("Não")});
    cmb_classificacao = combo(pnlfiltro1, f1, "cmb_classificacao", QStringLiteral("Classificação do Ítem:"));
    l->addWidget(pnlfiltro1);
    pnlfiltro2 = new QFrame(tab0_buscaprodutos);
    pnlfiltro2->setObjectName(QStringLiteral("pnlfiltro2"));
    auto *f2 = new QFormLayout(pnlfiltro2);
    cmb_grupo = combo(pnlfiltro2, f2, "cmb_grupo", QStringLiteral("Grupo:"));
    cmb_subgrupo = combo(pnlfiltro2, f2, "cmb_subgrupo", QStringLiteral("SubGrupo:"));
    cmbcatalogo = combo(pnlfiltro2, f2, "cmbcatalogo", QStringLiteral("Catálogo de Vendas:"));
    l->addWidget(pnlfiltro2);

    dbg_produto = new TDBGrid(tab0_buscaprodutos);
    dbg_produto->setObjectName(QStringLiteral("dbg_produto"));
    dbg_produto->SetDataSource(dm_consulta_reports ? dm_consulta_reports->ds_pesq_produto_ativo : nullptr);
    TDBGridColumn sel = Coluna(QStringLiteral("sel"), QStringLiteral("(x)"));
    sel.CheckBox = true;
    TDBGridColumn habestoque = Coluna(QStringLiteral("habestoque"), QString());
    habestoque.Visible = false;
    // The mark column sel must stay first, because PREPARARPOSICAO and PREPARARAJUSTE hide it by
    // column number 0. Putting another column in front would hide that one and leave the check
    // boxes visible.
    dbg_produto->SetColumns({
        sel, Coluna(QStringLiteral("idproduto"), QStringLiteral("Cód. Sistema")),
        Coluna(QStringLiteral("EAN"), QStringLiteral("Cód.Barras")),
        Coluna(QStringLiteral("descricao_curta"), QStringLiteral("Produto")),
        Coluna(QStringLiteral("sigla_unidade"), QStringLiteral("Unid.")),
        Coluna(QStringLiteral("local_deposito"), QStringLiteral("Localização")),
        Coluna(QStringLiteral("saldoestoque"), QStringLiteral("Saldo Estoque"), QStringLiteral("#,##0.000")),
        Coluna(QStringLiteral("estoqueminimo"), QStringLiteral("Estoque Mínimo"), QStringLiteral("#,##0.000")),
        Coluna(QStringLiteral("preco_custo"), QStringLiteral("Custo Unit."), QStringLiteral("#,##0.00")),
        Coluna(QStringLiteral("preco_venda"), QStringLiteral("Preço Venda"), QStringLiteral("#,##0.00")),
        Coluna(QStringLiteral("dcgrupo"), QStringLiteral("Grupo")), Coluna(QStringLiteral("dcsubgrupo"), QStringLiteral("SubGrupo")),
        Coluna(QStringLiteral("habvenda"), QStringLiteral("Venda")), Coluna(QStringLiteral("dccatalogo"), QStringLiteral("Catálogo")),
        Coluna(QStringLiteral("dcclassificacao"), QStringLiteral("Classificação")),
        Coluna(QStringLiteral("dcdeposito"), QStringLiteral("Depósito"))});
    // balance: green above the minimum, orange at or below it, red at or below zero
    dbg_produto->Model()->OnCellParams = [this](int row, int column, QColor &fonte, QColor &, QFont &) {
        TDBGridModel *m = dbg_produto->Model();
        const TField *f = m->ColumnField(column);
        if (!f || f->FieldName() != QLatin1String("saldoestoque"))
            return;
        const double saldo = m->Value(row, QStringLiteral("saldoestoque")).toDouble();
        const double minimo = m->Value(row, QStringLiteral("estoqueminimo")).toDouble();
        // Zero is tested before the minimum, so an item without stock is red even when its minimum
        // is zero. With a minimum of 5, a balance of 0 is red, 5 is orange and 5.001 is green.
        // QColor ignores the missing alpha byte of these constants and makes the colour solid.
        fonte = QColor(saldo <= 0 ? kVermelho : saldo <= minimo ? kLaranja : kVerde);
    };
    l->addWidget(dbg_produto, 1);

    auto *acoes = new QHBoxLayout;
    pnlmarcar = new QFrame(tab0_buscaprodutos);
    pnlmarcar->setObjectName(QStringLiteral("pnlmarcar"));
    auto *lm = new QHBoxLayout(pnlmarcar);
    auto *marcar = botaoEm(pnlmarcar, lm, "btMarcarTodos", QStringLiteral("Marcar Todos"));
    auto *desmarcar = botaoEm(pnlmarcar, lm, "btDesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    acoes->addWidget(pnlmarcar);
    pnlacaoitem = new QFrame(tab0_buscaprodutos);
    pnlacaoitem->setObjectName(QStringLiteral("pnlacaoitem"));
    auto *la = new QHBoxLayout(pnlacaoitem);
    btajustar = botaoEm(pnlacaoitem, la, "btajustar", QStringLiteral("Ajustar Saldo"));
    // Hidden by default, since the picker and the position list must not change stock; only
    // PREPARARAJUSTE shows it.
    btajustar->setVisible(false);
    bthistorico = botaoEm(pnlacaoitem, la, "bthistorico", QStringLiteral("Histórico do Prod."));
    btexpplanilha = botaoEm(pnlacaoitem, la, "btexpplanilha", QStringLiteral("Exportar"));
    btimpressao = botaoEm(pnlacaoitem, la, "btimpressao", QStringLiteral("Imprimir"));
    acoes->addWidget(pnlacaoitem);
    acoes->addStretch();
    l->addLayout(acoes);
    sbitem = new QStatusBar(tab0_buscaprodutos);
    sbitem->setObjectName(QStringLiteral("sbitem"));
    sbitem->addWidget(new QLabel(QStringLiteral(" Quantidade:"), sbitem));
    sbitem1 = new QLabel(QStringLiteral("0"), sbitem);
    sbitem->addWidget(sbitem1);
    l->addWidget(sbitem);

    // Shortens the connections below: each handler passes through TEventGuard::Wrap and has the
    // dialog as context object, so Qt drops the connection together with the dialog.
    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    ligar(btFiltrar, [this] { btFiltrarClick(); });
    ligar(btajustar, [this] { btajustarClick(); });
    ligar(bthistorico, [this] { bthistoricoClick(); });
    ligar(btexpplanilha, [this] { btexpplanilhaClick(); });
    ligar(btimpressao, [this] { btimpressaoClick(); });
    // Returns a click handler with the value to write already bound: 1 marks and 0 unmarks the
    // rows of the product query. The inner lambda copies valor, which is needed because it runs
    // long after this call has returned.
    auto marcarTodos = [](int valor) {
        return [valor] {
            if (dm_consulta_reports)
                dm_consulta_reports->MARCAR(dm_consulta_reports->q_pesq_produto_ativo, QStringLiteral("sel"), valor);
        };
    };
    ligar(marcar, marcarTodos(1));
    ligar(desmarcar, marcarTodos(0));
    connect(edtpesquisa, &QLineEdit::returnPressed, this, TEventGuard::Wrap([this] { btFiltrarClick(); }));
    connect(cmbtipobusca, &QComboBox::currentIndexChanged, this, TEventGuard::Wrap([this] { cmbtipobuscaChange(); }));
    // Keeps the subgroup list dependent on the chosen group. The query is closed before its
    // parameter changes and opened again to fetch the new rows; refilling the combo then also
    // drops a subgroup picked for the previous group.
    connect(cmb_grupo, &QComboBox::currentIndexChanged, this, TEventGuard::Wrap([this] {
        if (!dm_consulta_reports)
            return;
        TQuery *s = dm_consulta_reports->q_est_subgrupo_produto;
        s->Close();
        s->ParamByName(QStringLiteral("idest_grupo_produto")).SetValue(cmb_grupo->currentData());
        s->Open();
        EncherCombo(cmb_subgrupo, s, QStringLiteral("idest_subgrupo_produto"), QStringLiteral("descricao"), {}, QStringLiteral("<Todos>"));
    }));
    if (dm_consulta_reports) {
        TDataSource *ds = dm_consulta_reports->ds_pesq_produto_ativo;
        // Both signals are needed: activeChanged covers opening and closing the query, dataChanged
        // covers changes while it is open. They are connected at the end because AtualizarAcoes
        // uses the buttons and the count label created above.
        connect(ds, &TDataSource::dataChanged, this, [this](TField *) { AtualizarAcoes(); });
        connect(ds, &TDataSource::activeChanged, this, [this] { AtualizarAcoes(); });
    }
}

// Builds pages 1 to 3 in the order their indexes require. The tax and history grids show queries
// of the shared module, while the packaging page owns its query, update statements and data source
// as children of the dialog.
void Tfrmdlg_produto::MontarPaginas()
{
    // page 1: tax rules
    tab1_impostos = new QWidget;
    tab1_impostos->setObjectName(QStringLiteral("tab1_impostos"));
    pg_principal->addTab(tab1_impostos, QStringLiteral("Imposto"));
    auto *l1 = new QVBoxLayout(tab1_impostos);
    l1->addWidget(new QLabel(QStringLiteral("Selecione o Imposto abaixo"), tab1_impostos));
    grid_produto_imposto = new TDBGrid(tab1_impostos);
    grid_produto_imposto->setObjectName(QStringLiteral("grid_produto_imposto"));
    grid_produto_imposto->SetDataSource(dm_consulta_reports ? dm_consulta_reports->ds_imposto : nullptr);
    grid_produto_imposto->SetReadOnly(true);
    grid_produto_imposto->SetColumns({
        Coluna(QStringLiteral("dcoperacao"), QStringLiteral("Operação")), Coluna(QStringLiteral("uf"), QStringLiteral("UF")),
        Coluna(QStringLiteral("descricao"), QStringLiteral("Descrição")), Coluna(QStringLiteral("idcfop"), QStringLiteral("CFOP")),
        Coluna(QStringLiteral("ICMS_CST"), QStringLiteral("CST ICMS")), Coluna(QStringLiteral("PIS_CST"), QStringLiteral("CST PIS")),
        Coluna(QStringLiteral("COFINS_CST"), QStringLiteral("CST COFINS")), Coluna(QStringLiteral("IPI_CST"), QStringLiteral("CST IPI")),
        Coluna(QStringLiteral("ICMS_pICMS"), QStringLiteral("% ICMS")), Coluna(QStringLiteral("PIS_pPIS"), QStringLiteral("% PIS")),
        Coluna(QStringLiteral("COFINS_pCOFINS"), QStringLiteral("% COFINS")), Coluna(QStringLiteral("IPI_pIPI"), QStringLiteral("% IPI"))});
    l1->addWidget(grid_produto_imposto);
    // A double click confirms like the button does. The empty test has to be here, because
    // btSelecionarClick checks for rows only on page 0 and would accept an empty tax list.
    connect(grid_produto_imposto, &QAbstractItemView::doubleClicked, this, TEventGuard::Wrap([this] {
        if (dm_consulta_reports && !dm_consulta_reports->q_imposto->IsEmpty())
            btSelecionarClick();
    }));

    // page 2: stock history
    tab2_hist_produtos = new QWidget;
    tab2_hist_produtos->setObjectName(QStringLiteral("tab2_hist_produtos"));
    pg_principal->addTab(tab2_hist_produtos, QStringLiteral("Histórico Produto"));
    auto *l2 = new QVBoxLayout(tab2_hist_produtos);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período de movimentação:"), tab2_hist_produtos));
    edtdtini = new QDateEdit(tab2_hist_produtos);
    edtdtini->setObjectName(QStringLiteral("edtdtini"));
    edtdtini->setCalendarPopup(true);
    edtdtfim = new QDateEdit(tab2_hist_produtos);
    edtdtfim->setObjectName(QStringLiteral("edtdtfim"));
    edtdtfim->setCalendarPopup(true);
    periodo->addWidget(edtdtini);
    periodo->addWidget(edtdtfim);
    btPesquisar1 = botaoEm(tab2_hist_produtos, periodo, "btPesquisar1", QStringLiteral("Buscar"));
    lbdeposito = new QLabel(tab2_hist_produtos);
    lbdeposito->setObjectName(QStringLiteral("lbdeposito"));
    periodo->addWidget(lbdeposito, 1);
    auto *exp = botaoEm(tab2_hist_produtos, periodo, "btexpplanilha1_hist", QStringLiteral("Exportar"));
    l2->addLayout(periodo);
    dbghistorico = new TDBGrid(tab2_hist_produtos);
    dbghistorico->setObjectName(QStringLiteral("dbghistorico"));
    dbghistorico->SetDataSource(dm_consulta_reports ? dm_consulta_reports->ds_movimento_produto_hist : nullptr);
    dbghistorico->SetReadOnly(true);
    dbghistorico->SetColumns({
        Coluna(QStringLiteral("dtcadastro"), QStringLiteral("Data Hora")),
        Coluna(QStringLiteral("saldoanterior"), QStringLiteral("Saldo Anterior"), QStringLiteral("#,##0.000")),
        Coluna(QStringLiteral("quantidade"), QStringLiteral("Qtd. Movimento"), QStringLiteral("#,##0.000")),
        Coluna(QStringLiteral("saldoatual"), QStringLiteral("Saldo Final"), QStringLiteral("#,##0.000")),
        Coluna(QStringLiteral("historico"), QStringLiteral("Histórico")),
        Coluna(QStringLiteral("nrodocumento"), QStringLiteral("Nº Doc.")),
        Coluna(QStringLiteral("preco_venda"), QStringLiteral("Preço Venda"), QStringLiteral("#,##0.00")),
        Coluna(QStringLiteral("usuariocad"), QStringLiteral("Operador"))});
    l2->addWidget(dbghistorico);
    connect(btPesquisar1, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btPesquisar1Click(); }));
    // EXPORTRXGRID is a replaceable hook, so it is tested before the call; with none installed the
    // button does nothing.
    connect(exp, &QPushButton::clicked, this, TEventGuard::Wrap([this] {
        if (TFrmCadastro::EXPORTRXGRID)
            TFrmCadastro::EXPORTRXGRID(dbghistorico, QStringLiteral("xls"), 1);
    }));

    // page 3: packagings of one product
    tab3_unidadesprod = new QWidget;
    tab3_unidadesprod->setObjectName(QStringLiteral("tab3_unidadesprod"));
    pg_principal->addTab(tab3_unidadesprod, QStringLiteral("Embalagens"));
    auto *l3 = new QVBoxLayout(tab3_unidadesprod);
    l3->addWidget(new QLabel(QStringLiteral("Unidades equivalentes"), tab3_unidadesprod));
    q_produto_unid_conversao = new TQuery(this);
    q_produto_unid_conversao->setObjectName(QStringLiteral("q_produto_unid_conversao"));
    // The display text is built in the database. FORMAT with 'de_DE' gives three decimals, a
    // decimal comma and points between thousands, so a factor of 1234.5 reads 1.234,500. The raw
    // factor is selected as well, because the update statements need it.
    q_produto_unid_conversao->SetSQL(QStringLiteral(
        "select c.idproduto, c.qtd_unidade_controle, c.idest_unidade_equivalente,\n"
        "       concat(u.sigla_unidade, '    =    ', format(c.qtd_unidade_controle, 3, 'de_DE'), '  Unid. Controle') as expunidade\n"
        "from produto_unid_conversao c\n"
        "join est_unidade u on u.idest_unidade = c.idest_unidade_equivalente\n"
        "where c.idproduto = :idproduto"));
    auto *upd = new TUpdateSQL(this);
    upd->setObjectName(QStringLiteral("upd_produto_unid_conversao"));
    upd->SetInsertSQL(QStringLiteral("INSERT INTO produto_unid_conversao (idproduto, qtd_unidade_controle, "
                                     "idest_unidade_equivalente) VALUES (:idproduto, :qtd_unidade_controle, "
                                     ":idest_unidade_equivalente)"));
    // The row is located by the old values of all three columns, so an edit of any of them still
    // finds the stored row. The factor is compared with <=>, which treats two NULLs as equal; with
    // a plain = a row without a factor would never match.
    upd->SetModifySQL(QStringLiteral("UPDATE produto_unid_conversao SET idproduto = :idproduto, qtd_unidade_controle = "
                                     ":qtd_unidade_controle, idest_unidade_equivalente = :idest_unidade_equivalente "
                                     "WHERE idproduto = :OLD_idproduto AND qtd_unidade_controle <=> :OLD_qtd_unidade_controle "
                                     "AND idest_unidade_equivalente = :OLD_idest_unidade_equivalente"));
    upd->SetDeleteSQL(QStringLiteral("DELETE FROM produto_unid_conversao WHERE idproduto = :OLD_idproduto "
                                     "AND qtd_unidade_controle <=> :OLD_qtd_unidade_controle "
                                     "AND idest_unidade_equivalente = :OLD_idest_unidade_equivalente"));
    q_produto_unid_conversao->SetUpdateObject(upd);
    // With cached updates, the rows added and removed by the buttons of this page are held in
    // memory until the updates are applied, and only then do the statements above run.
    q_produto_unid_conversao->SetCachedUpdates(true);
    // expunidade is a computed column and not part of the INSERT. It is unlocked on each new row
    // so that btAdd4Click can write the text the grid shows.
    q_produto_unid_conversao->AfterInsert = [](TDataSet &ds) { ds.FieldByName(QStringLiteral("expunidade")).SetReadOnly(false); };
    m_ds_unidades = new TDataSource(this);
    m_ds_unidades->SetDataSet(q_produto_unid_conversao);
    grid_unidades = new TDBGrid(tab3_unidadesprod);
    grid_unidades->setObjectName(QStringLiteral("grid_unidades"));
    grid_unidades->SetDataSource(m_ds_unidades);
    grid_unidades->SetReadOnly(true);
    grid_unidades->SetColumns({Coluna(QStringLiteral("expunidade"), QStringLiteral("Unidades equivalentes"))});
    l3->addWidget(grid_unidades);
    auto *b3 = new QHBoxLayout;
    auto *add = botaoEm(tab3_unidadesprod, b3, "btAdd4", QStringLiteral("Adicionar"));
    auto *del = botaoEm(tab3_unidadesprod, b3, "btDel4", QStringLiteral("Remover"));
    b3->addStretch();
    l3->addLayout(b3);
    connect(add, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btAdd4Click(); }));
    connect(del, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btDel4Click(); }));
}

// Returns an invalid value when no deposit is selected. Callers test isValid() before using it:
// the search then leaves the deposit parameter cleared, while history and adjustment refuse to go
// on.
QVariant Tfrmdlg_produto::Deposito() const
{
    return cmbdeposito->currentIndex() < 0 ? QVariant() : cmbdeposito->currentData();
}

// Enables the row actions only while the product query is open and has rows. bthistoricoClick and
// btajustarClick depend on this, as they read the current row without checking for one themselves.
void Tfrmdlg_produto::AtualizarAcoes()
{
    const bool temLinhas = dm_consulta_reports && dm_consulta_reports->q_pesq_produto_ativo->Active()
        && !dm_consulta_reports->q_pesq_produto_ativo->IsEmpty();
    for (QPushButton *b : {btimpressao, btexpplanilha, btajustar, bthistorico})
        b->setEnabled(temLinhas);
    TOTITENS();
}

// Shows the number of rows in the product query, not the number of marked ones; a closed query or
// an absent module shows 0.
void Tfrmdlg_produto::TOTITENS()
{
    TQuery *q = dm_consulta_reports ? dm_consulta_reports->q_pesq_produto_ativo : nullptr;
    sbitem1->setText(q && q->Active() ? QString::number(q->RecordCount()) : QStringLiteral("0"));
}

// Switches between the filter panels (index 0) and the free text box (all other modes).
void Tfrmdlg_produto::cmbtipobuscaChange()
{
    const bool filtros = cmbtipobusca->currentIndex() == 0;
    edtpesquisa->setVisible(!filtros);
    pnlfiltro1->setVisible(filtros);
    pnlfiltro2->setVisible(filtros);
    // The sale and stock options are sent in every mode, so they are reset here; otherwise a
    // choice in a hidden panel would go on narrowing a text search. Group, subgroup,
    // classification and catalogue can keep their choice, since btFiltrarClick reads them only in
    // mode 0.
    if (!filtros) {
        cmb_opcaovenda->setCurrentIndex(0);
        cmb_opcaoestoque->setCurrentIndex(0);
        edtpesquisa->clear();
    }
}

// Runs the search with the state of the bar and the panels. The query is closed, its parameters
// are cleared and then set anew, and only then is it opened, sorted and moved to the first row.
void Tfrmdlg_produto::btFiltrarClick()
{
    if (!dm_consulta_reports)
        return;
    TQuery *q = dm_consulta_reports->q_pesq_produto_ativo;
    q->Close();
    // Only the filters in use are set below, so without this reset a group or text from the
    // previous search would still apply.
    LIMPARPARAMETROSQUERY(q);
    if (Deposito().isValid())
        q->ParamByName(QStringLiteral("iddeposito")).SetValue(Deposito());
    const int modo = cmbtipobusca->currentIndex();
    q->ParamByName(QStringLiteral("opcao")).SetAsInteger(modo);
    q->ParamByName(QStringLiteral("opcaoestoque")).SetAsInteger(cmb_opcaoestoque->currentIndex());
    q->ParamByName(QStringLiteral("opcaovenda")).SetAsInteger(cmb_opcaovenda->currentIndex());
    if (modo == 0) {
        auto escolhido = [](QComboBox *c, const char *param, TQuery *qq) {
            if (c->currentIndex() > 0)
                qq->ParamByName(QLatin1String(param)).SetValue(c->currentData());
        };
        escolhido(cmb_classificacao, "idclassificacao_produto", q);
        escolhido(cmb_grupo, "idest_grupo_produto", q);
        escolhido(cmb_subgrupo, "idest_subgrupo_produto", q);
        escolhido(cmbcatalogo, "idpdv_catalogo", q);
    } else {
        q->ParamByName(QStringLiteral("pesquisa")).SetAsString(edtpesquisa->text());
    }
    q->Open();
    // The sort order is set only when it differs, which avoids sorting again when the query
    // already has it.
    if (q->IndexFieldNames() != QLatin1String("descricao_curta Asc"))
        q->SetIndexFieldNames(QStringLiteral("descricao_curta Asc"));
    TOTITENS();
    AtualizarAcoes();
    // A search by description keeps its text so it can be refined. When nothing was found the text
    // stays in every mode, so the user can see and correct it.
    if (!q->IsEmpty() && modo >= 2)
        edtpesquisa->clear(); // ready for the next scan
    q->First();
}

// Needs a chosen deposit and a current product row. The row is guaranteed by the button, which
// AtualizarAcoes disables while the list is empty; the deposit is checked here because the combo
// may have no selection.
void Tfrmdlg_produto::bthistoricoClick()
{
    if (!Deposito().isValid()) {
        ShowMessage(QStringLiteral("Necessário selecionar o depósito !"));
        cmbdeposito->setFocus();
        return;
    }
    dm_controle->ABRIRHISTPRODUTO(Deposito().toInt(),
                                  dm_consulta_reports->q_pesq_produto_ativo->FieldByName(QStringLiteral("idproduto")).AsInteger());
}

// Asks for the adjustment of the current product, books it through dm_cadastro and reloads the
// list so that the new balance shows. Cancelling the inner dialog leaves stock and list untouched.
void Tfrmdlg_produto::btajustarClick()
{
    if (!Deposito().isValid()) {
        ShowMessage(QStringLiteral("Necessário selecionar o depósito !"));
        cmbdeposito->setFocus();
        return;
    }
    TQuery *lista = dm_consulta_reports->q_pesq_produto_ativo;
    // Kept in a local variable because the reload below can move the cursor, and the product is
    // needed again to find its row.
    const int idproduto = lista->FieldByName(QStringLiteral("idproduto")).AsInteger();
    TDialogosPdv::TAjusteEstoque a;
    a.idproduto = idproduto;
    a.localizacao = lista->FieldByName(QStringLiteral("local_deposito")).AsString();
    a.historico = QStringLiteral("AJUSTE DE SALDO");
    if (!TDialogosPdv::AjusteEstoque(this, a))
        return;
    // The direction travels as a sign in the quantity text: a withdrawal of "5" is passed as "-5",
    // an entry as "5".
    dm_cadastro->ajustarEstoque(idproduto, Deposito(), a.retirar ? QLatin1Char('-') + a.quantidade : a.quantidade,
                                a.localizacao, a.historico);
    // The reload would otherwise lose the user's place. The bookmark is tried first; if it no
    // longer points to a row after the refresh, the product is looked up by its id.
    const TBookmark marca = lista->GetBookmark();
    lista->Refresh();
    if (lista->BookmarkValid(marca))
        lista->GotoBookmark(marca);
    else
        lista->Locate(QStringLiteral("idproduto"), idproduto);
    ShowMessage(QStringLiteral("Operação Realizada com Sucesso !"));
}

// Closes with mrOk, refusing only when page 0 has no open, filled result. Nothing but the result
// code is returned: the marks and the current row stay in the shared query for the caller to read.
void Tfrmdlg_produto::btSelecionarClick()
{
    if (pg_principal->currentIndex() == 0
        && (!dm_consulta_reports || !dm_consulta_reports->q_pesq_produto_ativo->Active()
            || dm_consulta_reports->q_pesq_produto_ativo->IsEmpty())) {
        ShowMessage(QStringLiteral("Pesquise um ítem e selecione!"));
        return;
    }
    done(mrOk);
}

// Changes only the two dates. Deposit and product must already be set in the query by
// PREPARARHISTORICO, and they stay in force for each new period the user searches.
void Tfrmdlg_produto::btPesquisar1Click()
{
    TQuery *q = dm_consulta_reports->q_movimento_produto_hist;
    q->Close();
    q->ParamByName(QStringLiteral("dtini")).SetAsDate(edtdtini->date());
    q->ParamByName(QStringLiteral("dtfim")).SetAsDate(edtdtfim->date());
    q->Open();
}

void Tfrmdlg_produto::btimpressaoClick()
{
    // Puts the shared query in description order before the report runs, whatever order was active
    // until then.
    dm_consulta_reports->q_pesq_produto_ativo->SetIndexFieldNames(QStringLiteral("descricao_curta Asc"));
    dm_consulta_reports->LISTAPRODUTOSATIVOESTOQUE();
}

void Tfrmdlg_produto::btexpplanilhaClick()
{
    dm_consulta_reports->q_pesq_produto_ativo->SetIndexFieldNames(QStringLiteral("descricao_curta Asc"));
    if (TFrmCadastro::EXPORTRXGRID)
        TFrmCadastro::EXPORTRXGRID(dbg_produto, QStringLiteral("xls"), 1);
}

// Adds an equivalent unit to the product whose id is stored in the Tag of the packaging query, so
// Tag must be set before this page is used. The new row goes into that query only after the dialog
// is confirmed and the unit proves not to be listed yet.
void Tfrmdlg_produto::btAdd4Click()
{
    const int idproduto = int(q_produto_unid_conversao->Tag());
    TQuery *unidades = dm_consulta_reports->q_est_unidade1;
    unidades->Close();
    // Looks up the product's own unit and uses it as the parameter of the unit query, which is
    // reopened before the conversion dialog is shown.
    unidades->ParamByName(QStringLiteral("idest_unidade")).SetValue(
        dm_global->GETCAMPOTABELA(QStringLiteral("idest_unidade"), QStringLiteral("produto"),
                                  QStringLiteral("idproduto = :id"), {{QStringLiteral("id"), idproduto}}));
    unidades->Open();
    TDialogosPdv::TConversao c;
    if (!TDialogosPdv::Conversao(this, c))
        return;
    // Checked before Append, so a duplicate leaves no half-filled row in the query.
    if (Contem(q_produto_unid_conversao, QStringLiteral("idest_unidade_equivalente"), c.idest_unidade)) {
        ShowMessage(QStringLiteral("Esta conversão já foi adicionada !"));
        return;
    }
    q_produto_unid_conversao->Append();
    q_produto_unid_conversao->FieldByName(QStringLiteral("idproduto")).SetAsInteger(idproduto);
    q_produto_unid_conversao->FieldByName(QStringLiteral("qtd_unidade_controle")).SetAsString(c.quantidade);
    q_produto_unid_conversao->FieldByName(QStringLiteral("idest_unidade_equivalente")).SetValue(c.idest_unidade);
    // Gives the new row a text to show, since the database has not computed one for it. A quantity
    // of "12" for a unit with sigla "CX" gives "CX   =   12 Unidade Controle".
    q_produto_unid_conversao->FieldByName(QStringLiteral("expunidade"))
        .SetAsString(c.sigla + QStringLiteral("   =   ") + c.quantidade + QStringLiteral(" Unidade Controle"));
    q_produto_unid_conversao->Post();
}

// The conditions are tested from left to right, so the question appears only when there is a row
// to remove.
void Tfrmdlg_produto::btDel4Click()
{
    if (q_produto_unid_conversao->Active() && !q_produto_unid_conversao->IsEmpty()
        && MessageYesNo(QStringLiteral("Remover Registro ?")) == mrYes)
        q_produto_unid_conversao->Delete();
}

// Turns the dialog into a read-only stock list: no marks and no confirm button. The constructor
// left the search mode at 1, so setting it to 0 fires the change signal, which brings up the
// filter panels. The search then runs at once for the preselected deposit.
void Tfrmdlg_produto::PREPARARPOSICAO()
{
    setWindowTitle(QStringLiteral("Posição de Estoque"));
    pg_principal->setCurrentIndex(0);
    cmbtipobusca->setCurrentIndex(0);
    dbg_produto->setColumnHidden(0, true);
    pnlmarcar->setVisible(false);
    btSelecionar->setVisible(false);
    btFiltrarClick();
}

// Turns the dialog into the adjustment window, which starts empty and waits for a search.
void Tfrmdlg_produto::PREPARARAJUSTE()
{
    setWindowTitle(QStringLiteral("Ajuste de Estoque"));
    pg_principal->setCurrentIndex(0);
    // The query is shared and may still hold the result of another window; closing it keeps those
    // rows from being adjusted by mistake. The final AtualizarAcoes then leaves the action buttons
    // disabled until a search finds something.
    if (dm_consulta_reports)
        dm_consulta_reports->q_pesq_produto_ativo->Close();
    cmbtipobusca->setCurrentIndex(1);
    dbg_produto->setColumnHidden(0, true);
    pnlmarcar->setVisible(false);
    btSelecionar->setVisible(false);
    btajustar->setVisible(true);
    bthistorico->setVisible(true);
    AtualizarAcoes();
}

// Opens page 2 for one product in one deposit. Both ids are stored in the history query here,
// once, and btPesquisar1Click later adds only the period.
void Tfrmdlg_produto::PREPARARHISTORICO(int iddeposito, int idproduto)
{
    TQuery *q = dm_consulta_reports->q_movimento_produto_hist;
    q->Close();
    q->ParamByName(QStringLiteral("iddeposito")).SetAsInteger(iddeposito);
    q->ParamByName(QStringLiteral("idproduto")).SetAsInteger(idproduto);
    pg_principal->setCurrentIndex(2);
    lbdeposito->setText(QStringLiteral("DEPÓSITO:  ")
                        + dm_global->GETCAMPOTABELA(QStringLiteral("descricao"), QStringLiteral("deposito"),
                                                    QStringLiteral("iddeposito = :id"), {{QStringLiteral("id"), iddeposito}}));
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    TQuery *ult = dm_consulta_reports->q_ult_data_movimento;
    ult->Close();
    ult->ParamByName(QStringLiteral("idproduto")).SetAsInteger(idproduto);
    ult->ParamByName(QStringLiteral("iddeposito")).SetAsInteger(iddeposito);
    ult->Open();
    // The period starts at the date given by the movement query and ends today. If that was five
    // days ago, six calendar days are covered. Without a row or with an empty date, inicio is
    // invalid and both ends become today.
    QDate inicio = ult->IsEmpty() ? QDate() : ult->Fields(0).AsDateTime().date();
    ult->Close();
    edtdtini->setDate(inicio.isValid() ? inicio : hoje);
    edtdtfim->setDate(hoje);
    // Must come last, because it reads the period back from the two date editors.
    btPesquisar1Click();
}

// Connects the dialog to dm_controle, which can then open it without including this class. It has
// to run before the first of these windows is requested.
void Tfrmdlg_produto::REGISTRAR()
{
    auto fabrica = [](bool ajuste) {
        // The session user's right is checked before the dialog is built, so a refused user
        // triggers no queries. A nullptr result tells the caller that no window was made.
        return [ajuste](const Tdm_controle::TAbertura &) -> QWidget * {
            // rights of the stock position and stock adjustment windows
            const char *direito = ajuste ? "ret_est_ajuacesso" : "ret_est_posacesso";
            const TQuery *u = dm_global ? dm_global->q_sessao_usuario : nullptr;
            // Access is denied unless it can be proven: no module, no open session row, no such
            // field or any value other than 1 all end in the message below.
            const TField *f0 = u && u->Active() && !u->IsEmpty() ? u->FindField(QLatin1String(direito)) : nullptr;
            if (!f0 || f0->AsInteger() != 1) {
                ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
                return nullptr;
            }
            // Created without a parent and handed to the caller, which has to place it and look
            // after its lifetime.
            auto *f = new Tfrmdlg_produto;
            f->setProperty("Tag", ajuste ? 36 : 35);
            if (ajuste)
                f->PREPARARAJUSTE();
            else
                f->PREPARARPOSICAO();
            return f;
        };
    };
    // codes 35 and 36 share the class: the factory tells them apart by the code it is given
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmdlg_produto"), [fabrica](const Tdm_controle::TAbertura &a) {
        // An opening without a janela counts as the stock position, so the adjustment window
        // appears only for an explicit code 36.
        return fabrica(a.janela && a.janela->codigo == 36)(a);
    });
    // Shows the history on its own modal dialog. It lives on the stack, so ShowModal must block
    // until it is closed; the dialog is destroyed when the lambda returns.
    Tdm_controle::HISTPRODUTO = [](int iddeposito, int idproduto) {
        Tfrmdlg_produto f(QApplication::activeWindow());
        f.PREPARARHISTORICO(iddeposito, idproduto);
        TModalRunner::ShowModal(&f);
    };
}
