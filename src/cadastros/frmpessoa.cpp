/*
 * Edits a person, customer or supplier, with addresses, bank accounts, credit account and purchase
 * history. The constructor builds the pages in tab order and binds their controls to the main
 * record, while the lists come from queries in dm_cadastro and dm_consulta_reports that outlive
 * the window. Leaving a phone or document field normalises it and looks for an existing person,
 * which may replace the record being edited. Credit and purchase lists load only when their tab is
 * opened during an edit. Saving runs the checks in order, then stores the person and the bank
 * accounts together, whereas credit movements go to the database at once through a stored
 * procedure.
 */
#include "cadastros/frmpessoa.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dialogospdv.h"
#include "cadastros/dm_cadastro.h"
#include "cadastros/validacao.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbcheckbox.h"
#include "platform/dbdateedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dbimage.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbmemo.h"
#include "platform/dbradiogroup.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace cadastroui;

namespace {

// Finds a lookup source by its object name among the children of dm_consulta_reports. A missing
// module or an unknown name gives null and no error, so a misspelt name shows up only as a list
// without a source.
TDataSource *fonteLista(const char *nome)
{
    return dm_consulta_reports ? dm_consulta_reports->findChild<TDataSource *>(QString::fromLatin1(nome)) : nullptr;
}

// itens and valores run in parallel: the caption at a position is what the user sees, the value at
// the same position is what the column stores. For rgtipopessoa, "Física" stores F and "Jurídica"
// stores J, so both lists need the same length and order.
TDBRadioGroup *radio(QWidget *pai, const char *nome, const QString &titulo, TDataSource *ds, const char *campo,
                     const QStringList &itens, const QStringList &valores)
{
    auto *r = new TDBRadioGroup(titulo, pai);
    r->setObjectName(QString::fromLatin1(nome));
    r->SetDataSource(ds);
    r->SetDataField(QString::fromLatin1(campo));
    r->SetItems(itens, valores, int(itens.size()));
    return r;
}

// Adds a page at the end of pg, so the order of the calls is the order of the tabs. The page is
// created without a parent because addTab hands it to the tab widget.
QWidget *aba(QTabWidget *pg, const char *nome, const QString &titulo)
{
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(nome));
    pg->addTab(w, titulo);
    return w;
}

// Adds a bound edit with its label to the form layout. limite caps the typed characters, so it
// should not exceed what the column holds; a few callers ignore the returned pointer because
// nothing else refers to that field.
TDBEdit *texto(QWidget *pai, QFormLayout *f, const char *nome, TDataSource *ds, const char *campo, const QString &rotulo,
               int limite)
{
    auto *e = ligado<TDBEdit>(pai, nome, ds, campo);
    e->setMaxLength(limite);
    f->addRow(rotulo, e);
    return e;
}

// Reads an on/off setting of the session's company. No module, a closed or empty query, an unknown
// column or a value other than 1 all count as off, so a requirement applies only when it is
// explicitly switched on.
bool parametro(const char *nome)
{
    const TQuery *e = dm_global ? dm_global->q_sessao_empresa : nullptr;
    const TField *f = e && e->Active() && !e->IsEmpty() ? e->FindField(QLatin1String(nome)) : nullptr;
    return f && f->AsInteger() == 1;
}

} // namespace

// dm_cadastro has to exist before this window is created, since the base class receives its
// q_pessoa here. dm_consulta_reports is tested for null where the constructor uses it, but the
// search buttons and the duplicate check use it directly.
Tfrmpessoa::Tfrmpessoa(QWidget *parent) : TFrmCadastro(dm_cadastro->q_pessoa, parent)
{
    setObjectName(QStringLiteral("frmpessoa"));
    setWindowTitle(QStringLiteral("Pessoa"));
    Tag = 26;
    if (auto *rotulo = pnl_pesquisa->findChild<QLabel *>())
        rotulo->setText(QStringLiteral("Pesquisar por nome, telefone, cpf, cnpj ou matrícula : "));
    dbgrid_principal->SetColumns({
        Coluna(QStringLiteral("clientefornecedor"), QStringLiteral("Cliente ou Fornecedor")),
        Coluna(QStringLiteral("razaosocial"), QStringLiteral("Nome Completo / Razão")),
        Coluna(QStringLiteral("nomefantasia"), QStringLiteral("Nome Fantasia")),
        Coluna(QStringLiteral("cpfcnpj"), QStringLiteral("Cpf/Cnpj")),
        Coluna(QStringLiteral("telefone1"), QStringLiteral("Telefone(1)")),
        Coluna(QStringLiteral("telefone2"), QStringLiteral("Telefone(2)")),
        Coluna(QStringLiteral("respcontato"), QStringLiteral("Resp. Contato")),
        Coluna(QStringLiteral("codmatricula"), QStringLiteral("Matrícula")),
        Coluna(QStringLiteral("ende1_cep"), QStringLiteral("Cep")),
        Coluna(QStringLiteral("ende1_endereco"), QStringLiteral("Endereço")),
        Coluna(QStringLiteral("ende1_bairro"), QStringLiteral("Bairro")),
        Coluna(QStringLiteral("ende1_complemento"), QStringLiteral("Complemento")),
        Coluna(QStringLiteral("nomemunicipio"), QStringLiteral("Cidade")),
        Coluna(QStringLiteral("uf"), QStringLiteral("UF")),
        Coluna(QStringLiteral("email"), QStringLiteral("E-mail")),
        Coluna(QStringLiteral("saldocredito"), QStringLiteral("Saldo Crédito"), QStringLiteral("#,##0.00")),
        Coluna(QStringLiteral("viunculo"), QStringLiteral("Vínculo Empresa")),
        Coluna(QStringLiteral("dtcadastro"), QStringLiteral("dtcadastro")),
        Coluna(QStringLiteral("usuariocad"), QStringLiteral("Cadastrado por")),
        Coluna(QStringLiteral("idpessoa"), QStringLiteral("Id")),
    });
    // The four steps append their pages one after another, so this order gives the tab order. They
    // also set the page and label members, which have to be ready before the connections below can
    // call pg_detalheChange or MostrarSaldo.
    MontarPrincipal();
    MontarComplemento();
    MontarEndereco();
    MontarListas();
    connect(pg_detalhe, &QTabWidget::currentChanged, this, TEventGuard::Wrap([this] { pg_detalheChange(); }));
    // The balance label is not bound to a field, so it is refreshed by hand whenever the main
    // record moves or changes state.
    connect(ds_principal, &TDataSource::scrolled, this, [this] { MostrarSaldo(); });
    connect(ds_principal, &TDataSource::stateChanged, this, [this] { MostrarSaldo(); });
    // The lookup queries are shared and outlive the window, so they are reopened to pick up
    // current rows. The purchase history is closed instead, otherwise the grid would start with
    // the rows of the person seen last; pg_detalheChange opens it again for the right one.
    if (dm_consulta_reports) {
        for (TQuery *q : {dm_consulta_reports->q_categoria_cliente, dm_consulta_reports->q_municipio,
                          dm_consulta_reports->q_municipio2, dm_consulta_reports->q_entrega_regiao})
            Reabrir(q);
        dm_consulta_reports->q_cliente_hist_compras->Close();
    }
}

