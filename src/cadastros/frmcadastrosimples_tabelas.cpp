// The members of the small registration family: controls, save checks, reposition key and the
// rules of each window.
#include "cadastros/frmcadastrosimples.h"

#include "cadastros/cadastroui.h"
#include "cadastros/dialogospdv.h"
#include "cadastros/dm_cadastro.h"
#include "cadastros/validacao.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <map>

using namespace cadastroui;
using C = TFrmCadastroSimples::TCampo;
using D = TFrmCadastroSimples::TDefinicao;
using X = TFrmCadastroSimples::TExclusao;

namespace {

C texto(const char *campo, const char *legenda, int limite = 0, const char *aba = nullptr)
{
    // The positional order is type, column, caption, length limit, tab. Without a tab text aba
    // stays null; verificarEmpresa looks for such a field (cpfcnpj) on tab0_principal and for the
    // address fields on the tab named by their text.
    return {C::Texto, campo, legenda, limite, aba};
}
C codigo(const char *campo, const char *legenda, int limite)
{
    C c = texto(campo, legenda, limite);
    // Used for codes the user types himself: uf, idcfop and cst, which are also the key column of
    // their windows, and the bank's codpadrao, which is not, since that window is keyed by
    // idbanco.
    c.soNovo = true;
    return c;
}
C decimal(const char *campo, const char *legenda, const char *aba = nullptr)
{
    // The third argument is the tab, not a length as in texto. A literal 0 passed there would
    // compile as a null tab, so a limit given by mistake can go unnoticed.
    return {C::Decimal, campo, legenda, 0, aba};
}
C check(const char *campo, const char *legenda, const char *aba = nullptr)
{
    return {C::Check, campo, legenda, 0, aba};
}
C ativo() { return check("ativo", "Ativo"); }
C lista(const char *campo, const char *legenda, const char *fonte, const char *chave, const char *mostra,
        int busca = 0, const char *aba = nullptr)
{
    // busca is the number of the registration window that maintains the listed table, for example
    // 4 for the cities and 12 for the product groups; 0 stands for none given. It comes before
    // aba, so a list on another tab has to state it. mostra may join several columns with a
    // semicolon, as in "nomemunicipio;uf".
    C c{C::Lista, campo, legenda, 0, aba, fonte, chave, mostra, busca};
    return c;
}
C radio(const char *campo, const char *legenda, const char *itens, const char *valores)
{
    // Labels and stored values are two parallel lists split by "|", matched by position. With
    // "ICMS|PIS/COFINS|IPI|OUTROS" and "1|2|3|0", choosing OUTROS stores 0, so both texts must be
    // reordered together. The labels travel in mostra, the member that list fields use for their
    // shown columns.
    C c{C::Radio, campo, legenda};
    c.mostra = itens;
    c.valores = valores;
    return c;
}
C numero(const char *campo, const char *legenda, const char *aba = nullptr)
{
    return {C::Numero, campo, legenda, 0, aba};
}
C datahora(const char *campo, const char *legenda)
{
    return {C::DataHora, campo, legenda};
}

TDataSet *ds(TFrmCadastroSimples &f) { return f.Principal(); }

QString valor(TFrmCadastroSimples &f, const char *campo)
{
    // The text comes back as the field holds it, untrimmed; callers for which blanks mean empty
    // trim it themselves.
    return ds(f)->FieldByName(QLatin1String(campo)).AsString();
}

// Key presses other than digits, Backspace, Enter and Esc are dropped.
class SoDigitos : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            // Keys that produce no text, such as the arrows or Shift, count as control keys;
            // without that test they would fail the digit test below and be swallowed.
            const bool controle = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return
                || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape || t.isEmpty();
            // The range is compared by hand because QChar::isDigit would also accept digits of
            // other scripts. "7" passes, "a" and "-" do not. Returning true stops the event before
            // the edit sees it.
            if (!controle && !(t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')))
                return true;
        }
        return QObject::eventFilter(o, e);
    }
};

// ---- company: input filters, digits on leaving, document and registration checks
void montarEmpresa(TFrmCadastroSimples &f)
{
    // One filter object serves both edits and is owned by the form. It sees key presses only, so
    // text pasted with the mouse gets past it; for the postcode the clean-up on leaving the field
    // deals with that.
    auto *filtro = new SoDigitos(&f);
    for (const char *c : {"cpfcnpj", "cep"})
        f.Controle(QLatin1String(c))->installEventFilter(filtro);
    auto digitos = [&f](const char *campo) {
        // Builds the slot for one column. The lambda keeps the bare pointer to the column name, so
        // callers must pass a string literal or something else that outlives the form.
        return TEventGuard::Wrap([&f, campo] {
            TDataSet *d = ds(f);
            if (!d->Editing())
                return;
            TField &x = d->FieldByName(QLatin1String(campo));
            // A null field stays null instead of turning into an empty string. For the postcode,
            // "01310-100" becomes "01310100", which is exactly the 8 characters its control
            // allows.
            if (!x.IsNull())
                x.SetAsString(SONUMERO(x.AsString()));
        });
    };
    auto *cep = static_cast<QLineEdit *>(f.Controle(QStringLiteral("cep")));
    QObject::connect(cep, &QLineEdit::editingFinished, &f, digitos("cep"));
    for (const char *c : {"cpfcnpj", "inscestadual", "inscmunicipal"})
        QObject::connect(static_cast<QLineEdit *>(f.Controle(QLatin1String(c))), &QLineEdit::editingFinished, &f,
                         digitos("cpfcnpj"));
}

