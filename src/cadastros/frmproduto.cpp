// Product window: construction of the pages and their bindings.
#include "cadastros/frmproduto.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dm_produto.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dbimage.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbmemo.h"
#include "platform/dbradiogroup.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace cadastroui;

namespace {

// Finds a lookup list's data source by object name among the children of the shared lookup module.
// The result is null when that module does not exist or has no child of that name, so a misspelt
// name shows up at run time and not when compiling.
TDataSource *lista(const char *nome)
{
    return dm_consulta_reports ? dm_consulta_reports->findChild<TDataSource *>(QString::fromLatin1(nome)) : nullptr;
}

// The page is created without a parent and addTab gives it one. Pages appear in the order of these
// calls, so the sequence of Montar calls in the constructor is also the order of the tabs.
QWidget *novaAba(QTabWidget *pg, const char *nome, const QString &titulo)
{
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(nome));
    pg->addTab(w, titulo);
    return w;
}

// The source is owned by `dono`, here the window, and not by the grid that shows it. The object
// name is what findChild would look it up by.
TDataSource *fonte(QObject *dono, const char *nome, TDataSet *ds)
{
    auto *f = new TDataSource(dono);
    f->setObjectName(QString::fromLatin1(nome));
    f->SetDataSet(ds);
    return f;
}

// Read-only unless the caller passes false. A grid with `editavel` columns has to pass false, as
// the combination and supplier grids do; the packaging, tax and deposit grids keep the default and
// change rows through their buttons.
TDBGrid *grade(QWidget *pai, const char *nome, TDataSource *ds, const QVector<TDBGridColumn> &colunas, bool soLeitura = true)
{
    auto *g = new TDBGrid(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->SetDataSource(ds);
    g->SetReadOnly(soLeitura);
    g->SetColumns(colunas);
    return g;
}

// A column of a detail list typed into in place.
TDBGridColumn editavel(TDBGridColumn c)
{
    // Works on its own copy, taken by value, so it can wrap a Coluna(...) call directly inside a
    // column list.
    c.Editable = true;
    return c;
}

// Runs `f` on every change of the list's rows (its "data change").
void mudancas(TDataSource *ds, QObject *contexto, std::function<void()> f)
{
    // One wrapped callable is shared by the three connections; the lambda on the next line exists
    // just to drop the TField argument. A single user action can raise more than one of these
    // signals, so `f` must give the same result when run again. The connections end when
    // `contexto` is destroyed.
    const auto g = TEventGuard::Wrap(std::move(f));
    QObject::connect(ds, &TDataSource::dataChanged, contexto, [g](TField *) { g(); });
    QObject::connect(ds, &TDataSource::scrolled, contexto, g);
    QObject::connect(ds, &TDataSource::activeChanged, contexto, g);
}

// Add/remove buttons under a list.
QWidget *botoes(std::initializer_list<QPushButton *> bs)
{
    // The buttons arrive as children of the page; adding them to this layout makes `w` their
    // parent. `w` itself has no parent until the caller puts it into a layout, so the result must
    // not be dropped.
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : bs)
        l->addWidget(b);
    // The stretch takes the spare width, which keeps the buttons at their own size on the left.
    l->addStretch();
    return w;
}

} // namespace

// `dmProduto` must not be null: the base class receives its q_produto before the body runs. The
// body then builds the pages, connects the events and loads the lookup lists, in that order,
// because each stage uses what the one before created.
Tfrmproduto::Tfrmproduto(Tdm_produto *dmProduto, QWidget *parent)
    : TFrmCadastro(dmProduto->q_produto, parent), dm(dmProduto)
{
    // The window takes ownership of the data module here, so the queries behind the grids live as
    // long as the window and are deleted with it.
    dm->setParent(this);
    // The global follows the window created last. Code in this class goes through its own `dm`,
    // which stays right when a second product window replaces the global.
    dm_produto = dm;
    setObjectName(QStringLiteral("frmproduto"));
    setWindowTitle(QStringLiteral("Produto"));
    Tag = 21;
    btNovoExtra->setText(QStringLiteral("Copiar..."));
    btNovoExtra->setVisible(true);
    // Takes the first label found in the search panel that the base class built. With no label
    // there, the caption is left as it is.
    if (auto *rotulo = pnl_pesquisa->findChild<QLabel *>())
        rotulo->setText(QStringLiteral("Pesquisar Nome, Cód.Sistema, Cód.Barras: "));
    // The first argument is the field of q_produto and the second the heading. The third, given
    // for cost and sale price, is the display format: thousands separators and two decimals, so
    // 1234.5 shows with the decimals filled to two places.
    dbgrid_principal->SetColumns({
        Coluna(QStringLiteral("idproduto"), QStringLiteral("Cód. Sistema")),
        Coluna(QStringLiteral("codbarras"), QStringLiteral("Cód. de Barras")),
        Coluna(QStringLiteral("descricao"), QStringLiteral("Nome")),
        Coluna(QStringLiteral("descricao_curta"), QStringLiteral("Nome Reduzido")),
        Coluna(QStringLiteral("sigla_unidade"), QStringLiteral("Unid.")),
        Coluna(QStringLiteral("dccatalogo"), QStringLiteral("Catálogo de Vendas")),
        Coluna(QStringLiteral("dcgrupo"), QStringLiteral("Grupo")),
        Coluna(QStringLiteral("dcsubgrupo"), QStringLiteral("SubGrupo")),
        Coluna(QStringLiteral("habvenda"), QStringLiteral("Venda")),
        Coluna(QStringLiteral("preco_custo"), QStringLiteral("Custo Unit."), QStringLiteral("#,##0.00")),
        Coluna(QStringLiteral("preco_venda"), QStringLiteral("Preço Venda"), QStringLiteral("#,##0.00")),
        Coluna(QStringLiteral("dcmarca"), QStringLiteral("Marca")),
        Coluna(QStringLiteral("dcfabricante"), QStringLiteral("Fabricante")),
        Coluna(QStringLiteral("codbalanca"), QStringLiteral("Cód. Balança")),
        Coluna(QStringLiteral("validade_dias"), QStringLiteral("Dias Validade")),
        Coluna(QStringLiteral("dtcadastro"), QStringLiteral("Dt.Cadastro")),
        Coluna(QStringLiteral("ncm"), QStringLiteral("NCM")),
        Coluna(QStringLiteral("cest"), QStringLiteral("Cest")),
        Coluna(QStringLiteral("EAN"), QStringLiteral("Cód. EAN")),
        Coluna(QStringLiteral("NMEMPRESA"), QStringLiteral("Empresa")),
        Coluna(QStringLiteral("ativo"), QStringLiteral("Ativo")),
    });
    // The calls below fill the member pointers that Ligar and FormCreate dereference, such as
    // btAdd1 and pg_preco. A new page belongs among them, at the position its tab should have, and
    // before Ligar.
    MontarPrincipal();
    MontarComplemento();
    MontarCombinacoes();
    MontarPrecos();
    MontarImpostos();
    MontarEstoque();
    MontarFornecedor();
    tab8_observacao = novaAba(pg_detalhe, "tab8_observacao", QStringLiteral("Observação"));
    auto *obs = new QVBoxLayout(tab8_observacao);
    obs->addWidget(ligado<TDBMemo>(tab8_observacao, "edtobservacao", ds_principal, "observacao"));
    // Connecting comes after the last page is built. Since FormCreate follows, reopening the lists
    // there can already raise the signals connected here; the group handler ignores them unless
    // the product is in edit.
    Ligar();
    FormCreate();
}