// The child widgets and data sources are destroyed after this body, when the members of this class
// are already gone. Cutting their connections to the form first keeps a late signal, such as a
// state or tab change, from running a lambda on a half-destroyed window.
Tfrmpessoa::~Tfrmpessoa()
{
    for (QObject *o : findChildren<QObject *>())
        QObject::disconnect(o, nullptr, this, nullptr);
}

// Builds the first page. The exit handlers hang on editingFinished, which Qt sends on Enter as
// well as on loss of focus and even when the text did not change, so each handler has to tolerate
// being repeated on the same value.
void Tfrmpessoa::MontarPrincipal()
{
    auto *f = new QFormLayout(tab0_principal);
    rgtipopessoa = radio(tab0_principal, "rgtipopessoa", QStringLiteral("Pessoa:"), ds_principal, "tipopessoa",
                         {QStringLiteral("Física"), QStringLiteral("Jurídica")}, {QStringLiteral("F"), QStringLiteral("J")});
    f->addRow(rgtipopessoa);
    rgtipo = radio(tab0_principal, "rgtipo", QStringLiteral("Tipo"), ds_principal, "pessoa_clientefornecedor",
                   {QStringLiteral("Geral"), QStringLiteral("Cliente"), QStringLiteral("Fornecedor")},
                   {QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("F")});
    f->addRow(rgtipo);
    edtRazao = texto(tab0_principal, f, "edtRazao", ds_principal, "razaosocial", QStringLiteral("Nome Completo / Razão Social:"), 150);
    edtFantasia = texto(tab0_principal, f, "edtFantasia", ds_principal, "nomefantasia", QStringLiteral("Nome Fantasia:"), 150);
    edttel1nro = texto(tab0_principal, f, "edttel1nro", ds_principal, "telefone1", QStringLiteral("Nº Telefone (Principal) "), 30);
    edttel2nro = texto(tab0_principal, f, "edttel2nro", ds_principal, "telefone2", QStringLiteral("Nº Telefone (Opcional) "), 30);
    edtCpfCnpj = texto(tab0_principal, f, "edtCpfCnpj", ds_principal, "cpfcnpj", QStringLiteral("Cpf/Cnpj:"), 20);
    edtcontato = texto(tab0_principal, f, "edtcontato", ds_principal, "respcontato", QStringLiteral("Responsável pelo contato:"), 150);
    auto *foto = ligado<TDBImage>(tab0_principal, "dbi_foto", ds_principal, "foto");
    foto->setFixedSize(120, 120);
    auto *btCarregaImg = botao(tab0_principal, "btCarregaImg", QStringLiteral("Carregar Imagem"));
    auto *btRemoveImg = botao(tab0_principal, "btRemoveImg", QStringLiteral("Remover Imagem"));
    f->addRow(foto, comBotao(btCarregaImg, btRemoveImg));
    auto *credito = new QGroupBox(QStringLiteral("Conta crédito"), tab0_principal);
    auto *fc = new QFormLayout(credito);
    lblsaldo = new QLabel(QStringLiteral("R$ 0,00"), credito);
    lblsaldo->setObjectName(QStringLiteral("lblsaldo"));
    fc->addRow(QStringLiteral("Saldo Atual:"), lblsaldo);
    auto *limite = ligado<TDBEdit>(credito, "edtlimiteconta", ds_principal, "limiteconta");
    // The debit limit is only shown here; the read-only edit keeps it from being changed along
    // with the person.
    limite->setReadOnly(true);
    fc->addRow(QStringLiteral("Limite Débito:"), limite);
    f->addRow(credito);
    chkAtivo = ligado<TDBCheckBox>(tab0_principal, "chkAtivo", ds_principal, "ativo");
    chkAtivo->setText(QStringLiteral("Ativo"));
    f->addRow(chkAtivo);

    connect(edtRazao, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edtRazaoExit(); }));
    connect(edttel1nro, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edttelExit("telefone1"); }));
    connect(edttel2nro, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edttelExit("telefone2"); }));
    connect(edtCpfCnpj, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] { edtCpfCnpjExit(); }));
    connect(btCarregaImg, &QPushButton::clicked, this, TEventGuard::Wrap([this] {
        if (dm_global)
            dm_global->CARREGAARQUIVOIMAGEM(Principal(), QStringLiteral("foto"));
    }));
    // Clearing the photo needs the record in edit state, so Edit is called first when the user is
    // only browsing. The field changes in the record alone and reaches the database with the next
    // save.
    connect(btRemoveImg, &QPushButton::clicked, this, TEventGuard::Wrap([this] {
        TDataSet *ds = Principal();
        if (!ds->Active() || MessageYesNo(QStringLiteral("Remover Imagem ?")) != mrYes)
            return;
        if (!ds->Editing())
            ds->Edit();
        ds->FieldByName(QStringLiteral("foto")).Clear();
    }));
}