void verificarEmpresa(TFrmCadastroSimples &f)
{
    QWidget *endereco = f.Aba(QStringLiteral("Endereço"));
    // The checks run from the document through the address to the state registration, with no
    // return between them: the order relies on Recusar leaving the method, so that the user gets
    // one message at a time. Each call names the tab and the control that belong to the refusal.
    if (!validacao::CpfCnpj(valor(f, "cpfcnpj")))
        Recusar(QStringLiteral("cpf/cnpj inválido !"), f.pg_detalhe, f.tab0_principal, f.Controle(QStringLiteral("cpfcnpj")));
    // The address fields are missing from the required list of the definition in tabela(), so
    // these checks are what makes them mandatory. Text made of blanks counts as empty.
    if (valor(f, "logradouro").trimmed().isEmpty())
        Recusar(QStringLiteral("Necessário informar o endereço !"), f.pg_detalhe, endereco, f.Controle(QStringLiteral("logradouro")));
    if (valor(f, "bairro").trimmed().isEmpty())
        Recusar(QStringLiteral("Necessário informar o bairro !"), f.pg_detalhe, endereco, f.Controle(QStringLiteral("bairro")));
    // This has to stay ahead of the state lookup below, which uses idmunicipio as its parameter
    // and would find no city for a null value.
    if (ds(f)->FieldByName(QStringLiteral("idmunicipio")).IsNull())
        Recusar(QStringLiteral("Necessário informar a cidade !"), f.pg_detalhe, endereco, f.Controle(QStringLiteral("idmunicipio")));
    if (!validacao::Cep(valor(f, "cep")))
        Recusar(QStringLiteral("Cep inválido !"), f.pg_detalhe, endereco, f.Controle(QStringLiteral("cep")));
    // the state registration is checked against the state of the company's city
    const QString uf = dm_global->GETCAMPOTABELA(QStringLiteral("uf"), QStringLiteral("municipio"),
                                                 QStringLiteral("idmunicipio = :id"), {{QStringLiteral("id"), valor(f, "idmunicipio")}});
    // The rule depends on the state: a city whose row says SP has its registration tested under
    // SP, and the same two letters appear in the message. Moving the company to a city in another
    // state can therefore make an unchanged number fail.
    if (!validacao::InscricaoEstadual(valor(f, "inscestadual"), uf))
        Recusar(QStringLiteral("Inscrição Estadual inválida para a UF %1 !").arg(uf), f.pg_detalhe, f.tab0_principal,
                f.Controle(QStringLiteral("inscestadual")));
}

// ---- payment form: a "PARCELADO" form with 0 due days asks first
void verificarFormaPagto(TFrmCadastroSimples &f)
{
    // The dialog is the last operand, so it opens only when both values match. Type 9 with 30 days
    // saves without a question, type 9 with 0 days asks, and another type with 0 days passes.
    // Answering anything but yes stops the save.
    if (ds(f)->FieldByName(QStringLiteral("tipo_primitivo")).AsInteger() == 9
        && ds(f)->FieldByName(QStringLiteral("numdiasvenc")).AsInteger() == 0
        && MessageYesNo(QStringLiteral("O número de dias de vencimento está zero!\nDeseja Continuar ?")) != mrYes)
        Abort();
}

// ---- card operator: the fee ranges, cached and written with the operator
void montarOperadora(TFrmCadastroSimples &f)
{
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("tab1_taxas"));
    f.pg_detalhe->addTab(aba, QStringLiteral("Taxas"));
    auto *l = new QVBoxLayout(aba);
    auto *ds_taxa = new TDataSource(&f);
    ds_taxa->setObjectName(QStringLiteral("ds_cartaooperadora_taxa"));
    // The grid, both buttons and taxasOperadora work on this one query, so a range added or
    // removed here is what the save later finds as a pending update.
    ds_taxa->SetDataSet(dm_cadastro->q_cartaooperadora_taxa);
    auto *grade = new TDBGrid(aba);
    grade->setObjectName(QStringLiteral("grid_taxa"));
    grade->SetDataSource(ds_taxa);
    // Ranges cannot be typed into the grid; they are entered through the dialog of the add button,
    // which fills all three columns before it posts.
    grade->SetReadOnly(true);
    grade->SetColumns({Coluna(QStringLiteral("deparcela"), QStringLiteral("De parcela")),
                       Coluna(QStringLiteral("ateparcela"), QStringLiteral("Até parcela")),
                       Coluna(QStringLiteral("valor"), QStringLiteral("valor"), QStringLiteral("#,##0.00"))});
    l->addWidget(grade);
    auto *btAdd = botao(aba, "btAdd", QStringLiteral("Adicionar"));
    auto *btDel = botao(aba, "btDel", QStringLiteral("Remover"));
    l->addWidget(comBotao(btAdd, btDel));
    QObject::connect(btAdd, &QPushButton::clicked, &f, TEventGuard::Wrap([&f] {
        if (!f.Editando())
            return;
        Tfrmdlg_geral dlg(&f);
        // The page is chosen by position, so inserting or moving a page ahead of it in
        // Tfrmdlg_geral would open the wrong one. The range dialog for tables and tags selects its
        // page by widget instead.
        dlg.pg_principal->setCurrentIndex(2);
        if (TModalRunner::ShowModal(&dlg) != mrOk)
            return;
        TQuery *q = dm_cadastro->q_cartaooperadora_taxa;
        // The new row gets no idcartaooperadora here. An operator that is still being created may
        // have no key yet, and taxasOperadora supplies it at save time.
        q->Append();
        q->FieldByName(QStringLiteral("deparcela")).SetAsInteger(dlg.seDe->value());
        q->FieldByName(QStringLiteral("ateparcela")).SetAsInteger(dlg.seAte->value());
        // The amount is handed over as text built from the scaled whole number and its count of
        // decimals, so 250 with 2 decimals stands for 2.50 and no binary fraction is involved on
        // this side.
        q->FieldByName(QStringLiteral("valor")).SetAsString(TCurrencyEdit::ToDecimalText(dlg.seValor->ScaledValue(), dlg.seValor->DecimalPlaces()));
        q->Post();
    }));
    QObject::connect(btDel, &QPushButton::clicked, &f, TEventGuard::Wrap([] {
        TQuery *q = dm_cadastro->q_cartaooperadora_taxa;
        // The question comes last in the condition, so nothing is asked when the query is closed
        // or there is no range to remove.
        if (q->Active() && !q->IsEmpty() && MessageYesNo(QStringLiteral("Excluír Registro ?")) == mrYes)
            q->Delete();
    }));
}