Tfrmproduto::~Tfrmproduto()
{
    // The lookup lists stay with their module; the window's own lists close with it.
    if (dm_consulta_reports)
        dm_consulta_reports->q_pesq_produto_ativo->Close();
    // Qt deletes the children (and the data module with its lists) after this part is gone.
    for (QObject *o : findChildren<QObject *>())
        QObject::disconnect(o, nullptr, this, nullptr);
    // The application object is not a child of the window, so the loop above does not reach it.
    // Without this line the focusChanged lambda from MontarCombinacoes could still run during
    // teardown and use grid_combo_item.
    QObject::disconnect(qApp, nullptr, this, nullptr); // hiding the window moves the focus
    // Cleared just when it still points to this window's module. If window A opens and then window
    // B, the global belongs to B: closing A leaves it alone, and closing B sets it to null.
    if (dm_produto == dm)
        dm_produto = nullptr;
}

// Fills the main page, which already exists at this point, unlike the others that novaAba creates.
// Controls made with `ligado` are bound to the current product through ds_principal, so no code
// here copies values to or from them.
void Tfrmproduto::MontarPrincipal()
{
    auto *f = new QFormLayout(tab0_principal);
    chkAtivo = ligado<TDBCheckBox>(tab0_principal, "chkAtivo", ds_principal, "ativo");
    chkAtivo->setText(QStringLiteral("Ativo"));
    f->addRow(chkAtivo);
    edtIdproduto = ligado<TDBEdit>(tab0_principal, "edtIdproduto", ds_principal, "idproduto");
    edtIdproduto->setReadOnly(true);
    f->addRow(QStringLiteral("Código sistema:"), edtIdproduto);
    edtNome = ligado<TDBEdit>(tab0_principal, "edtNome", ds_principal, "descricao");
    edtNome->setMaxLength(255);
    f->addRow(QStringLiteral("Nome:"), edtNome);
    edtNomeCurto = ligado<TDBEdit>(tab0_principal, "edtNomeCurto", ds_principal, "descricao_curta");
    edtNomeCurto->setMaxLength(255);
    f->addRow(QStringLiteral("Nome reduzido:"), edtNomeCurto);
    // Two functions share this name: the long call builds the combo, and `::lista` with one
    // argument is the helper at the top of the file that finds the rows. The first idest_unidade
    // is the product's field, the second the key in the list; the last argument names two fields
    // to display.
    cmbunidade = lista(tab0_principal, "cmbunidade", ds_principal, "idest_unidade", ::lista("ds_est_unidade"),
                       "idest_unidade", "sigla_unidade;descricao");
    auto *btBusca2 = botao(tab0_principal, "btBusca2", QStringLiteral("..."));
    f->addRow(QStringLiteral("Unidade principal:"), comBotao(cmbunidade, btBusca2));
    dbi_imagem = ligado<TDBImage>(tab0_principal, "dbi_imagem", ds_principal, "imagem");
    dbi_imagem->setFixedSize(160, 160);
    auto *btCarregaImg = botao(tab0_principal, "btCarregaImg", QStringLiteral("Carregar Imagem"));
    auto *btRemoveImg = botao(tab0_principal, "btRemoveImg", QStringLiteral("Remover Imagem"));
    // The image stands where a form row has its label, with the two buttons beside it.
    f->addRow(dbi_imagem, botoes({btCarregaImg, btRemoveImg}));
    chkvenda = ligado<TDBCheckBox>(tab0_principal, "chkvenda", ds_principal, "habvenda");
    chkvenda->setText(QStringLiteral("Habilitar para Venda"));
    f->addRow(chkvenda);
    cmbcatalogo = lista(tab0_principal, "cmbcatalogo", ds_principal, "idpdv_catalogo", ::lista("ds_pdv_catalogo"),
                        "idpdv_catalogo", "descricao");
    auto *btBusca5 = botao(tab0_principal, "btBusca5", QStringLiteral("..."));
    f->addRow(QStringLiteral("Catálogo de vendas:"), comBotao(cmbcatalogo, btBusca5));
    cmbclassificacao = lista(tab0_principal, "cmbclassificacao", ds_principal, "idclassificacao_produto",
                             ::lista("ds_classificacao_produto"), "idclassificacao_produto", "descricao");
    f->addRow(QStringLiteral("Classificação:"), cmbclassificacao);
    edtCodBalanca = ligado<TDBEdit>(tab0_principal, "edtCodBalanca", ds_principal, "codbalanca");
    edtCodBalanca->setMaxLength(20);
    auto *btBusca6 = botao(tab0_principal, "btBusca6", QStringLiteral("?"));
    f->addRow(QStringLiteral("Código do produtro na balança:"), comBotao(edtCodBalanca, btBusca6));
    chkimppreparo = ligado<TDBCheckBox>(tab0_principal, "chkimppreparo", ds_principal, "imppreparo");
    chkimppreparo->setText(QStringLiteral("Imprimir no preparo"));
    f->addRow(chkimppreparo);
    edtCodBarras = ligado<TDBEdit>(tab0_principal, "edtCodBarras", ds_principal, "codbarras");
    edtCodBarras->setMaxLength(50);
    auto *btdeledit1 = botao(tab0_principal, "btdeledit1", QStringLiteral("X"));
    f->addRow(QStringLiteral("Código de barras:"), comBotao(edtCodBarras, btdeledit1));
    // The hint makes sense just for a new product; the state handler in Ligar shows it on insert
    // and hides it when an existing product is edited.
    lblinfocodbarras = new QLabel(QStringLiteral("Obs. Se vazio, o sistema irá preencher automaticamente."), tab0_principal);
    lblinfocodbarras->setObjectName(QStringLiteral("lblinfocodbarras"));
    f->addRow(lblinfocodbarras);

    // Local form of the connection helper that takes any callable, needed because these handlers
    // are lambdas. The one in Ligar takes member functions.
    auto ligar = [this](QPushButton *b, std::function<void()> fn) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(fn)));
    };
    // Builds the click handler of a "..." button: it opens another window in search mode and
    // brings the chosen key back. The returned lambda outlives this method, so it captures by
    // value; `campo` is copied as a bare pointer and must therefore be a string literal, as it is
    // in both calls below.
    auto buscar = [this](int codigo, const char *campo, TQuery *listaq) {
        return [this, codigo, campo, listaq] {
            QString chave;
            // A missing control module or a false result ends the click with neither the list nor
            // the product touched.
            if (!dm_controle || !dm_controle->ABRIRJANELA(codigo, true, chave))
                return;
            // The list is reloaded before the key is assigned, so a row just added in the other
            // window is already there for the combo to show.
            Reabrir(listaq);
            // Outside edit, or with no key returned, the click still refreshes the list but leaves
            // the product unchanged.
            if (Editando() && !chave.isEmpty())
                Principal()->FieldByName(QLatin1String(campo)).SetAsString(chave);
        };
    };
    // Read once while the page is built, and kept by the buttons' handlers for the life of the
    // window.
    TQuery *unidades = dm_consulta_reports ? dm_consulta_reports->q_est_unidade : nullptr;
    TQuery *catalogos = dm_consulta_reports ? dm_consulta_reports->q_pdv_catalogo : nullptr;
    ligar(btBusca2, buscar(18, "idest_unidade", unidades));
    ligar(btBusca5, buscar(15, "idpdv_catalogo", catalogos));
    // The pattern counts 1 + 6 + 5 + 1 = 13 digits, the length of an EAN-13. In a label starting 2
    // 000123, the six digits after the 2, 000123, are the product code to type here.
    ligar(btBusca6, [] {
        ShowMessage(QStringLiteral("Informar o código do produto da balança.\n\nExemplo da etiqueta com o código de "
                                   "barras:\n2 xxxxxx yyyyy d\nx=código do produto"));
    });
    ligar(btdeledit1, [this] {
        // Clearing sets the field to null in the row in edit. When the product is just being
        // viewed the button does nothing.
        if (Editando())
            Principal()->FieldByName(QStringLiteral("codbarras")).Clear();
    });
    ligar(btCarregaImg, [this] {
        if (dm_global && Principal())
            dm_global->CARREGAARQUIVOIMAGEM(Principal(), QStringLiteral("imagem"));
    });
    ligar(btRemoveImg, [this] {
        TDataSet *ds = Principal();
        // The question is asked only with the dataset open, and an answer other than Yes leaves
        // the picture as it was.
        if (!ds->Active() || MessageYesNo(QStringLiteral("Remover Imagem ?")) != mrYes)
            return;
        // Unlike the barcode button, this one enters edit by itself, since a field can be changed
        // only in an edit or insert state. The user's confirmation above comes first, so a refusal
        // does not leave the product in edit.
        if (!ds->Editing())
            ds->Edit();
        ds->FieldByName(QStringLiteral("imagem")).Clear();
    });
}