void Tfrmpessoa::MontarComplemento()
{
    tab1_complemento = aba(pg_detalhe, "tab1_complemento", QStringLiteral("Dados adicionais"));
    auto *f = new QFormLayout(tab1_complemento);
    edtRg = texto(tab1_complemento, f, "edtRg", ds_principal, "rg", QStringLiteral("Rg:"), 30);
    edtRg1 = texto(tab1_complemento, f, "edtRg1", ds_principal, "codmatricula", QStringLiteral("Matrícula:"), 30);
    cmbcategoria = lista(tab1_complemento, "cmbcategoria", ds_principal, "idcategoria_cliente",
                         fonteLista("ds_categoria_cliente"), "idcategoria_cliente", "descricao");
    auto *btBusca = botao(tab1_complemento, "btBusca", QStringLiteral("..."));
    f->addRow(QStringLiteral("Categoria Cliente:"), comBotao(cmbcategoria, btBusca));
    edtdtnasc = ligado<TDBDateEdit>(tab1_complemento, "edtdtnasc", ds_principal, "dtnascimento");
    f->addRow(QStringLiteral("Data de nascimento:"), edtdtnasc);
    edtInscEstadual = texto(tab1_complemento, f, "edtInscEstadual", ds_principal, "inscestadual", QStringLiteral("Inscrição Estadual:"), 20);
    texto(tab1_complemento, f, "edtInscMunicipal", ds_principal, "inscmunicipal", QStringLiteral("Inscrição Municipal:"), 20);
    texto(tab1_complemento, f, "edtEmail", ds_principal, "email", QStringLiteral("E-Mail:"), 255);
    rgsexo = radio(tab1_complemento, "rgsexo", QStringLiteral("Sexo"), ds_principal, "sexo",
                   {QStringLiteral("Masculino"), QStringLiteral("Femenino")}, {QStringLiteral("M"), QStringLiteral("F")});
    f->addRow(rgsexo);
    texto(tab1_complemento, f, "edtnacionalidade", ds_principal, "nacionalidade", QStringLiteral("Nacionalidade:"), 50);
    texto(tab1_complemento, f, "edtnaturalidade", ds_principal, "naturalidade", QStringLiteral("Naturalidade:"), 50);
    f->addRow(QStringLiteral("Cliente desde:"), ligado<TDBDateEdit>(tab1_complemento, "edtclientedesde", ds_principal, "dtclientedesde"));
    // Duplicate search by Rg, which is kind 3 for CHECADUPLICADO; the registration number below is
    // kind 4, the phones 1 and the Cpf/Cnpj 2. A blank value is skipped, or people without the
    // number would match one another.
    connect(edtRg, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] {
        if (Principal()->Editing() && !Principal()->FieldByName(QStringLiteral("rg")).AsString().isEmpty())
            CHECADUPLICADO(3, Principal()->FieldByName(QStringLiteral("rg")).AsString());
    }));
    connect(edtRg1, &QLineEdit::editingFinished, this, TEventGuard::Wrap([this] {
        if (Principal()->Editing() && !Principal()->FieldByName(QStringLiteral("codmatricula")).AsString().isEmpty())
            CHECADUPLICADO(4, Principal()->FieldByName(QStringLiteral("codmatricula")).AsString());
    }));
    // Opens window 27 in search mode to choose a category. The list is reopened before the key is
    // written, so that a category created there is already among the rows the combo box can show.
    // With no key or outside an edit, only the list is refreshed.
    connect(btBusca, &QPushButton::clicked, this, TEventGuard::Wrap([this] {
        QString chave;
        if (!dm_controle->ABRIRJANELA(27, true, chave))
            return;
        Reabrir(dm_consulta_reports->q_categoria_cliente);
        if (Editando() && !chave.isEmpty())
            Principal()->FieldByName(QStringLiteral("idcategoria_cliente")).SetAsString(chave);
    }));
}