void taxasOperadora(TFrmCadastroSimples &f)
{
    TQuery *q = dm_cadastro->q_cartaooperadora_taxa;
    // Without pending changes the ranges are not touched. Otherwise SETID receives the link column
    // and the value in the Tag of the main dataset, which has to hold the operator's key by this
    // point.
    if (q->Active() && q->UpdatesPending())
        dm_cadastro->SETID(q, QStringLiteral("idcartaooperadora"), true, int(ds(f)->Tag()));
}

// ---- promotions: the product's price beside the discount, the discount by percentage dialog
double precoDoProduto(TFrmCadastroSimples &f)
{
    // The result is 0 when there is no current row, no product chosen, no open product list, or no
    // match in that list. Callers cannot tell these cases from a product whose price is 0.
    if (!ds(f)->Active() || ds(f)->IsEmpty())
        return 0;
    const QVariant id = ds(f)->FieldByName(QStringLiteral("idproduto")).Value();
    TQuery *lista = dm_consulta_reports ? dm_consulta_reports->q_lista_produto4 : nullptr;
    if (id.isNull() || !lista || !lista->Active())
        return 0;
    // The column positions are looked up once, ahead of the loop, because the scan reads the list
    // by row and column number.
    const int ik = lista->FieldByName(QStringLiteral("idproduto")).Index();
    const int ip = lista->FieldByName(QStringLiteral("preco_venda")).Index();
    // A plain scan from the first row that stops at the first match. Reading by row number avoids
    // First and Next on the list. The keys are compared as text, so 12 held in one integer type
    // equals 12 held in another.
    for (int r = 0; r < lista->RecordCount(); ++r)
        if (lista->RowValue(r, ik).toString() == id.toString())
            return lista->RowValue(r, ip).toDouble();
    return 0;
}

void montarPromocao(TFrmCadastroSimples &f)
{
    auto *gppreco = new QGroupBox(QString(), f.tab0_principal);
    gppreco->setObjectName(QStringLiteral("gppreco"));
    auto *l = new QFormLayout(gppreco);
    auto *preco = new QLabel(gppreco);
    preco->setObjectName(QStringLiteral("lblpreco"));
    l->addRow(QStringLiteral("Preço de venda:"), preco);
    auto *b = botao(f.tab0_principal, "btpercvalor2", QStringLiteral("..."));
    // If the tab has some other kind of layout the cast gives null; the button and the price box
    // then remain children of the tab but are placed in no layout.
    if (auto *form = qobject_cast<QFormLayout *>(f.tab0_principal->layout())) {
        form->addRow(QStringLiteral("% desconto (calcular):"), b);
        form->addRow(gppreco);
    }
    gppreco->setVisible(false);
    auto mostrar = [&f, gppreco, preco] {
        // Active is tested first so that the field is not looked up on a closed dataset. This
        // lambda serves two signals, and the price box is visible only while the promotion has a
        // product.
        const bool escolhido = ds(f)->Active() && !ds(f)->FieldByName(QStringLiteral("idproduto")).IsNull();
        gppreco->setVisible(escolhido);
        // The price becomes whole cents by rounding, not by cutting off: 19.99 * 100 is slightly
        // below 1999 in a double, and truncation would show 19.98.
        preco->setText(TCurrencyEdit::FormatValue(qRound64(precoDoProduto(f) * 100), 2));
    };
    // The cast is unchecked and needs idproduto to stay a C::Lista field in the definition of
    // window 54.
    QObject::connect(static_cast<QComboBox *>(f.Controle(QStringLiteral("idproduto"))), &QComboBox::currentIndexChanged,
                     &f, TEventGuard::Wrap(mostrar));
    // Opening a row for editing need not change the index of the combo box, so the price is
    // refreshed on this click as well.
    QObject::connect(f.btEditar, &QPushButton::clicked, &f, TEventGuard::Wrap(mostrar));
    QObject::connect(b, &QPushButton::clicked, &f, TEventGuard::Wrap([&f] {
        if (!f.Editando())
            return;
        if (ds(f)->FieldByName(QStringLiteral("idproduto")).IsNull())
            Recusar(QStringLiteral("Selecione o produto!"), nullptr, nullptr, f.Controle(QStringLiteral("idproduto")));
        // p works in both directions: it goes in with the price and the current discount and comes
        // back with the percentage chosen in the dialog. The field is written only when the dialog
        // returns true, so cancelling leaves the discount as it was.
        TDialogosPdv::TPercentual p;
        p.base = precoDoProduto(f);
        p.percentual = ds(f)->FieldByName(QStringLiteral("perc_desc_atacado")).AsCurrency();
        if (TDialogosPdv::Percentual(&f, p))
            ds(f)->FieldByName(QStringLiteral("perc_desc_atacado")).SetAsFloat(p.percentual);
    }));
}