void Tfrmproduto::MontarComplemento()
{
    tab1_complemento = novaAba(pg_detalhe, "tab1_complemento", QStringLiteral("Dados adicionais"));
    auto *f = new QFormLayout(tab1_complemento);
    auto *carac = ligado<TDBEdit>(tab1_complemento, "edtcaracteristica", ds_principal, "caracteristica");
    carac->setMaxLength(255);
    f->addRow(QStringLiteral("Característica:"), carac);
    f->addRow(QStringLiteral("Dias de validade:"), ligado<TDBEdit>(tab1_complemento, "edtvalidade", ds_principal, "validade_dias"));
    // Adds a row with a combo and its search button, and returns the combo so that the caller can
    // keep it. Capturing everything by reference is fine here because the lambda is called only
    // inside this method; the click handler within it lives longer and captures by value.
    auto campoComBusca = [&](const char *nome, const char *campo, const char *fonteNome, const char *chave,
                             const QString &rotulo, const char *btNome, int codigo, TQuery *listaq) {
        auto *c = lista(tab1_complemento, nome, ds_principal, campo, ::lista(fonteNome), chave, "descricao");
        auto *b = botao(tab1_complemento, btNome, QStringLiteral("..."));
        f->addRow(rotulo, comBotao(c, b));
        // A copy of the field name, so that the click handler holds its own text and does not
        // depend on the pointer passed in.
        const QByteArray col(campo);
        // Same steps as `buscar` on the main page: open, reload the list, then write the key if
        // the product is in edit. A change of behaviour in one belongs in the other too.
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, codigo, col, listaq] {
            QString chave;
            if (!dm_controle || !dm_controle->ABRIRJANELA(codigo, true, chave))
                return;
            Reabrir(listaq);
            if (Editando() && !chave.isEmpty())
                Principal()->FieldByName(QString::fromLatin1(col)).SetAsString(chave);
        }));
        return c;
    };
    // When the lookup module is absent, the list pointers passed below become null instead of
    // being read through a null module.
    Tdm_consulta_reports *l = dm_consulta_reports;
    cmbfabricante = campoComBusca("cmbfabricante", "idfabricante_produto", "ds_fabricante_produto",
                                  "idfabricante_produto", QStringLiteral("Fabricante:"), "btBusca3", 20,
                                  l ? l->q_fabricante_produto : nullptr);
    cmbmarca = campoComBusca("cmbmarca", "idmarca_produto", "ds_marca_produto", "idmarca_produto",
                             QStringLiteral("Marca:"), "btBusca4", 19, l ? l->q_marca_produto : nullptr);
    // Built directly with `lista`, as the company has no search button beside it.
    cmbempresa = lista(tab1_complemento, "cmbempresa", ds_principal, "idempresa", ::lista("ds_empresa"), "idempresa",
                       "nomefantasia");
    f->addRow(QStringLiteral("Empresa / Estabelecimento:"), cmbempresa);
    cmbGrupo = campoComBusca("cmbGrupo", "idest_grupo_produto", "ds_est_grupo_produto", "idest_grupo_produto",
                             QStringLiteral("Grupo (Estoque):"), "btBusca", 12, l ? l->q_est_grupo_produto : nullptr);
    // The rows of this list depend on the group: while the product is in edit, a change in
    // cmbGrupo makes the handler in Ligar reopen the query for the new group.
    cmbSubgrupo = campoComBusca("cmbSubgrupo", "idest_subgrupo_produto", "ds_est_subgrupo_produto",
                                "idest_subgrupo_produto", QStringLiteral("SubGrupo (Estoque):"), "btBusca1", 13,
                                l ? l->q_est_subgrupo_produto : nullptr);
    auto *comissao = ligado<TDBCheckBox>(tab1_complemento, "chkitemcomissao", ds_principal, "itemcomissao");
    comissao->setText(QStringLiteral("Permitir comissão de venda ou taxa de serviço."));
    f->addRow(comissao);
    rgtipoproduto = new TDBRadioGroup(QStringLiteral("Tipo"), tab1_complemento);
    rgtipoproduto->setObjectName(QStringLiteral("rgtipoproduto"));
    rgtipoproduto->SetDataSource(ds_principal);
    rgtipoproduto->SetDataField(QStringLiteral("tipoproduto"));
    // Captions and stored values pair up by position: choosing "Taxa de serviço", the second
    // caption, stores "2" in tipoproduto. Reordering one list without the other would change the
    // meaning of saved products.
    rgtipoproduto->SetItems({QStringLiteral("Produto"), QStringLiteral("Taxa de serviço"), QStringLiteral("Outros serviços")},
                            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 3);
    f->addRow(rgtipoproduto);
}