void Tfrmpessoa::MontarEndereco()
{
    tab2_endereco = aba(pg_detalhe, "tab2_endereco", QStringLiteral("Endereço"));
    auto *l = new QVBoxLayout(tab2_endereco);
    // Builds one address box; both addresses share it and differ only by prefix. With "ende1", the
    // column is "ende1_cep" and the edit is named "ende1cep". cep and cidade are references to the
    // caller's members, which btSalvarClick later uses to focus a wrong postcode.
    auto endereco = [&](const char *titulo, const char *prefixo, const char *nomeCidade, const char *fonte,
                        const char *nomeBotao, TDBEdit *&cep, TDBLookupComboBox *&cidade) {
        auto *g = new QGroupBox(QString::fromUtf8(titulo), tab2_endereco);
        auto *f = new QFormLayout(g);
        // Returns a temporary byte array, so constData is valid only until the end of the
        // statement that calls it. That is enough for the calls below, but the pointer must not be
        // kept.
        auto col = [prefixo](const char *c) { return QByteArray(prefixo) + c; };
        cep = texto(g, f, col("cep").constData(), ds_principal, col("_cep").constData(), QStringLiteral("Cep:"), 9);
        texto(g, f, col("endereco").constData(), ds_principal, col("_endereco").constData(), QStringLiteral("Endereço:"), 150);
        texto(g, f, col("numero").constData(), ds_principal, col("_numero").constData(), QStringLiteral("Número:"), 20);
        texto(g, f, col("bairro").constData(), ds_principal, col("_bairro").constData(), QStringLiteral("Bairro:"), 100);
        texto(g, f, col("complemento").constData(), ds_principal, col("_complemento").constData(), QStringLiteral("Complemento:"), 150);
        cidade = lista(g, nomeCidade, ds_principal, col("_idmunicipio").constData(), fonteLista(fonte), "idmunicipio",
                       "nomemunicipio;uf");
        auto *b = botao(g, nomeBotao, QStringLiteral("..."));
        f->addRow(QStringLiteral("Cidade:"), comBotao(cidade, b));
        l->addWidget(g);
        // Kept as a QString and captured by value, because the click handler runs long after this
        // lambda and its local names are gone.
        const QString campo = QString::fromLatin1(col("_idmunicipio"));
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, campo] {
            QString chave;
            if (!dm_controle->ABRIRJANELA(4, true, chave))
                return;
            // Each address has its own city query, so both are reopened whichever button was used;
            // otherwise a new city would be missing from the other list.
            Reabrir(dm_consulta_reports->q_municipio);
            Reabrir(dm_consulta_reports->q_municipio2);
            if (Editando() && !chave.isEmpty())
                Principal()->FieldByName(campo).SetAsString(chave);
        }));
    };
    endereco("Edndereço 1 - Principal", "ende1", "cmbCidade", "ds_municipio", "btBusca1", edtCep1, cmbCidade);
    endereco("Endereço 2 - Opcional", "ende2", "cmbCidade1", "ds_municipio2", "btBusca2", edtCep2, cmbCidade1);
    auto *f = new QFormLayout;
    cmb_entrega_regiao = lista(tab2_endereco, "cmb_entrega_regiao", ds_principal, "identrega_regiao",
                               fonteLista("ds_entrega_regiao"), "identrega_regiao", "descricao");
    auto *btBusca7 = botao(tab2_endereco, "btBusca7", QStringLiteral("..."));
    f->addRow(QStringLiteral("Região ou zona (informação para referência da taxa de entrega):"), comBotao(cmb_entrega_regiao, btBusca7));
    l->addLayout(f);
    // Unlike the other lookups, this query is filtered by identrega_regiao. The chosen key
    // therefore goes in as the parameter before the query opens, and only then into the record, so
    // that the combo box finds the matching description.
    connect(btBusca7, &QPushButton::clicked, this, TEventGuard::Wrap([this] {
        QString chave;
        if (!dm_controle->ABRIRJANELA(48, true, chave))
            return;
        TQuery *q = dm_consulta_reports->q_entrega_regiao;
        q->Close();
        q->ParamByName(QStringLiteral("identrega_regiao")).SetAsString(chave);
        q->Open();
        if (Editando() && !chave.isEmpty())
            Principal()->FieldByName(QStringLiteral("identrega_regiao")).SetAsString(chave);
    }));
}