const std::map<int, D> &tabela()
{
    // The map is built on the first call and then kept unchanged until the program ends. DEFINICAO
    // hands out pointers into it, which is why it is static and const rather than rebuilt for each
    // caller.
    static const std::map<int, D> t = [] {
        std::map<int, D> m;
        // The number inside the definition is the map key. emplace does not overwrite, so a second
        // definition with a number already in use would be dropped without a word. The argument is
        // taken by value: def(municipio) stores a copy, and changes made to municipio afterwards
        // would be lost.
        auto def = [&m](D d) { m.emplace(d.codigo, std::move(d)); };
        // The positional values are the window number, the form name, the title, the dataset, the
        // key column, the controls, the required fields with their messages, and the grid columns
        // with their headings. A dataset column has to exist for each name used in the last three
        // lists.
        def({1, "Tfrmfuncao_usuario", "Função", "q_funcao_usuario", "idfuncao_usuario",
             {texto("descricao", "Nome da Função:", 20), ativo()},
             {{"descricao", "Necessário informar o nome da função !"}},
             {{"descricao", "Descrição"}, {"ativo", "Ativo"}}});
        // The two-letter code is itself the key of this table, so other windows store it directly:
        // their UF lists use "uf" both as key and as shown text.
        def({3, "Tfrmunidade_federacao", "Unidade de federação", "q_uf", "uf",
             {codigo("uf", "UF:", 20), texto("descricao", "Nome estado:", 20), texto("codibge", "Código IBGE:", 20), ativo()},
             {{"uf", "Necessário informar a UF !"}, {"descricao", "Necessário informar o Nome do Estado !"}},
             {{"uf", "UF"}, {"descricao", "Nome estado"}, {"codibge", "Código IBGE"}, {"ativo", "Ativo"}}});
        D municipio{4, "Tfrmmunicipio", "Município", "q_municipio", "idmunicipio",
                    {texto("nomemunicipio", "Nome do Muncípio:", 100), lista("uf", "UF:", "ds_UF", "uf", "uf"),
                     texto("ibge_codigo", "Código IBGE:", 7), ativo()},
                    {{"nomemunicipio", "Necessário informar o nome do Município !"}, {"uf", "Necessário informar a UF !"}},
                    {{"nomemunicipio", "Município"}, {"uf", "UF"}, {"ibge_codigo", "Código IBGE"}, {"ativo", "Ativo"}}};
        // A list fed by a data source such as ds_UF has the matching query named here. The
        // spelling differs in case from q_uf, the dataset that window 3 edits, so copy these names
        // exactly.
        municipio.listas = {"q_UF"};
        def(municipio);
        // The text "Endereço" also serves verificarEmpresa to find the tab, so it has to change in
        // both places. Only the three names and numbers listed as required are covered by the
        // generic check; address, city and postcode are left to verificarEmpresa.
        D empresa{5, "TFrmEmpresa", "Empresa", "q_empresa", "idempresa",
                  {texto("razaosocial", "Razão Social:", 150), texto("nomefantasia", "Nome Fantasia:", 150),
                   texto("cpfcnpj", "Cpf / Cnpj:", 14), texto("inscestadual", "Inscrição Estadual:", 20),
                   texto("inscmunicipal", "Inscrição Municipal:", 20), ativo(), {C::Imagem, "logo", "Logo"},
                   lista("idtipoempresa", "Tipo Empresa:", "ds_tipoempresa", "idtipoempresa", "descricao"),
                   texto("telefone1", "Telefone 1:", 20), texto("telefone2", "Telefone 2:", 20),
                   texto("email", "E-Mail:", 255), texto("cep", "Cep:", 8, "Endereço"),
                   texto("logradouro", "Endereço:", 150, "Endereço"), texto("numero", "Número:", 20, "Endereço"),
                   texto("bairro", "Bairro:", 100, "Endereço"), texto("complemento", "Complemento:", 150, "Endereço"),
                   lista("idmunicipio", "Cidade:", "ds_municipio", "idmunicipio", "nomemunicipio;uf", 4, "Endereço"),
                   texto("respempresa", "Nome do responsável pela empresa:", 150, "Responsável pela empresa")},
                  {{"razaosocial", "Necessário informar a razão social !"},
                   {"nomefantasia", "Necessário informar o nome fantasia !"},
                   {"cpfcnpj", "Necessário informar o cpf/cnpj !"}},
                  {{"razaosocial", "Razão Social"}, {"nomefantasia", "Nome Fantasia"}, {"cpfcnpj", "Cpf/Cnpj"},
                   {"telefone1", "Telefone"}, {"ativo", "Ativo"}}};
        empresa.listas = {"q_municipio", "q_tipoempresa"};
        empresa.verificar = verificarEmpresa;
        empresa.montar = montarEmpresa;
        def(empresa);
        def({6, "TfrmBanco", "Banco", "q_banco", "idbanco",
             {codigo("codpadrao", "Código do Banco:", 3), texto("descricao", "Nome:", 20), texto("ISPB", "ISPB:", 10), ativo()},
             {{"codpadrao", "Necessário informar o código!"}, {"descricao", "Necessário informar o nome!"}},
             {{"codpadrao", "Código"}, {"descricao", "Nome"}, {"ISPB", "ISPB"}, {"ativo", "Ativo"}}});
        D operadora{7, "TFrmCartaoOperadora", "Operadora", "q_cartaooperadora", "idcartaooperadora",
                    {texto("descricao", "Nome da Operadora: ", 100), ativo()},
                    {{"descricao", "Necessário informar o Nome da Opedadora!"}},
                    {{"descricao", "Operadora"}, {"ativo", "Ativo"}}};
        operadora.montar = [](TFrmCadastroSimples &f) { montarOperadora(f); };
        operadora.detalhes = taxasOperadora;
        def(operadora);
        D bandeira{8, "TFrmCartaoBandeira", "Bandeira", "q_cartaobandeira", "idcartaobandeira",
                   {texto("descricao", "Nome da Bandeira: ", 100), texto("clisitefcred", "Código Clisitef - Crédito:", 20),
                    texto("clisitefdeb", "Código Clisitef - Débito:", 20), texto("pgwebcred", "Código pgWeb - Crédito:", 20),
                    texto("pgwebdeb", "Código pgWeb - Débito:", 20), ativo()},
                   {{"descricao", "Necessário informar o Nome da Bandeira!"}},
                   {{"descricao", "Bandeira"}, {"ativo", "Ativo"}}};
        bandeira.transacao = true;
        def(bandeira);
        // The bank list shows how column and key can differ: the chosen bank's idbanco is stored
        // in conta_idbanco. The bank fields are not required, so an account that is just a cash
        // box can be saved with a description alone.
        D contacaixa{9, "TFrmFin_ContaCaixa", "Conta Caixa", "q_fin_contacaixa", "idfin_contacaixa",
                     {texto("descricao", "Nome da Conta:", 150), ativo(),
                      lista("conta_idbanco", "Banco:", "ds_banco", "idbanco", "codpadrao;descricao", 6, "Conta bancária"),
                      texto("conta_codigoagencia", "Agência:", 20, "Conta bancária"),
                      texto("conta_digitoagencia", "Dígito:", 5, "Conta bancária"),
                      texto("conta_contacorrente", "Conta Corrente:", 30, "Conta bancária"),
                      texto("conta_digitocc", "Dígito:", 5, "Conta bancária")},
                     {{"descricao", "Necessário informar o Nome da Conta!"}},
                     {{"descricao", "Conta"}, {"ativo", "Ativo"}}};
        contacaixa.listas = {"q_banco"};
        def(contacaixa);
        // verificarFormaPagto reads tipo_primitivo and numdiasvenc from this window by name. The
        // days sit on the "Parâmetros" tab, away from the type, so a zero there is easy to
        // overlook.
        D forma{10, "TFrmFin_FormaPagto", "Forma Pagamento", "q_fin_formapagto", "idfin_formapagto",
                {texto("descricao", "Descrição:", 150),
                 lista("tipo_primitivo", "Tipo Primitivo:", "ds_tipo_primitivo", "TIPO_PRIMITIVO", "DESCRICAO"),
                 lista("tipolanc", "Tipo Operação:", "ds_tipolanc", "tipolanc", "descricao"), ativo(),
                 lista("idfin_contacaixa", "Conta Caixa Padrão:", "ds_fin_contacaixa", "idfin_contacaixa", "descricao", 9),
                 check("compensar", "Compensar automaticamente na conta"), numero("ordemrec", "Ordem de exibição:"),
                 numero("numdiasvenc", "Dias de Vencimento:", "Parâmetros"),
                 numero("maxparcelas", "Máx. de parcelas", "Parâmetros"),
                 check("hab_preenchimento_dados", "Habilitar preenchimento de dados (Cartão, Cheque ou Depósito)", "Parâmetros"),
                 lista("iddocumentofinanceiro", "Tipo Documento (Financeiro):", "ds_lista_documentofinanceiro",
                       "iddocumentofinanceiro", "descricao", 37, "Parâmetros"),
                 check("gerarnfe", "Permitir gerar NF-e para esta modalidade", "Parâmetros"),
                 check("hab_sangria_suprimento", "Permitir Suprimento ou Sangria no Caixa PDV", "Parâmetros")},
                {{"descricao", "Necessário informar a descrição!"}},
                {{"descricao", "Descrição"}, {"ordemrec", "Ordem"}, {"ativo", "Ativo"}}};
        forma.listas = {"q_tipolanc", "q_tipo_primitivo", "q_fin_contacaixa", "q_lista_documentofinanceiro"};
        forma.verificar = verificarFormaPagto;
        def(forma);
        D deposito{11, "TFrmDeposito", "Depósito", "q_deposito", "iddeposito",
                   {texto("descricao", "Nome:", 255), check("padrao", "Padrão"), ativo(),
                    texto("cep", "Cep:", 8, "Endereço"), texto("logradouro", "Endereço:", 150, "Endereço"),
                    texto("numero", "Número:", 20, "Endereço"), texto("bairro", "Bairro:", 100, "Endereço"),
                    texto("complemento", "Complemento:", 150, "Endereço"), texto("cidade", "Cidade:", 255, "Endereço"),
                    texto("uf", "UF:", 10, "Endereço"), texto("email", "E-Mail:", 255, "Contato"),
                    texto("telefone1", "Telefone 1:", 20, "Contato"), texto("telefone2", "Telefone 2:", 20, "Contato"),
                    texto("respcontato", "Responsável:", 150, "Contato")},
                   {{"descricao", "Necessário informar o nome!"}},
                   {{"descricao", "Nome"}, {"padrao", "Padrão"}, {"ativo", "Ativo"}}};
        // No referencia query accompanies this mode. Sale sectors point at these rows, since SETOR
        // makes iddeposito a required field.
        deposito.exclusao = X::SoDesativa;
        def(deposito);
        def({12, "TFrmEst_Grupo_Produto", "Grupo", "q_est_grupo_produto", "idest_grupo_produto",
             {texto("descricao", "Nome:", 150), ativo()},
             {{"descricao", "Necessário informar o Nome do Grupo!"}},
             {{"descricao", "Grupo"}, {"ativo", "Ativo"}}});
        // The group appears in the grid as dcgrupo, a column without a control, so the dataset has
        // to supply it beside idest_grupo_produto, the column that is actually stored.
        D subgrupo{13, "TFrmest_SubGrupo_Produto", "SubGrupo", "q_est_subgrupo_produto", "idest_subgrupo_produto",
                   {lista("idest_grupo_produto", "Grupo:", "ds_est_grupo_produto", "idest_grupo_produto", "descricao", 12),
                    texto("descricao", "SubGrupo:", 100), ativo()},
                   {{"idest_grupo_produto", "Necessário informar o Nome do Grupo!"},
                    {"descricao", "Necessário informar o Nome do SubGrupo!"}},
                   {{"descricao", "SubGrupo"}, {"dcgrupo", "Grupo"}, {"ativo", "Ativo"}}};
        subgrupo.listas = {"q_est_grupo_produto"};
        def(subgrupo);
        D catalogo{15, "TFrmPdv_Categoria_Produto", "Catálogo de Venda", "q_pdv_catalogo", "idpdv_catalogo",
                   {texto("descricao", "Descrição :", 100), ativo()},
                   {{"descricao", "Necessário informar a descrição!"}},
                   {{"descricao", "Descrição"}, {"ativo", "Ativo"}}};
        catalogo.exclusao = X::Referencia;
        // The parameter is named like the key column of the window. If products 40 and 52 use the
        // catalogue, the query returns 40; if none does, it still returns one row, holding null.
        catalogo.referencia = "select min(idproduto) as fkey from produto where idpdv_catalogo = :idpdv_catalogo";
        def(catalogo);
        D combo{17, "TFrmComplemento_Produto", "Categoria Combo", "q_pdv_combo_grupo", "idpdv_combo_grupo",
                {texto("descricao", "Descrição:", 100), ativo()},
                {{"descricao", "Necessário informar a descrição!"}},
                {{"descricao", "Descrição"}, {"ativo", "Ativo"}}};
        combo.transacao = true;
        combo.exclusao = X::Referencia;
        // Works as for the catalogue, but the reference is sought in the link table between
        // products and combo groups rather than in the product itself.
        combo.referencia = "select min(idproduto) as fk from produto_combo_grupo where idpdv_combo_grupo=:idpdv_combo_grupo";
        def(combo);
        D unidade{18, "TFrmest_unidade", "Unidade", "q_est_unidade", "idest_unidade",
                  {texto("sigla_unidade", "Sigla:", 6), texto("descricao", "Descrição:", 100),
                   texto("unid_tributada", "Unidade Tributada:", 6), ativo()},
                  {{"sigla_unidade", "Necessário informar a Sigla!"}, {"descricao", "Necessário informar a Descrição!"},
                   {"unid_tributada", "Necessário informar a Unidada Tributada!"}},
                  {{"sigla_unidade", "Sigla"}, {"descricao", "Descrição"}, {"unid_tributada", "Unid. Tributada"}, {"ativo", "Ativo"}}};
        unidade.exclusao = X::UnidadePadrao;
        def(unidade);
        def({19, "TFrmmarca_produto", "Marca", "q_marca_produto", "idmarca_produto",
             {texto("descricao", "Nome:", 150), ativo()},
             {{"descricao", "Necessário informar o nome!"}},
             {{"descricao", "Marca"}, {"ativo", "Ativo"}}});
        def({20, "TFrmfabricante", "Fabricante", "q_fabricante_produto", "idfabricante_produto",
             {texto("descricao", "Nome:", 100), ativo()},
             {{"descricao", "Necessário informar o nome!"}},
             {{"descricao", "Fabricante"}, {"ativo", "Ativo"}}});
        // The CFOP is typed by the user and is the key at the same time, which is why it goes
        // through codigo() while most windows leave their key out of the controls.
        def({22, "TFrmcfop", "CFOP", "q_cfop", "idcfop",
             {codigo("idcfop", "CFOP:", 5), texto("descricao", "Descrição:", 255), ativo()},
             {{"idcfop", "Necessário informar o Cfop!"}, {"descricao", "Necessário informar a descrição!"}},
             {{"idcfop", "CFOP"}, {"descricao", "Descrição"}, {"ativo", "Ativo"}}});
        // The second radio stores numbers that do not follow its display order: OUTROS comes last
        // on screen and is stored as 0. The grid shows the tax through the column referente, not
        // through ref, so the dataset has to provide both.
        D cst{23, "TFrmcst", "CST / CSON", "q_cst", "cst",
              {radio("tipo", "Tipo", "CST|CSON", "CST|CSON"),
               radio("ref", "Imposto Referente", "ICMS|PIS/COFINS|IPI|OUTROS", "1|2|3|0"),
               codigo("cst", "Código:", 3), texto("descricao", "Descrição:", 255), ativo()},
              {{"tipo", "Necessário informar o tipo !"}, {"ref", "Necessário informar o imposto referente !"},
               {"cst", "Necessário informar o código!"}, {"descricao", "Necessário informar a descrição!"}},
              {{"referente", "Imposto"}, {"tipo", "Tipo"}, {"cst", "Código"}, {"descricao", "Descrição"}, {"ativo", "Ativo"}}};
        cst.voltarAposSalvar = true;
        def(cst);
        def({24, "Tfrmnatureza_operacao", "Natureza de Operação", "q_natureza_operacao", "idnatureza_operacao",
             {texto("descricao", "Descrição:", 255), ativo()},
             {{"descricao", "Necessário informar a descrição!"}},
             {{"descricao", "Descrição"}, {"ativo", "Ativo"}}});
        // Fields that carry the same tab text belong together, so a heading has to be spelled
        // identically in all its fields, as the long one on the interstate shares is. The four CST
        // columns already listed for the grid get their controls in the loop that follows.
        D imposto{25, "TFrmimposto", "Imposto", "q_imposto", "idimposto",
                  {radio("operacao", "Operação", "Entrada|Saída", "E|S"), lista("uf", "UF:", "ds_UF", "uf", "uf"),
                   texto("descricao", "Descrição:", 255),
                   lista("idcfop", "CFOP:", "ds_cfop", "idcfop", "idcfop;descricao", 22),
                   decimal("ICMS_pICMS", "% ICMS", "Alíquotas"), decimal("PIS_pPIS", "% PIS", "Alíquotas"),
                   decimal("COFINS_pCOFINS", "% COFINS", "Alíquotas"), decimal("IPI_pIPI", "% IPI", "Alíquotas"),
                   decimal("ICMS_pST", "% ST", "Demais alíquotas"),
                   decimal("ICMS_pFCPSTRet", "% FCP ST Retido", "Demais alíquotas"),
                   decimal("ICMS_pRedBCEfet", "% Red. BC Efetivo", "Demais alíquotas"),
                   decimal("ICMS_pICMSEfet", "% ICMS Efetetivo", "Demais alíquotas"),
                   decimal("PISST_pPis", "% PIS ST", "Demais alíquotas"),
                   decimal("COFINSST_pCOFINS", "% COFINS ST", "Demais alíquotas"),
                   decimal("ICMSUFDest_pFCPUFDest", "% FCP UF Destino", "Partilha do ICMS e fundo de probreza"),
                   decimal("ICMSUFDest_pICMSUFDest", "% ICMS UF Destino", "Partilha do ICMS e fundo de probreza"),
                   decimal("ICMSUFDest_pICMSInter", "% ICMS Interestadual", "Partilha do ICMS e fundo de probreza"),
                   decimal("ICMSUFDest_pICMSInterPart", "% Provisório de ICMS Interestadual",
                           "Partilha do ICMS e fundo de probreza")},
                  {{"operacao", "Selecione a operação!"}, {"uf", "Selecione a UF!"},
                   {"descricao", "Informe a descrição!", false}, {"idcfop", "Informe o cfop!"}},
                  {{"operacao", "Operação"}, {"uf", "UF"}, {"descricao", "Descrição"}, {"idcfop", "CFOP"},
                   {"ICMS_CST", "CST ICMS"}, {"PIS_CST", "CST PIS"}, {"COFINS_CST", "CST COFINS"},
                   {"IPI_CST", "CST IPI"}, {"ativo", "Ativo"}}};
        // Writing out std::pair for the first element fixes the element type of the list, and the
        // others can then be plain braces.
        for (const auto &[campo, legenda] : {std::pair{"ICMS_CST", "CST / CSON ICMS:"}, {"PIS_CST", "CST PIS:"},
                                             {"COFINS_CST", "CST COFINS:"}, {"IPI_CST", "CST IPI:"}}) {
            C c = texto(campo, legenda, 3, "Código Tributário");
            // Window 23 registers the CST codes. These four stay text fields of 3 characters with
            // a search number, unlike the CFOP above, which is a list with its own source.
            c.busca = 23;
            // The controls have to be appended before def(imposto), because def stores a copy of
            // the definition.
            imposto.campos.push_back(c);
        }
        imposto.listas = {"q_cfop", "q_UF"};
        imposto.exclusao = X::Referencia;
        // A tax rule counts as used as soon as one row of produto_imposto names it; a null result
        // means that no product does.
        imposto.referencia = "select min(idproduto) as fk from produto_imposto where idimposto = :idimposto";
        def(imposto);
        D categoria{27, "Tfrmcategoriacliente", "Categoria do cliente", "q_categoria_cliente", "idcategoria_cliente",
                    {numero("idcategoria_cliente", "Código:"), texto("descricao", "Descrição:", 20), ativo()},
                    {{"descricao", "Necessário informar a descrição !"}},
                    {{"idcategoria_cliente", "Código"}, {"descricao", "Descrição"}, {"ativo", "Ativo"}}};
        // numero() does not set soNovo, so it is set here by hand. front() relies on the code
        // being the first control in the list above; another field placed ahead of it would
        // receive the flag instead.
        categoria.campos.front().soNovo = true;
        def(categoria);
        // hostlogou and dthoralogou are shown in the grid but have no control, so this window
        // displays the last access without letting the user change it. The number 30 in the sector
        // list is the window registered by SETOR().
        D terminal{28, "Tfrmterminalpdv", "Terminal Pdv", "q_pdv_terminal", "idpdv_terminal",
                   {texto("descricao", "Descrição:", 30),
                    lista("idpdv_setor", "Setor de venda:", "ds_pdv_setor_ativo", "idpdv_setor", "descricao", 30), ativo()},
                   {{"descricao", "Necessário informar a descrição!"}, {"idpdv_setor", "Necessário informar o setor de vendas!"}},
                   {{"descricao", "Terminal"}, {"dcsetor", "Setor"}, {"hostlogou", "Último acesso (computador)"},
                    {"dthoralogou", "Último acesso"}, {"ativo", "Ativo"}}};
        terminal.listas = {"q_pdv_setor_ativo"};
        def(terminal);
        // Definitions that need more code live in static methods of the class and are registered
        // like the others; their position in this sequence has no effect, since the map orders by
        // number.
        def(TFrmCadastroSimples::SETOR());
        D centro{29, "TfrmCentroCusto", "Centro de Custo", "q_centro_custo", "idcentro_custo",
                 {texto("codigo", "Código: (Ex. 01.01.01.0001)", 20), texto("descricao", "Descrição:", 150),
                  radio("sinteticoanalitico", "Tipo", "Sintético|Analítico", "1|2"), check("padrao", "Padrão"), ativo()},
                 {{"codigo", "Necessário informar o código!"}, {"descricao", "Necessário informar a descrição!"}},
                 {{"codigo", "Código"}, {"descricao", "Descrição"}, {"dctipo", "Tipo"}, {"ativo", "Ativo"}}};
        centro.listas = {"q_empresa"};
        def(centro);
        // The values CR and CP stored by the second radio are used elsewhere: the sector window
        // opens its account list with tipolanc CR and so asks for the revenue accounts. Changing a
        // value here would empty that list.
        D conta{33, "Tfrmfin_contagerencial", "Conta Gerencial", "q_fin_contagerencial", "idfin_contagerencial",
                {texto("codigo", "Código: (Ex. 01.01.01.0001)", 20), texto("descricao", "Descrição:", 150),
                 radio("sinteticoanalitico", "Tipo Lançamento", "Sintético|Analítico", "1|2"),
                 radio("tipolanc", "Tipo Operação", "Receita|Despesa", "CR|CP"), ativo()},
                {{"codigo", "Necessário informar o código!"}, {"descricao", "Necessário informar a descrição!"},
                 {"sinteticoanalitico", "Necessário informar o tipo lançamento!"},
                 {"tipolanc", "Necessário informar o tipo operação!"}},
                {{"codigo", "Código"}, {"descricao", "Descrição"}, {"dctipo", "Tipo"},
                 {"dctipooperacao", "Operação"}, {"ativo", "Ativo"}}};
        conta.listas = {"q_empresa"};
        conta.filtroTipolanc = true;
        def(conta);
        def({37, "Tfrmdocumentofinanceiro", "Tipo Documento", "q_documentofinanceiro", "iddocumentofinanceiro",
             {texto("descricao", "Nome:", 100), ativo()},
             {{"descricao", "Necessário informar a descrição!"}},
             {{"descricao", "Nome"}, {"ativo", "Ativo"}}});
        D regiao{48, "TFrmEntrega_regiao", "Região de Entrega e Taxas", "q_entrega_regiao", "identrega_regiao",
                 {texto("descricao", "Nome:", 100), decimal("taxa", "Taxa:"), ativo()},
                 {{"descricao", "Necessário informar a descrição!"}},
                 {{"descricao", "Região"}, {"taxa", "Taxa"}, {"ativo", "Ativo"}}};
        regiao.exclusao = X::Referencia;
        // Two tables can refer to a region, and each has its own column. A region used by customer
        // record 15 but by no movement gives fk1 15 and fk2 null, so testing one column would not
        // be enough.
        regiao.referencia =
            "select(select min(idpessoa)  from pessoa p  where identrega_regiao = :identrega_regiao) as fk1,"
            "(select min(idmovimento)  from movimento where identrega_regiao = :identrega_regiao) as fk2";
        def(regiao);
        def(TFrmCadastroSimples::MESA());
        def(TFrmCadastroSimples::ATENDENTE());
        def(TFrmCadastroSimples::TAGCOMANDA());
        // montarPromocao depends on two of these controls: idproduto, which must remain a list,
        // and perc_desc_atacado, which the percentage dialog fills. The product list has no entry
        // in listas, and precoDoProduto yields 0 for as long as its query is closed.
        D promocao{54, "Tfrmproduto_promocao", "Promoções", "q_produto_promocao", "idproduto_promocao",
                   {texto("descricao", "Descrição:", 255), ativo(), datahora("dthrinicio", "Início Validade:"),
                    datahora("dthrfim", "Fim Validade:"),
                    lista("idproduto", "Produto:", "ds_lista_produto4", "idproduto", "descricao_curta"),
                    decimal("perc_desc_atacado", "% desconto:"), decimal("qtd_min_atacado", "Qtde unit. mínima:")},
                   {{"descricao", "Necessário informar a descrição !"}, {"idproduto", "Necessário informar o produto !"}},
                   {{"dtcadastro", "Dt. Cadastro"}, {"descricao", "Descrição"}, {"nmproduto", "Produto"},
                    {"dthrinicio", "Início"}, {"dthrfim", "Fim"}, {"nmusuario", "Cadastrado por"}, {"ativo", "Ativo"}}};
        promocao.exclusao = X::Direta;
        promocao.montar = montarPromocao;
        def(promocao);
        return m;
    }();
    return t;
}

} // namespace

const TFrmCadastroSimples::TDefinicao *TFrmCadastroSimples::DEFINICAO(int codigo)
{
    // A number without a definition, such as 2, gives null, so callers have to test the result. A
    // pointer that is returned belongs to the static map: it stays valid for the rest of the run
    // and must not be deleted.
    const auto &t = tabela();
    const auto it = t.find(codigo);
    return it == t.end() ? nullptr : &it->second;
}