// Builds a two-level list, with categories above and the items below. A change in the category
// rows runs ds_produto_combo_grupoDataChange, and a change in the item rows refreshes the counter
// label.
void Tfrmproduto::MontarCombinacoes()
{
    tab2_combinacao = novaAba(pg_detalhe, "tab2_combinacao", QStringLiteral("Combinações"));
    auto *l = new QVBoxLayout(tab2_combinacao);
    auto *dsg = fonte(this, "ds_produto_combo_grupo", dm->q_produto_combo_grupo);
    // The grid accepts typing, but just the maximum number of choices is marked editable; the
    // category name is for display.
    grid_combo_grupo = grade(tab2_combinacao, "grid_combo_grupo", dsg,
                             {Coluna(QStringLiteral("descricao"), QStringLiteral("Categoria")),
                              editavel(Coluna(QStringLiteral("qtd_escolha"), QStringLiteral("Máx. Escolha")))}, false);
    l->addWidget(grid_combo_grupo);
    btAdd1 = botao(tab2_combinacao, "btAdd1", QStringLiteral("Adicionar"));
    btDel1 = botao(tab2_combinacao, "btDel1", QStringLiteral("Remover"));
    l->addWidget(botoes({btAdd1, btDel1}));
    auto *dsi = fonte(this, "ds_produto_combo_grupo_item", dm->q_produto_combo_grupo_item);
    // The item's own sale price is shown for comparison and cannot be typed over; the price for
    // this combination goes into preco_opcional next to it.
    grid_combo_item = grade(tab2_combinacao, "grid_combo_item", dsi,
                            {Coluna(QStringLiteral("descricao_curta"), QStringLiteral("Ítem")),
                             editavel(Coluna(QStringLiteral("quantidade"), QStringLiteral("Quantidade"))),
                             editavel(Coluna(QStringLiteral("opcaopreco"), QStringLiteral("Opção Preço"))),
                             Coluna(QStringLiteral("preco_venda"), QStringLiteral("Preço Origem"), QStringLiteral("#,##0.00")),
                             editavel(Coluna(QStringLiteral("preco_opcional"), QStringLiteral("Preço Especificado"), QStringLiteral("#,##0.00"))),
                             editavel(Coluna(QStringLiteral("legenda_qtd"), QStringLiteral("Opcional - Legenda p/ Quantidade")))},
                            false);
    l->addWidget(grid_combo_item);
    // Pop-up of the items: "Editar" puts the current item in edit in the grid.
    pop_combo_item = new QMenu(grid_combo_item);
    pop_combo_item->setObjectName(QStringLiteral("pop_combo_item"));
    MenuItem1 = pop_combo_item->addAction(QStringLiteral("Editar"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    connect(MenuItem1, &QAction::triggered, this, TEventGuard::Wrap([this] { MenuItem1Click(); }));
    // Qt emits customContextMenuRequested only under this policy; without it the pop-up would not
    // open.
    grid_combo_item->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget the position comes in viewport coordinates, so it is mapped from the
    // viewport. Mapping from the grid itself would shift the menu by the height of the header.
    connect(grid_combo_item, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pop_combo_item->popup(grid_combo_item->viewport()->mapToGlobal(p)); });
    // Leaving the grid (for a control outside it, not for its own cell editor) posts the item.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        // True for the grid and for widgets inside it, false for null. Moving from the grid to its
        // cell editor is inside on both sides and does nothing; moving from the editor to btAdd5
        // goes from inside to outside and runs the exit. `agora` is null when the application
        // loses focus, so that counts as leaving too.
        auto naGrade = [this](QWidget *w) { return w && (w == grid_combo_item || grid_combo_item->isAncestorOf(w)); };
        if (naGrade(antes) && !naGrade(agora))
            TEventGuard::Run([this] { grid_combo_itemExit(); });
    });
    lbqtdcombo = new QLabel(QStringLiteral("Quantidade: 0"), tab2_combinacao);
    lbqtdcombo->setObjectName(QStringLiteral("lbqtdcombo"));
    btAdd5 = botao(tab2_combinacao, "btAdd5", QStringLiteral("Adicionar"));
    btDel5 = botao(tab2_combinacao, "btDel5", QStringLiteral("Remover"));
    btDel6 = botao(tab2_combinacao, "btDel6", QStringLiteral("Limpar"));
    l->addWidget(botoes({btAdd5, btDel5, btDel6}));
    l->addWidget(lbqtdcombo);
    auto *opcao = new TDBRadioGroup(QStringLiteral("Adicionar as combinações na venda"), tab2_combinacao);
    opcao->setObjectName(QStringLiteral("rgopcaocombo"));
    opcao->SetDataSource(ds_principal);
    opcao->SetDataField(QStringLiteral("opcaocombo"));
    // Stored by position: "Manual" saves "1" and "Automática" saves "2".
    opcao->SetItems({QStringLiteral("Manual"), QStringLiteral("Automática")}, {QStringLiteral("1"), QStringLiteral("2")}, 2);
    l->addWidget(opcao);
    // Connected at the end of the method, when both grids and the label exist, because the
    // handlers may run as soon as a list changes state.
    mudancas(dsg, this, [this] { ds_produto_combo_grupoDataChange(); });
    mudancas(dsi, this, [this] {
        TQuery *q = dm->q_produto_combo_grupo_item;
        // A closed list counts as 0 without asking it for its rows; an open one with three items
        // gives "Quantidade: 3".
        lbqtdcombo->setText(QStringLiteral("Quantidade: %1").arg(q->Active() ? q->RecordCount() : 0));
    });
}