// Builds the bank account, note, credit and purchase pages. The first two lists with grids get
// data sources owned by the form, while the purchase grid uses the shared source of
// dm_consulta_reports, or none when that module is absent.
void Tfrmpessoa::MontarListas()
{
    auto fonte = [this](const char *nome, TDataSet *ds) {
        auto *f = new TDataSource(this);
        f->setObjectName(QString::fromLatin1(nome));
        f->SetDataSet(ds);
        return f;
    };
    // The grids are read-only, so rows change only through the buttons and the rules in their
    // handlers, such as deactivating a saved bank account instead of deleting it.
    auto grade = [](QWidget *pai, const char *nome, TDataSource *ds, const QVector<TDBGridColumn> &colunas) {
        auto *g = new TDBGrid(pai);
        g->setObjectName(QString::fromLatin1(nome));
        g->SetDataSource(ds);
        g->SetReadOnly(true);
        g->SetColumns(colunas);
        return g;
    };
    tab3_contabancaria = aba(pg_detalhe, "tab3_contabancaria", QStringLiteral("Conta bancária"));
    auto *l3 = new QVBoxLayout(tab3_contabancaria);
    grid_conta = grade(tab3_contabancaria, "grid_conta", fonte("ds_pessoa_contabancaria", dm_cadastro->q_pessoa_contabancaria),
                       {Coluna(QStringLiteral("nmbanco"), QStringLiteral("Banco")),
                        Coluna(QStringLiteral("codigoagencia"), QStringLiteral("Agência")),
                        Coluna(QStringLiteral("digitoagencia"), QStringLiteral("Díg.")),
                        Coluna(QStringLiteral("contacorrente"), QStringLiteral("Conta Corrente")),
                        Coluna(QStringLiteral("digitocc"), QStringLiteral("Díg.")),
                        Coluna(QStringLiteral("ativo"), QStringLiteral("ativo"))});
    l3->addWidget(grid_conta);
    btAdd4 = botao(tab3_contabancaria, "btAdd4", QStringLiteral("Adicionar"));
    btDel4 = botao(tab3_contabancaria, "btDel4", QStringLiteral("Remover"));
    l3->addWidget(comBotao(btAdd4, btDel4));

    Tab4_observacao = aba(pg_detalhe, "Tab4_observacao", QStringLiteral("Observação"));
    (new QVBoxLayout(Tab4_observacao))->addWidget(ligado<TDBMemo>(Tab4_observacao, "edtobservacao", ds_principal, "observacao"));

    Tab5_credito = aba(pg_detalhe, "Tab5_credito", QStringLiteral("Conta crédito"));
    auto *l5 = new QVBoxLayout(Tab5_credito);
    grid_credito = grade(Tab5_credito, "grid_credito", fonte("ds_pessoa_contacredito", dm_cadastro->q_pessoa_contacredito),
                         {Coluna(QStringLiteral("dtcadastro"), QStringLiteral("Data")),
                          Coluna(QStringLiteral("valor_ant"), QStringLiteral("Valor Anterior"), QStringLiteral("#,##0.00")),
                          Coluna(QStringLiteral("valor"), QStringLiteral("Valor Operação"), QStringLiteral("#,##0.00")),
                          Coluna(QStringLiteral("valor_atual"), QStringLiteral("Saldo Final"), QStringLiteral("#,##0.00")),
                          Coluna(QStringLiteral("historico"), QStringLiteral("historico")),
                          Coluna(QStringLiteral("nomered"), QStringLiteral("Cadastrado por"))});
    l5->addWidget(grid_credito);
    btAdd5 = botao(Tab5_credito, "btAdd5", QStringLiteral("Adicionar crédito"));
    btDel5 = botao(Tab5_credito, "btDel5", QStringLiteral("Retirar do saldo"));
    l5->addWidget(comBotao(btAdd5, btDel5));
    lblqtdcredito = new QLabel(QStringLiteral("0"), Tab5_credito);
    lblqtdcredito->setObjectName(QStringLiteral("lblqtdcredito"));
    auto *q5 = new QHBoxLayout;
    q5->addWidget(new QLabel(QStringLiteral("Quantidade:"), Tab5_credito));
    q5->addWidget(lblqtdcredito);
    q5->addStretch();
    btexpplanilha5 = botao(Tab5_credito, "btexpplanilha5", QStringLiteral("Exportar"));
    q5->addWidget(btexpplanilha5);
    l5->addLayout(q5);

    tab6_histcompra = aba(pg_detalhe, "tab6_histcompra", QStringLiteral("Histórico de compras do cliente"));
    auto *l6 = new QVBoxLayout(tab6_histcompra);
    grid_compras = grade(tab6_histcompra, "grid_compras", dm_consulta_reports ? dm_consulta_reports->ds_cliente_hist_compras : nullptr,
                         {Coluna(QStringLiteral("dtemissao"), QStringLiteral("Data")),
                          Coluna(QStringLiteral("total"), QStringLiteral("Valor"), QStringLiteral("#,##0.00")),
                          Coluna(QStringLiteral("numero"), QStringLiteral("N º Venda")),
                          Coluna(QStringLiteral("nmempresa"), QStringLiteral("Empresa")),
                          Coluna(QStringLiteral("dcsetor"), QStringLiteral("Setor de Vendas"))});
    l6->addWidget(grid_compras);
    lbltotalcompras = new QLabel(QStringLiteral("0,00"), tab6_histcompra);
    lbltotalcompras->setObjectName(QStringLiteral("lbltotalcompras"));
    lblqtdcompras = new QLabel(QStringLiteral("0"), tab6_histcompra);
    lblqtdcompras->setObjectName(QStringLiteral("lblqtdcompras"));
    auto *t6 = new QHBoxLayout;
    t6->addWidget(new QLabel(QStringLiteral("Total em Compras:"), tab6_histcompra));
    t6->addWidget(lbltotalcompras);
    t6->addWidget(new QLabel(QStringLiteral("Quantidade:"), tab6_histcompra));
    t6->addWidget(lblqtdcompras);
    t6->addStretch();
    btexpplanilha4 = botao(tab6_histcompra, "btexpplanilha4", QStringLiteral("Exportar"));
    t6->addWidget(btexpplanilha4);
    l6->addLayout(t6);

    connect(btAdd4, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btAdd4Click(); }));
    connect(btDel4, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btDel4Click(); }));
    // both grids go out as a spreadsheet, as the other registration grids do
    for (auto [b, g] : {std::pair{btexpplanilha4, grid_compras}, std::pair{btexpplanilha5, grid_credito}})
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([grade = g] {
                    // EXPORTRXGRID is a replaceable hook, so with none installed the button does
                    // nothing. The grid is captured under a new name because a structured binding
                    // cannot be captured directly before C++20.
                    if (EXPORTRXGRID)
                        EXPORTRXGRID(grade, QStringLiteral("xls"), 1);
                }));
    // Both buttons share one routine and differ only by sign: 1 adds to the balance, -1 takes from
    // it.
    connect(btAdd5, &QPushButton::clicked, this, TEventGuard::Wrap([this] { ATUALIZASALDOCREDITO(1); }));
    connect(btDel5, &QPushButton::clicked, this, TEventGuard::Wrap([this] { ATUALIZASALDOCREDITO(-1); }));
}

// The kind of person is stored in dm_cadastro before the window is created. An opening that brings
// none leaves the previous kind in place, and btSalvarClick reads that shared value at the moment
// of saving, so it follows the latest opening that set one.
void Tfrmpessoa::REGISTRAR()
{
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmpessoa"), [](const Tdm_controle::TAbertura &a) -> QWidget * {
        if (a.janela && a.janela->opcaopessoa)
            dm_cadastro->OPCAO_PESSOA = a.janela->opcaopessoa;
        auto *f = new Tfrmpessoa;
        f->PMODOBUSCA = a.modobusca;
        return f;
    });
}

// Shows the balance from q_pessoa_saldocredito, or zero when that query is closed or empty. The
// amount is rounded to whole cents before formatting: 12.5 becomes 1250 and is shown with two
// decimals.
void Tfrmpessoa::MostrarSaldo()
{
    TQuery *s = dm_cadastro->q_pessoa_saldocredito;
    const double saldo = s->Active() && !s->IsEmpty() ? s->FieldByName(QStringLiteral("saldocredito")).AsCurrency() : 0.0;
    lblsaldo->setText(QStringLiteral("R$ ") + TCurrencyEdit::FormatValue(qint64(qRound64(saldo * 100)), 2));
}

// Looks for another person with the same value and, when the search accepts one, switches the
// window to that person. True means the edit in progress was cancelled, its typed data dropped,
// and the person found is now being edited, so callers must not go on using values read earlier as
// if they belonged to the current record.
bool Tfrmpessoa::CHECADUPLICADO(int tipo, const QString &valor)
{
    TDataSet *ds = Principal();
    // A new record has no id yet, so 0 is sent; an existing one sends its own id, which lets the
    // search tell it apart from other people.
    const int proprio = ds->State() == TDataSetState::dsInsert ? 0 : ds->FieldByName(QStringLiteral("idpessoa")).AsInteger();
    if (!dm_consulta_reports->PESQUISAPESSOACAD(tipo, proprio, valor))
        return false;
    // The id is copied out before the edit is cancelled and the main query searched again, so the
    // steps below do not depend on the search query keeping its row.
    const QString achado = dm_consulta_reports->q_pesq_pessoa_cad->FieldByName(QStringLiteral("idpessoa")).AsString();
    ds->Cancel();
    dm_cadastro->PESQPADRAO(ds, QString(), achado);
    btEditarClick();
    return true;
}

// Suggests the full name as trade name, but only when the trade name is blank, so a name the user
// has typed is kept.
void Tfrmpessoa::edtRazaoExit()
{
    TDataSet *ds = Principal();
    if (ds->Editing() && ds->FieldByName(QStringLiteral("nomefantasia")).AsString().trimmed().isEmpty())
        ds->FieldByName(QStringLiteral("nomefantasia")).SetAsString(ds->FieldByName(QStringLiteral("razaosocial")).AsString().trimmed());
}

// Reduces the phone to its digits, so "(11) 5555-0000" becomes 1155550000 and the same number
// matches however it was typed. The field is written only when the text differs, and before the
// search, because a match replaces the current record.
void Tfrmpessoa::edttelExit(const char *campo)
{
    TDataSet *ds = Principal();
    if (!ds->Editing())
        return;
    TField &f = ds->FieldByName(QLatin1String(campo));
    const QString digitos = SONUMERO(f.AsString());
    if (digitos != f.AsString())
        f.SetAsString(digitos);
    if (!digitos.isEmpty())
        CHECADUPLICADO(1, digitos);
}

// Same treatment as the phones, with the digits cut at 15, enough for a Cpf of 11 or a Cnpj of 14.
// "123.456.789-09" is stored as 12345678909. An empty result is not searched.
void Tfrmpessoa::edtCpfCnpjExit()
{
    TDataSet *ds = Principal();
    if (!ds->Editing())
        return;
    TField &f = ds->FieldByName(QStringLiteral("cpfcnpj"));
    const QString digitos = SONUMERO(f.AsString()).left(15);
    if (digitos != f.AsString())
        f.SetAsString(digitos);
    if (!digitos.isEmpty())
        CHECADUPLICADO(2, digitos);
}