// Builds the prices inside an inner tab control: unit price, the three discount limits, then
// packaging conversions. FormCreate and the state handler in Ligar both return pg_preco to its
// first page, so the page added first is the one the user meets.
void Tfrmproduto::MontarPrecos()
{
    tab3_precos = novaAba(pg_detalhe, "tab3_precos", QStringLiteral("Preços e Descontos"));
    auto *l = new QVBoxLayout(tab3_precos);
    pg_preco = new QTabWidget(tab3_precos);
    pg_preco->setObjectName(QStringLiteral("pg_preco"));
    l->addWidget(pg_preco);
    auto *pagina = novaAba(pg_preco, "tab_preco", QStringLiteral("Preço e desconto"));
    auto *pl = new QVBoxLayout(pagina);

    gb1_preco = new QGroupBox(QStringLiteral("Preço unitário:"), pagina);
    gb1_preco->setObjectName(QStringLiteral("gb1_preco"));
    auto *f1 = new QFormLayout(gb1_preco);
    edtCustoUnit = ligado<TDBCurrencyEdit>(gb1_preco, "edtCustoUnit", ds_principal, "preco_custo");
    f1->addRow(QStringLiteral("Preço de custo"), edtCustoUnit);
    // Has no data source, unlike the cost and sale price around it: the margin is not bound to a
    // field of the product. Being read-only, it takes no typing either.
    edtPercLucroVenda = new TCurrencyEdit(gb1_preco);
    edtPercLucroVenda->setObjectName(QStringLiteral("edtPercLucroVenda"));
    edtPercLucroVenda->setReadOnly(true);
    f1->addRow(QStringLiteral("% Lucro:"), edtPercLucroVenda);
    edtPrecoVenda = ligado<TDBCurrencyEdit>(gb1_preco, "edtPrecoVenda", ds_principal, "preco_venda");
    f1->addRow(QStringLiteral("Preço de venda:"), edtPrecoVenda);
    pl->addWidget(gb1_preco);

    // Adds a percentage field with a "..." button. The tag tells btpercvalorClick which discount
    // was asked for and also ends the button's name: tag 2 gives btpercvalor2. Tags must stay
    // distinct and agree with that method.
    auto percentual = [this](QWidget *pai, QFormLayout *f, const char *nome, const char *campo, int tag) {
        auto *e = ligado<TDBCurrencyEdit>(pai, nome, ds_principal, campo);
        auto *b = botao(pai, (QByteArray("btpercvalor") + QByteArray::number(tag)).constData(), QStringLiteral("..."));
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, tag] { btpercvalorClick(tag); }));
        f->addRow(QStringLiteral("% desconto:"), comBotao(e, b));
        return e;
    };
    gb3_preco = new QGroupBox(QStringLiteral("Desconto unit. automático:"), pagina);
    gb3_preco->setObjectName(QStringLiteral("gb3_preco"));
    percentual(gb3_preco, new QFormLayout(gb3_preco), "edtperc_desc_unit", "perc_desc_unit", 0);
    pl->addWidget(gb3_preco);
    auto *atacado = new QGroupBox(QStringLiteral("Desconto automático no atacado:"), pagina);
    auto *fa = new QFormLayout(atacado);
    percentual(atacado, fa, "edtperc_desc_atacado", "perc_desc_atacado", 2);
    fa->addRow(QStringLiteral("Qtde unit. mínima:"), ligado<TDBCurrencyEdit>(atacado, "edtqtd_min_atacado", ds_principal, "qtd_min_atacado"));
    pl->addWidget(atacado);
    auto *manual = new QGroupBox(QStringLiteral("Desconto unit. manual"), pagina);
    auto *fm = new QFormLayout(manual);
    // Written out by hand because its row label differs from the one `percentual` uses. Its button
    // takes tag 1, between 0 for the unit discount and 2 for wholesale.
    auto *maxd = ligado<TDBCurrencyEdit>(manual, "edtperc_max_desconto", ds_principal, "perc_max_desconto");
    auto *bmax = botao(manual, "btpercvalor1", QStringLiteral("..."));
    connect(bmax, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btpercvalorClick(1); }));
    fm->addRow(QStringLiteral("% Máximo permitido:"), comBotao(maxd, bmax));
    pl->addWidget(manual);

    gb2_preco = new QGroupBox(QStringLiteral("Conversões por embalagens"), pagina);
    gb2_preco->setObjectName(QStringLiteral("gb2_preco"));
    auto *le = new QVBoxLayout(gb2_preco);
    auto *dse = fonte(this, "ds_produto_unid_conversao", dm->q_produto_unid_conversao);
    // Left read-only: rows come and go through the two buttons below. The equivalent quantity
    // shows three decimals, against two for prices.
    grid_embalagem = grade(gb2_preco, "grid_embalagem", dse,
                           {Coluna(QStringLiteral("embalagem"), QStringLiteral("Embalagem")),
                            Coluna(QStringLiteral("qtd_unidade_controle"), QStringLiteral("Qtd. Equivalente"), QStringLiteral("#,##0.000"))});
    le->addWidget(grid_embalagem);
    btAdd4 = botao(gb2_preco, "btAdd4", QStringLiteral("Adicionar"));
    btDel4 = botao(gb2_preco, "btDel4", QStringLiteral("Remover"));
    le->addWidget(botoes({btAdd4, btDel4}));
    pl->addWidget(gb2_preco);
    lbl_permissaopreco = new QLabel(QStringLiteral("Você não possui permissão para editar preço"), pagina);
    lbl_permissaopreco->setObjectName(QStringLiteral("lbl_permissaopreco"));
    lbl_permissaopreco->setVisible(false);
    pl->addWidget(lbl_permissaopreco);
    pl->addStretch();

    // editingFinished comes after Enter or loss of focus, while textChanged also fires when code
    // sets the text, as when another product is loaded. CALCULARLUCROS therefore runs on each
    // keystroke too, and has to cope with an empty or half-typed price.
    for (TDBCurrencyEdit *e : {edtCustoUnit, edtPrecoVenda}) {
        connect(e, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { CALCULARLUCROS(); }));
        connect(e, &QLineEdit::textChanged, this, TEventGuard::Wrap([this] { CALCULARLUCROS(); }));
    }
}

void Tfrmproduto::MontarImpostos()
{
    tab4_impostos = novaAba(pg_detalhe, "tab4_impostos", QStringLiteral("Tributações"));
    auto *l = new QVBoxLayout(tab4_impostos);
    auto *f = new QFormLayout;
    edtNcm = ligado<TDBEdit>(tab4_impostos, "edtNcm", ds_principal, "ncm");
    // NCM codes have 8 digits and the limit leaves no room for dots: 22030000 fits, but 2203.00.00
    // pasted in is cut to its first 8 characters. The 7 for CEST below follows the same idea.
    edtNcm->setMaxLength(8);
    f->addRow(QStringLiteral("NCM:"), edtNcm);
    edtCest = ligado<TDBEdit>(tab4_impostos, "edtCest", ds_principal, "cest");
    edtCest->setMaxLength(7);
    f->addRow(QStringLiteral("CEST:"), edtCest);
    edtEAN = ligado<TDBEdit>(tab4_impostos, "edtEAN", ds_principal, "EAN");
    // Fourteen characters are enough for the longest trade item number, GTIN-14, and for the
    // shorter EAN-13 and EAN-8.
    edtEAN->setMaxLength(14);
    auto *btdeledit = botao(tab4_impostos, "btdeledit", QStringLiteral("X"));
    // Empties the field to null, and just while the product is in edit, like the barcode button on
    // the main page.
    connect(btdeledit, &QPushButton::clicked, this, TEventGuard::Wrap([this] {
        if (Editando())
            Principal()->FieldByName(QStringLiteral("EAN")).Clear();
    }));
    f->addRow(QStringLiteral("EAN tributável (opcional)"), comBotao(edtEAN, btdeledit));
    l->addLayout(f);
    auto *dsi = fonte(this, "ds_produto_imposto", dm->q_produto_imposto);
    // Read-only, so tax codes and rates are not typed in the cells. The list is the product's own,
    // with state and operation as the leading columns and the four rates shown with two decimals.
    grid_imposto = grade(tab4_impostos, "grid_imposto", dsi,
                         {Coluna(QStringLiteral("uf"), QStringLiteral("UF")),
                          Coluna(QStringLiteral("dcoperacao"), QStringLiteral("Operação")),
                          Coluna(QStringLiteral("descricao"), QStringLiteral("Descrição")),
                          Coluna(QStringLiteral("idcfop"), QStringLiteral("CFOP")),
                          Coluna(QStringLiteral("ICMS_CST"), QStringLiteral("CST ICMS")),
                          Coluna(QStringLiteral("PIS_CST"), QStringLiteral("CST PIS")),
                          Coluna(QStringLiteral("COFINS_CST"), QStringLiteral("CST COFINS")),
                          Coluna(QStringLiteral("IPI_CST"), QStringLiteral("CST IPI")),
                          Coluna(QStringLiteral("ICMS_pICMS"), QStringLiteral("% ICMS"), QStringLiteral("#,##0.00")),
                          Coluna(QStringLiteral("PIS_pPIS"), QStringLiteral("% PIS"), QStringLiteral("#,##0.00")),
                          Coluna(QStringLiteral("COFINS_pCOFINS"), QStringLiteral("% COFINS"), QStringLiteral("#,##0.00")),
                          Coluna(QStringLiteral("IPI_pIPI"), QStringLiteral("% IPI"), QStringLiteral("#,##0.00"))});
    l->addWidget(grid_imposto);
    btAdd3 = botao(tab4_impostos, "btAdd3", QStringLiteral("Adicionar"));
    btDel3 = botao(tab4_impostos, "btDel3", QStringLiteral("Remover"));
    l->addWidget(botoes({btAdd3, btDel3}));
}