// Validates and saves the person. No return follows the Recusar calls, so stopping the save rests
// on Recusar leaving the method itself, after pointing to the page and control it receives. Does
// nothing unless the record is being edited.
void Tfrmpessoa::btSalvarClick()
{
    TDataSet *ds = Principal();
    if (!ds->Editing())
        return;
    // Brings text still sitting in a control into the record. A save started without leaving the
    // field would otherwise be checked against the old value.
    ds->UpdateRecord();
    auto valor = [ds](const char *c) { return ds->FieldByName(QLatin1String(c)).AsString().trimmed(); };
    // The type is demanded only when the window was opened for kind 1, and the customer rules
    // further down depend on the same flag.
    const bool opcao1 = dm_cadastro->OPCAO_PESSOA == 1;
    if (opcao1 && valor("pessoa_clientefornecedor").isEmpty())
        Recusar(QStringLiteral("Necessário informar o tipo (cliente ou fornecedor) !"), pg_detalhe, tab0_principal, rgtipo);
    if (valor("tipopessoa").isEmpty())
        Recusar(QStringLiteral("Necessário informar o tipo pessoa !"), pg_detalhe, tab0_principal, rgtipopessoa);
    if (valor("razaosocial").isEmpty())
        Recusar(QStringLiteral("Necessário informar a razão social !"), pg_detalhe, tab0_principal, edtRazao);
    if (valor("nomefantasia").isEmpty())
        Recusar(QStringLiteral("Necessário informar o nome fantasia !"), pg_detalhe, tab0_principal, edtFantasia);
    // The check works on digits alone, so punctuation does not matter. A blank document passes
    // here; whether it may stay blank is decided by the company setting below.
    const QString documento = SONUMERO(valor("cpfcnpj"));
    if (!documento.isEmpty() && !validacao::CpfCnpj(documento))
        Recusar(QStringLiteral("Cpf/Cnpj Inválido !"), pg_detalhe, tab0_principal, edtCpfCnpj);
    if (!documento.isEmpty()) {
        // The search can return false and still leave a row in its query, meaning that a match
        // exists but the window did not switch to it. The save is refused in that case.
        if (!CHECADUPLICADO(2, documento) && !dm_consulta_reports->q_pesq_pessoa_cad->IsEmpty())
            // a second person with the same document splits its purchases and credit
            Recusar(QStringLiteral("Cpf/Cnpj já cadastrado para outra pessoa !"), pg_detalhe, tab0_principal, edtCpfCnpj);
    }
    // The company's required fields apply only to type C, so a person of type G or F passes
    // without them. One phone of the two is enough, and sex and birth date are asked of natural
    // persons only, as a company has neither.
    if (opcao1 && valor("pessoa_clientefornecedor") == QLatin1String("C")) {
        if (parametro("cadcli_obrigatoriotel") && valor("telefone1").isEmpty() && valor("telefone2").isEmpty())
            Recusar(QStringLiteral("Necessário informar o número de telefone !"), pg_detalhe, tab0_principal, edttel1nro);
        if (parametro("cadcli_obrigatoriocpfcnpj") && valor("cpfcnpj").isEmpty())
            Recusar(QStringLiteral("Necessário informar o cpf ou cnpj !"), pg_detalhe, tab0_principal, edtCpfCnpj);
        const bool fisica = valor("tipopessoa") == QLatin1String("F");
        if (parametro("cadcli_obrigatoriosexo") && fisica && valor("sexo").isEmpty())
            Recusar(QStringLiteral("Necessário informar o sexo !"), pg_detalhe, tab1_complemento, rgsexo);
        if (parametro("cadcli_obrigatoriodtnasc") && fisica && ds->FieldByName(QStringLiteral("dtnascimento")).IsNull())
            Recusar(QStringLiteral("Necessário informar a data do nascimento !"), pg_detalhe, tab1_complemento, edtdtnasc);
    }
    // codes a fiscal document carries
    for (const auto &[campo, edit] : {std::pair{"ende1_cep", edtCep1}, {"ende2_cep", edtCep2}})
        if (!validacao::Cep(valor(campo)))
            Recusar(QStringLiteral("Cep inválido !"), pg_detalhe, tab2_endereco, edit);
    // The state comes from the city of the main address, because the format and check digits of a
    // state registration differ by state. With no city chosen the state is empty and the
    // registration is not checked; a blank registration is skipped as well.
    const QString uf = dm_global->GETCAMPOTABELA(QStringLiteral("uf"), QStringLiteral("municipio"), QStringLiteral("idmunicipio = :id"),
                                                 {{QStringLiteral("id"), ds->FieldByName(QStringLiteral("ende1_idmunicipio")).Value()}});
    if (!valor("inscestadual").isEmpty() && !uf.isEmpty() && !validacao::InscricaoEstadual(valor("inscestadual"), uf))
        Recusar(QStringLiteral("Inscrição Estadual inválida para a UF %1 !").arg(uf), pg_detalhe, tab1_complemento, edtInscEstadual);
    // Stores the document without punctuation, which matters when the save came before
    // edtCpfCnpjExit could do it. Writing only on a difference avoids touching an unchanged field.
    if (!documento.isEmpty() && documento != ds->FieldByName(QStringLiteral("cpfcnpj")).AsString())
        ds->FieldByName(QStringLiteral("cpfcnpj")).SetAsString(documento);

    // New bank accounts are added without idpessoa, as a new person has no id until stored. The
    // callback fills it in as part of the same transaction, so the person and the accounts are not
    // saved apart.
    SALVAREMTRANSACAO([this] {
        dm_cadastro->SETID(dm_cadastro->q_pessoa_contabancaria, QStringLiteral("idpessoa"), true, int(Principal()->Tag()));
    });
    SALVOU(QStringLiteral("idpessoa"));
}

// Adds an account row after the dialog is confirmed. idpessoa is deliberately not set here:
// btDel4Click recognises an unsaved row by its null, and btSalvarClick fills it in.
void Tfrmpessoa::btAdd4Click()
{
    if (!Editando())
        return;
    TDialogosPdv::TContaBancaria c;
    if (!TDialogosPdv::ContaBancaria(this, c))
        return;
    TQuery *contas = dm_cadastro->q_pessoa_contabancaria;
    contas->Append();
    TField &banco = contas->FieldByName(QStringLiteral("nmbanco"));
    // The bank's name is written next to idbanco because the grid shows nmbanco; the field has to
    // be made writable first, or the new row could not show its bank before being saved and read
    // again.
    banco.SetReadOnly(false);
    banco.SetAsString(c.nmbanco);
    contas->FieldByName(QStringLiteral("idbanco")).SetValue(c.idbanco);
    contas->FieldByName(QStringLiteral("codigoagencia")).SetAsString(c.agencia);
    contas->FieldByName(QStringLiteral("digitoagencia")).SetAsString(c.digitoagencia);
    contas->FieldByName(QStringLiteral("contacorrente")).SetAsString(c.conta);
    contas->FieldByName(QStringLiteral("digitocc")).SetAsString(c.digitoconta);
    contas->Post();
}