// Builds the stock page: minimum stock, balance per deposit, and the options that control how a
// sale lowers the balance. Packaging conversions are not here but on the price page.
void Tfrmproduto::MontarEstoque()
{
    tab6_embalagem = novaAba(pg_detalhe, "tab6_embalagem", QStringLiteral("Estoque"));
    auto *l = new QVBoxLayout(tab6_embalagem);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Estoque mínimo:"), ligado<TDBCurrencyEdit>(tab6_embalagem, "edtestoqueminimo", ds_principal, "estoqueminimo"));
    l->addLayout(f);
    gb2_estoque = new QGroupBox(QStringLiteral("Localização e Saldo de Estoque"), tab6_embalagem);
    gb2_estoque->setObjectName(QStringLiteral("gb2_estoque"));
    auto *l2 = new QVBoxLayout(gb2_estoque);
    auto *dsd = fonte(this, "ds_produto_deposito", dm->q_produto_deposito);
    // The balance cannot be typed over in the grid; the adjustment and history buttons below are
    // the way to it from this page.
    grid_deposito = grade(gb2_estoque, "grid_deposito", dsd,
                          {Coluna(QStringLiteral("dcdeposito"), QStringLiteral("Depósito")),
                           Coluna(QStringLiteral("local_deposito"), QStringLiteral("Localização")),
                           Coluna(QStringLiteral("saldoatual"), QStringLiteral("Saldo"), QStringLiteral("#,##0.000"))});
    l2->addWidget(grid_deposito);
    btajusteestoque = botao(gb2_estoque, "btajusteestoque", QStringLiteral("Ajustar..."));
    bthistestoque = botao(gb2_estoque, "bthistestoque", QStringLiteral("Histórico"));
    l2->addWidget(botoes({btajusteestoque, bthistestoque}));
    l->addWidget(gb2_estoque);
    gb1_estoque = new QGroupBox(QStringLiteral("Parâmetros para Venda"), tab6_embalagem);
    gb1_estoque->setObjectName(QStringLiteral("gb1_estoque"));
    auto *l1 = new QVBoxLayout(gb1_estoque);
    auto *baixar = ligado<TDBCheckBox>(gb1_estoque, "chkhabestoque", ds_principal, "habestoque");
    baixar->setText(QStringLiteral("Baixar saldo"));
    l1->addWidget(baixar);
    auto *negativo = ligado<TDBCheckBox>(gb1_estoque, "chkhabvenda_estnegativo", ds_principal, "habvenda_estnegativo");
    negativo->setText(QStringLiteral("Permitir Saldo Negativo"));
    // Created and bound but not shown, so it follows habvenda_estnegativo without giving the user
    // a way to change it here.
    negativo->setVisible(false);
    l1->addWidget(negativo);
    auto *combos = ligado<TDBCheckBox>(gb1_estoque, "chkhabestoque_combinacoes", ds_principal, "habestoque_combinacoes");
    combos->setText(QStringLiteral("Baixar saldo das combinações"));
    l1->addWidget(combos);
    l->addWidget(gb1_estoque);
    lbl_permissaoestoque = new QLabel(QStringLiteral("Você não possui permissão para editar estoque"), tab6_embalagem);
    lbl_permissaoestoque->setObjectName(QStringLiteral("lbl_permissaoestoque"));
    lbl_permissaoestoque->setVisible(false);
    l->addWidget(lbl_permissaoestoque);
    // Connected last, once the grid, its buttons and the permission label have all been created.
    mudancas(dsd, this, [this] { ds_produto_depositoDataChange(); });
}

void Tfrmproduto::MontarFornecedor()
{
    tab7_fornecedor = novaAba(pg_detalhe, "tab7_fornecedor", QStringLiteral("Fornecedor"));
    auto *l = new QVBoxLayout(tab7_fornecedor);
    auto *dsf = fonte(this, "ds_produto_fornecedor", dm->q_produto_fornecedor);
    // The supplier's product code, the note and the order of preference are typed in place; name,
    // last purchase and quantity received are for display.
    grid_fornecedor = grade(tab7_fornecedor, "grid_fornecedor", dsf,
                            {Coluna(QStringLiteral("nomefantasia"), QStringLiteral("Nome")),
                             editavel(Coluna(QStringLiteral("codfornecedor"), QStringLiteral("Cód. Produto"))),
                             Coluna(QStringLiteral("dtemissao"), QStringLiteral("Última Compra")),
                             Coluna(QStringLiteral("qitem"), QStringLiteral("Entrada")),
                             editavel(Coluna(QStringLiteral("observacao"), QStringLiteral("Observação"))),
                             editavel(Coluna(QStringLiteral("ordem_preferencia"), QStringLiteral("Ordem de Preferência")))},
                            false);
    l->addWidget(grid_fornecedor);
    btAdd6 = botao(tab7_fornecedor, "btAdd6", QStringLiteral("Adicionar"));
    // The numbers do not match within this pair: btAdd6 goes with btDel7, because btDel6 is the
    // button that clears the combination items. Take care when connecting them.
    btDel7 = botao(tab7_fornecedor, "btDel7", QStringLiteral("Remover"));
    l->addWidget(botoes({btAdd6, btDel7}));
}

// Connects buttons and fields to the window's methods. It reads member pointers that the Montar
// methods set, so a button has to be created there before it is listed here.
void Tfrmproduto::Ligar()
{
    // Accepts methods with no arguments and no result. The wrapper lambda drops the `checked` flag
    // that the clicked signal carries.
    auto ligar = [this](QPushButton *b, void (Tfrmproduto::*fn)()) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, fn] { (this->*fn)(); }));
    };
    ligar(btAdd1, &Tfrmproduto::btAdd1Click);
    ligar(btDel1, &Tfrmproduto::btDel1Click);
    ligar(btAdd5, &Tfrmproduto::btAdd5Click);
    ligar(btDel5, &Tfrmproduto::btDel5Click);
    ligar(btDel6, &Tfrmproduto::btDel6Click);
    ligar(btAdd3, &Tfrmproduto::btAdd3Click);
    ligar(btDel3, &Tfrmproduto::btDel3Click);
    ligar(btAdd4, &Tfrmproduto::btAdd4Click);
    ligar(btDel4, &Tfrmproduto::btDel4Click);
    ligar(btAdd6, &Tfrmproduto::btAdd6Click);
    ligar(btDel7, &Tfrmproduto::btDel7Click);
    ligar(btajusteestoque, &Tfrmproduto::btajusteestoqueClick);
    ligar(bthistestoque, &Tfrmproduto::bthistestoqueClick);
    // editingFinished can come without a change in the text, for instance on Enter, so the
    // handlers here must accept being called again for the same value.
    connect(edtNome, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edtNomeExit(); }));
    connect(edtEAN, &QLineEdit::editingFinished, this,
            TEventGuard::Wrap([this] { CHECAEXISTECAD(QStringLiteral("EAN"), 1); }));
    for (TDBEdit *e : {edtCodBarras, edtCodBalanca})
        connect(e, &QLineEdit::editingFinished, this,
                TEventGuard::Wrap([this] { CHECAEXISTECAD(QStringLiteral("codbarras"), 2); }));
    // Limits the subgroups to the product's group. Browsing products also moves the combo, and the
    // edit test keeps that from reloading the list for each row.
    connect(cmbGrupo, &TDBLookupComboBox::currentIndexChanged, this, TEventGuard::Wrap([this] {
        if (!dm_consulta_reports || !Editando())
            return;
        TQuery *s = dm_consulta_reports->q_est_subgrupo_produto;
        // A parameter takes effect when the query is opened, hence close, set and open. The group
        // id is read from the product's field and not from the combo, so choosing group 5 works
        // once the field holds 5.
        s->Close();
        s->ParamByName(QStringLiteral("idest_grupo_produto")).SetValue(Principal()->FieldByName(QStringLiteral("idest_grupo_produto")).Value());
        s->Open();
    }));
    connect(ds_principal, &TDataSource::stateChanged, this, TEventGuard::Wrap([this] {
        // Acts on entering edit or insert. When the product leaves edit nothing is undone, and the
        // hint and the price page stay as they were.
        if (Editando()) {
            lblinfocodbarras->setVisible(Principal()->State() == TDataSetState::dsInsert);
            pg_preco->setCurrentIndex(0);
        }
    }));
}

// Last step of the construction: reloads the lookup lists so that the combos start from current
// rows. Without the lookup module it returns early, leaving the window built but the lists
// unloaded.
void Tfrmproduto::FormCreate()
{
    pg_preco->setCurrentIndex(0);
    if (!dm_consulta_reports)
        return;
    Tdm_consulta_reports *l = dm_consulta_reports;
    for (TQuery *q : {l->q_tipo_produto, l->q_classificacao_produto, l->q_est_grupo_produto, l->q_est_subgrupo_produto,
                      l->q_est_unidade, l->q_empresa, l->q_marca_produto, l->q_fabricante_produto, l->q_pdv_catalogo})
        Reabrir(q);
}

// Registers how to build this window under its class name. It is static and must run before the
// control module is asked for "Tfrmproduto".
void Tfrmproduto::REGISTRAR()
{
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmproduto"), [](const Tdm_controle::TAbertura &a) -> QWidget * {
        // The data module is created without a parent and the constructor adopts it. The window
        // also has no parent here, so whoever receives it from the factory decides its lifetime.
        auto *f = new Tfrmproduto(new Tdm_produto);
        // Set after the constructor has finished, so the constructor and FormCreate cannot rely on
        // the requested search mode; code that depends on it has to run later.
        f->PMODOBUSCA = a.modobusca;
        return f;
    });
}