void Tfrmpessoa::btDel4Click()
{
    TQuery *contas = dm_cadastro->q_pessoa_contabancaria;
    if (!contas->Active() || contas->IsEmpty())
        return;
    if (contas->FieldByName(QStringLiteral("idpessoa")).IsNull()) {
        contas->Delete(); // never saved: it only leaves the cache
    } else {
        // An account already stored is only marked inactive, so its row and id remain for whatever
        // refers to them.
        contas->Edit();
        contas->FieldByName(QStringLiteral("ativo")).SetAsInteger(0);
        contas->Post();
    }
}

// Posts a credit movement for the person, positive or negative according to pSinal. It needs the
// PEXTRA1 permission and a stored person, since the procedure works by id; during an insert the id
// is still 0 and the user is told to save first.
void Tfrmpessoa::ATUALIZASALDOCREDITO(int pSinal)
{
    if (!PEXTRA1) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        Abort();
    }
    TDataSet *ds = Principal();
    const int idpessoa = ds->Active() && !ds->IsEmpty() ? ds->FieldByName(QStringLiteral("idpessoa")).AsInteger() : 0;
    if (idpessoa == 0) {
        ShowMessage(QStringLiteral("Necessário salvar primeiro!"));
        return;
    }
    Tfrmdlg_geral dlg(this);
    dlg.pg_principal->setCurrentIndex(3);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    // The sign typed in the dialog is dropped and pSinal alone decides it. With 50,00 typed, the
    // scaled value is 5000 and the text 50.00; btDel5 turns it into -50.00. The amount travels as
    // decimal text, so it never passes through a floating-point number.
    const qint64 centavos = qAbs(dlg.edt3_credito->ScaledValue());
    QString valor = TCurrencyEdit::ToDecimalText(centavos, dlg.edt3_credito->DecimalPlaces());
    if (pSinal < 0)
        valor.prepend(QLatin1Char('-'));
    TQuery *q = dm_cadastro->qlivre;
    // qlivre is a shared query, so it is closed and given its own SQL before use. The call runs
    // immediately, outside the transaction of btSalvarClick, and does not wait for the person to
    // be saved.
    q->Close();
    q->SetSQL(QStringLiteral("call sp_atualiza_contacredito(:pidpessoa, :pvalor, :phistorico, :pidusuario);"));
    q->ParamByName(QStringLiteral("pidpessoa")).SetAsInteger(idpessoa);
    q->ParamByName(QStringLiteral("pvalor")).SetAsString(valor);
    q->ParamByName(QStringLiteral("phistorico")).SetAsString(dlg.edt3_historico->text());
    q->ParamByName(QStringLiteral("pidusuario")).SetAsInteger(dm_global->PIDUSUARIO);
    q->ExecSQL();
    // Both queries are read again because the procedure changed the data behind them; the labels
    // below are then filled from the fresh rows.
    for (TQuery *l : {dm_cadastro->q_pessoa_contacredito, dm_cadastro->q_pessoa_saldocredito}) {
        l->Close();
        l->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
        l->Open();
    }
    dm_cadastro->q_pessoa_contacredito->First();
    lblqtdcredito->setText(QString::number(dm_cadastro->q_pessoa_contacredito->RecordCount()));
    MostrarSaldo();
}

// Loads the credit or purchase list when its tab is shown. This happens only in edit state: a new
// person has no id to search by, and while browsing the lists are left as they are. Each visit
// runs the query again, so returning to the tab refreshes it.
void Tfrmpessoa::pg_detalheChange()
{
    TDataSet *ds = Principal();
    if (ds->State() != TDataSetState::dsEdit)
        return;
    const QVariant id = ds->FieldByName(QStringLiteral("idpessoa")).Value();
    if (pg_detalhe->currentWidget() == Tab5_credito) {
        TQuery *c = dm_cadastro->q_pessoa_contacredito;
        c->Close();
        c->ParamByName(QStringLiteral("idpessoa")).SetValue(id);
        c->Open();
        lblqtdcredito->setText(QString::number(c->RecordCount()));
    } else if (pg_detalhe->currentWidget() == tab6_histcompra) {
        TQuery *h = dm_consulta_reports->q_cliente_hist_compras;
        h->Close();
        h->ParamByName(QStringLiteral("idpessoa")).SetValue(id);
        h->Open();
        CALCULARTOTAISCOMPRAS();
    }
}

// Adds up the purchases in whole ten-thousandths, so that no cent is lost to floating-point sums.
// Rows are read by number instead of moving the cursor, and an empty list gives zero.
void Tfrmpessoa::CALCULARTOTAISCOMPRAS()
{
    TQuery *h = dm_consulta_reports->q_cliente_hist_compras;
    qint64 total = 0;
    const int i = h->FieldByName(QStringLiteral("total")).Index();
    for (int r = 0; r < h->RecordCount(); ++r)
        total += TField::Fixed4FromDecimal(h->RowValue(r, i).toString());
    lblqtdcompras->setText(QString::number(h->RecordCount()));
    // Turns ten-thousandths into cents, rounding halves away from zero. 12.3450 is 123450; adding
    // 50 and dividing by 100 gives 1235, that is 12,35. Integer division cuts towards zero, so a
    // negative total needs -50 to round the same way.
    lbltotalcompras->setText(TCurrencyEdit::FormatValue((total + (total >= 0 ? 50 : -50)) / 100, 2));
}
