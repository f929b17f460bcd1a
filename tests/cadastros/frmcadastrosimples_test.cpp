/*
 * Tests the simple registration windows, which all come from TFrmCadastroSimples::CRIAR and differ
 * by a numeric window code. A test creates a window, shows it with Mostrar, starts a row with the
 * new or edit button, sets fields through Campo and saves; it then compares the collected messages
 * with the expected ones and reads the tables directly. Questions and modal dialogs are prepared
 * in the answerer before the click that opens them. Detail lists live in shared dm_cadastro
 * datasets, so they are checked there and not in the window.
 */
#include "usuario_fixture.h"

#include "cadastros/frmcadastrosimples.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "platform/currencyedit.h"
#include "platform/dbedit.h"
#include "platform/memtable.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Adds automatic list opening and two short helpers to the user fixture. Because the lists fill on
// show, the tests can edit, delete or count without searching first.
class SimplesTest : public UsuarioTest {
protected:
    void SetUp() override
    {
        UsuarioTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so the derived one has
        // to stop here itself; otherwise it would go on to use a database the test was skipped
        // for.
        if (IsSkipped())
            return;
        AutoAbrir(1);
    }
    // Gives the field of the window's current record, so the same call can read another row after
    // a save, a search or a Locate.
    TField &Campo(TFrmCadastroSimples &f, const char *nome) { return f.Principal()->FieldByName(QLatin1String(nome)); }
    // Returns the first value of the query as an integer. It serves for flags such as ativo as
    // well as for counts, and a value that is null or not a number reads as 0.
    int Contar(const QString &sql) { return db().scalar(sql).toInt(); }
};

} // namespace

// One row per window code: the caption, the message for a wholly empty new row, and the table
// behind it. The message pins the order of the checks, since an empty row breaks several rules and
// just the first one may be reported.
TEST_F(SimplesTest, EveryMemberOpensUnderItsCodeAndRefusesAnEmptyRowWithItsFirstCheck)
{
    struct Caso {
        int codigo;
        const char *caption;
        const char *mensagem;
        const char *tabela;
    };
    // Codes 12 and 13 expect the same text for different reasons: the group window lacks its own
    // name, while the subgroup window asks for the group it belongs to before its own name.
    const Caso casos[] = {
        {1, "Função", "Necessário informar o nome da função !", "funcao_usuario"},
        {3, "Unidade de federação", "Necessário informar a UF !", "unidade_federacao"},
        {4, "Município", "Necessário informar o nome do Município !", "municipio"},
        {5, "Empresa", "Necessário informar a razão social !", "empresa"},
        {6, "Banco", "Necessário informar o código!", "banco"},
        {7, "Operadora", "Necessário informar o Nome da Opedadora!", "cartaooperadora"},
        {8, "Bandeira", "Necessário informar o Nome da Bandeira!", "cartaobandeira"},
        {9, "Conta Caixa", "Necessário informar o Nome da Conta!", "fin_contacaixa"},
        {10, "Forma Pagamento", "Necessário informar a descrição!", "fin_formapagto"},
        {11, "Depósito", "Necessário informar o nome!", "deposito"},
        {12, "Grupo", "Necessário informar o Nome do Grupo!", "est_grupo_produto"},
        {13, "SubGrupo", "Necessário informar o Nome do Grupo!", "est_subgrupo_produto"},
        {15, "Catálogo de Venda", "Necessário informar a descrição!", "pdv_catalogo"},
        {17, "Categoria Combo", "Necessário informar a descrição!", "pdv_combo_grupo"},
        {18, "Unidade", "Necessário informar a Sigla!", "est_unidade"},
        {19, "Marca", "Necessário informar o nome!", "marca_produto"},
        {20, "Fabricante", "Necessário informar o nome!", "fabricante_produto"},
        {22, "CFOP", "Necessário informar o Cfop!", "cfop"},
        {23, "CST / CSON", "Necessário informar o tipo !", "cst"},
        {24, "Natureza de Operação", "Necessário informar a descrição!", "natureza_operacao"},
        {25, "Imposto", "Selecione a operação!", "imposto"},
        {27, "Categoria do cliente", "Necessário informar a descrição !", "categoria_cliente"},
        {28, "Terminal Pdv", "Necessário informar a descrição!", "pdv_terminal"},
        {30, "Setor de Vendas", "Necessário informar a descrição!", "pdv_setor"},
        {29, "Centro de Custo", "Necessário informar o código!", "centro_custo"},
        {33, "Conta Gerencial", "Necessário informar o código!", "fin_contagerencial"},
        {37, "Tipo Documento", "Necessário informar a descrição!", "documentofinanceiro"},
        {48, "Região de Entrega e Taxas", "Necessário informar a descrição!", "entrega_regiao"},
        {50, "Mesa", "Necessário informar o código!", "mesa"},
        {51, "Atendente ou entregador", "Necessário informar o nome !", "atendente"},
        {53, "Tag Comanda", "Necessário informar o código!", "tag_comanda"},
        {54, "Promoções", "Necessário informar a descrição !", "produto_promocao"},
    };
    // Registers the window factories, which the TEMFABRICA check in the loop relies on.
    TFrmCadastroSimples::REGISTRAR();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        // Some tables may already hold rows, so the count is taken before and compared after
        // instead of being expected to be zero.
        const int antes = Contar(QStringLiteral("select count(*) from %1").arg(QLatin1String(c.tabela)));
        std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(c.codigo));
        ASSERT_TRUE(f);
        EXPECT_TRUE(Tdm_controle::TEMFABRICA(QString::fromLatin1(Tdm_controle::JANELA(c.codigo)->classe)));
        EXPECT_EQ(f->Tag, c.codigo);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
        Mostrar(*f);
        f->btNovo->click();
        ASSERT_TRUE(f->Editando());
        // Cleared right before the save, so the comparison sees the messages of this click alone
        // and a second message would fail it.
        answerer->ClearShown();
        f->btSalvar->click();
        EXPECT_EQ(answerer->Shown(), QStringList{QString::fromUtf8(c.mensagem)});
        // A refused save must leave the row open for correction; the cancel that follows is what
        // discards it.
        EXPECT_TRUE(f->Editando());
        f->btCancelar->click();
        EXPECT_EQ(Contar(QStringLiteral("select count(*) from %1").arg(QLatin1String(c.tabela))), antes);
    }
    EXPECT_EQ(TFrmCadastroSimples::CRIAR(21), nullptr); // the product window has its own class
}

// With the group filled in, the next check asks for the subgroup's own name. After the good save
// the row is current, still in edit, and shows the group's name through dcgrupo.
TEST_F(SimplesTest, SubgroupIsSavedRepositionedAndKeptInEdit)
{
    db().exec("INSERT INTO est_grupo_produto (idest_grupo_produto, descricao) VALUES (5, 'BEBIDAS')");
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(13));
    Mostrar(*f);
    f->btNovo->click();
    Campo(*f, "idest_grupo_produto").SetAsInteger(5);
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Necessário informar o Nome do SubGrupo!"});
    Campo(*f, "descricao").SetAsString(QStringLiteral("REFRIGERANTES"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    const int id = db().scalar("select idest_subgrupo_produto from est_subgrupo_produto where descricao = 'REFRIGERANTES'").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Campo(*f, "idest_subgrupo_produto").AsInteger(), id);
    EXPECT_EQ(Campo(*f, "dcgrupo").AsString(), QStringLiteral("BEBIDAS"));
    EXPECT_TRUE(f->Principal()->Editing());
}

// A code that identifies the row may be typed while the row is new and is locked once it is
// stored. The second half saves typed keys, where the window has to find the row again by what the
// user entered and not by a generated number.
TEST_F(SimplesTest, CodesAreTypedOnlyOnANewRowAndATypedKeyRepositionsTheList)
{
    for (const auto &[codigo, campo] : {std::pair{3, "uf"}, {6, "codpadrao"}, {22, "idcfop"}, {23, "cst"}}) {
        SCOPED_TRACE(codigo);
        std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(codigo));
        Mostrar(*f);
        f->btNovo->click();
        EXPECT_TRUE(f->Controle(QLatin1String(campo))->isEnabled());
        f->btCancelar->click();
        f->btPesquisarClick();
        // A table without rows has nothing to edit, so the locked state is checked just where the
        // search found a record.
        if (!f->Principal()->IsEmpty()) {
            f->btEditar->click();
            EXPECT_FALSE(f->Controle(QLatin1String(campo))->isEnabled());
            f->btCancelar->click();
        }
    }
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(22));
    Mostrar(*f);
    f->btNovo->click();
    Campo(*f, "idcfop").SetAsString(QStringLiteral("5102"));
    Campo(*f, "descricao").SetAsString(QStringLiteral("VENDA DE MERCADORIA"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    // The current record after the save is the one with the typed key, which shows that the list
    // was positioned by it.
    EXPECT_EQ(Campo(*f, "idcfop").AsString(), QStringLiteral("5102"));
    EXPECT_EQ(db().scalar("select descricao from cfop where idcfop = '5102'").toString(), QStringLiteral("VENDA DE MERCADORIA"));

    // CST: identified by tax and code; after a save always back to the list
    std::unique_ptr<TFrmCadastroSimples> c(TFrmCadastroSimples::CRIAR(23));
    Mostrar(*c);
    c->btNovo->click();
    Campo(*c, "tipo").SetAsString(QStringLiteral("CSON"));
    Campo(*c, "ref").SetAsInteger(1);
    Campo(*c, "cst").SetAsString(QStringLiteral("102"));
    Campo(*c, "descricao").SetAsString(QStringLiteral("TRIBUTADA SEM PERMISSÃO DE CRÉDITO"));
    answerer->ClearShown();
    c->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    EXPECT_FALSE(c->Editando());
    // Unlike the other windows here, this one leaves edit after the save and returns to page 0,
    // the list.
    EXPECT_EQ(c->pgprincipal->currentIndex(), 0);
    EXPECT_EQ(db().scalar("select tipo from cst where ref = 1 and cst = '102'").toString(), QStringLiteral("CSON"));
}

// Shows how each window chooses between deleting and deactivating: a catalogue or region in use is
// deactivated, a free one is deleted after a question, the default unit is refused, and another
// unit is deactivated.
TEST_F(SimplesTest, DeleteRulesByWindow)
{
    // Catalogue 1 is used by a product and region 1 by a person, while number 2 of each is free.
    // That use is the one difference that decides the expected outcome.
    db().exec("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'USADO'), (2, 'LIVRE')");
    db().exec("INSERT INTO produto (idproduto, descricao, idpdv_catalogo) VALUES (1, 'X', 1)");
    db().exec("INSERT INTO entrega_regiao (identrega_regiao, idempresa, descricao) VALUES (1, 1, 'CENTRO'), (2, 1, 'NORTE')");
    db().exec("INSERT INTO pessoa (idpessoa, razaosocial, nomefantasia, identrega_regiao) VALUES (1, 'A', 'A', 1)");
    Unidades();
    const QString desativar = QStringLiteral("A operação permitida para este registro é apenas a desativação.\n"
                                             "Deseja continuar com a desativação ?");
    struct Caso {
        int codigo;
        const char *chave;
        int id;
        QString pergunta; // empty: a message without a question
        QString mensagem;
        int linhas;       // rows left with that key
        int ativo;
    };
    const Caso casos[] = {
        {15, "idpdv_catalogo", 1, desativar, {}, 1, 0},
        {15, "idpdv_catalogo", 2, QStringLiteral("Excluír Registro ?"), {}, 0, 0},
        {48, "identrega_regiao", 1, desativar, {}, 1, 0},
        {48, "identrega_regiao", 2, QStringLiteral("Excluír Registro ?"), {}, 0, 0},
        {18, "idest_unidade", 1, {}, QStringLiteral("A unidade padrão não pode ser excluída!"), 1, 1},
        {18, "idest_unidade", 2, desativar, {}, 1, 0},
    };
    for (const Caso &c : casos) {
        // Makes the code and the key readable in one number: 1502 is window 15, key 2.
        SCOPED_TRACE(c.codigo * 100 + c.id);
        std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(c.codigo));
        Mostrar(*f);
        // Searches by key with an empty text, so the record to delete is the current one.
        dm_cadastro->PESQPADRAO(f->Principal(), QString(), QString::number(c.id));
        answerer->ClearShown();
        // A refusal asks nothing, so no reply is queued for it; a queued one would stay behind for
        // a later question.
        if (!c.pergunta.isEmpty())
            answerer->Answer(mrYes);
        f->btExcluir->click();
        EXPECT_EQ(answerer->Shown(), QStringList{c.pergunta.isEmpty() ? c.mensagem : c.pergunta});
        const QString from = c.codigo == 15 ? "pdv_catalogo" : c.codigo == 48 ? "entrega_regiao" : "est_unidade";
        EXPECT_EQ(Contar(QStringLiteral("select count(*) from %1 where %2 = %3").arg(from, QLatin1String(c.chave)).arg(c.id)),
                  c.linhas);
        // The flag can be read only when the row is still there. A kept row must show 0 after a
        // deactivation and 1 after the refusal.
        if (c.linhas) {
            EXPECT_EQ(Contar(QStringLiteral("select ativo from %1 where %2 = %3").arg(from, QLatin1String(c.chave)).arg(c.id)),
                      c.ativo);
        }
    }
}

// The profile has the right to register but not the one to cancel. The deposit window still offers
// deactivation, with a question worded differently from the one used by the other windows.
TEST_F(SimplesTest, DepositIsDeactivatedEvenWithoutTheDeleteRight)
{
    // The session query is closed so that the login below works with the new profile and not with
    // the one already loaded.
    dm_global->q_sessao_usuario->Close();
    Logar(QStringLiteral("ret_produtoacesso = 1, ret_produtocadastrar = 1"));
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(11));
    Mostrar(*f);
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QStringLiteral("1"));
    answerer->ClearShown();
    answerer->Answer(mrYes);
    f->btExcluir->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"A operação permitida é apenas a desativação do registro.\n"
                                             "Deseja continuar com a desativação ?"});
    EXPECT_EQ(Contar("select ativo from deposito where iddeposito = 1"), 0);
}

// Account 1 is revenue (CR) and account 2 is expense (CP). The chosen radio button acts as a
// filter on the list, survives a new search, and supplies the type of a new account.
TEST_F(SimplesTest, ExpenseFilterGivesNewAccountsTheirTypeAndSearchKeepsIt)
{
    db().exec("INSERT INTO fin_contagerencial (idfin_contagerencial, codigo, descricao, tipolanc, sinteticoanalitico) "
              "VALUES (1, '01', 'VENDAS', 'CR', 2), (2, '02', 'ALUGUEL', 'CP', 2)");
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(33));
    Mostrar(*f);
    f->rddesp->click();
    ASSERT_EQ(f->Principal()->RecordCount(), 1);
    EXPECT_EQ(Campo(*f, "descricao").AsString(), QStringLiteral("ALUGUEL"));
    // Searching again without a text would list both accounts if the filter were lost; one record
    // means it was applied again.
    f->btPesquisarClick();
    EXPECT_EQ(f->Principal()->RecordCount(), 1);
    f->btNovo->click();
    // The new account takes CP from the active filter, while sinteticoanalitico starts at 1
    // whatever the filter is.
    EXPECT_EQ(Campo(*f, "tipolanc").AsString(), QStringLiteral("CP"));
    EXPECT_EQ(Campo(*f, "sinteticoanalitico").AsInteger(), 1);
    f->btCancelar->click();
    f->rdambos->click();
    EXPECT_EQ(f->Principal()->RecordCount(), 2);
}

// Covers an operator with fee ranges as master and detail: ranges stay in memory until the save,
// go to the database together with the operator, and are undone together when one of them fails.
// After a failure the screen must be as it was before the save, so that the user can correct it
// and try again.
TEST_F(SimplesTest, NewOperatorIsWrittenWithItsFeeRangesInOneTransaction)
{
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(7));
    Mostrar(*f);
    f->btNovo->click();
    Campo(*f, "descricao").SetAsString(QStringLiteral("REDE X"));
    // Queues a handler for the fee dialog, so it has to be called before each click on btAdd. The
    // values are captured by copy because the handler runs later, when the parameters no longer
    // exist.
    auto taxa = [this](int de, int ate, const QString &valor) {
        answerer->OnModal([=](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 2);
            dlg->seDe->setValue(de);
            dlg->seAte->setValue(ate);
            dlg->seValor->setText(valor);
            // setText alone changes just the text shown; committing it makes the typed amount the
            // value of the edit. The text uses a decimal comma, so "3,99" is expected as 3.99 in
            // the table.
            dlg->seValor->CommitText();
            return int(mrOk);
        });
    };
    taxa(1, 1, QStringLiteral("2,50"));
    f->Botao(QStringLiteral("btAdd"))->click();
    taxa(2, 12, QStringLiteral("3,99"));
    f->Botao(QStringLiteral("btAdd"))->click();
    // Both ranges are on screen but none is stored, since they are written by the save.
    EXPECT_EQ(Contar("select count(*) from cartaooperadora_taxa"), 0);
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    const int id = db().scalar("select idcartaooperadora from cartaooperadora where descricao = 'REDE X'").toInt();
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cartaooperadora_taxa where idcartaooperadora = %1").arg(id)), 2);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select valor from cartaooperadora_taxa where ateparcela = 12")).toDouble(), 3.99);

    // a removal left with "Voltar" keeps the range
    f->btCancelar->click();
    f->btEditar->click();
    // The removal itself is confirmed with Yes, so the range is gone from the screen; cancelling
    // the edit must still leave both stored rows.
    answerer->Answer(mrYes);
    f->Botao(QStringLiteral("btDel"))->click();
    f->btCancelar->click();
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cartaooperadora_taxa where idcartaooperadora = %1").arg(id)), 2);

    // a failing fee row leaves nothing of a new operator
    f->btNovo->click();
    Campo(*f, "descricao").SetAsString(QStringLiteral("REDE Y"));
    taxa(1, 999, QStringLiteral("1,00"));
    f->Botao(QStringLiteral("btAdd"))->click();
    // The constraint is added after the range 1 to 999 has been entered, so the screen accepts it
    // and the database refuses it during the save. The stored ranges end at 1 and 12, so they pass
    // the new rule and the ALTER succeeds.
    db().exec("ALTER TABLE cartaooperadora_taxa ADD CONSTRAINT ck_taxa CHECK (ateparcela < 500)");
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Contar("select count(*) from cartaooperadora where descricao = 'REDE Y'"), 0);
    EXPECT_EQ(Contar("select count(*) from cartaooperadora_taxa where ateparcela = 999"), 0);
    ASSERT_EQ(answerer->Shown().size(), 1);
    // The text of the database error reaches the user, recognised here by the name of the
    // constraint.
    EXPECT_TRUE(answerer->Shown()[0].contains(QStringLiteral("ck_taxa"))) << answerer->Shown()[0].toStdString();
    // ... and the screen does not show it as saved: still a new row as typed, its range new again
    EXPECT_EQ(f->Principal()->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(*f, "descricao").AsString(), QStringLiteral("REDE Y"));
    EXPECT_TRUE(f->btSalvar->isEnabled());
    TQuery *taxas = dm_cadastro->q_cartaooperadora_taxa;
    ASSERT_EQ(taxas->RecordCount(), 1);
    // The range is back to operator 0. A key left from the undone attempt would tie it to an
    // operator that was never stored.
    EXPECT_EQ(taxas->FieldByName("idcartaooperadora").AsInteger(), 0);
    db().exec("ALTER TABLE cartaooperadora_taxa DROP CONSTRAINT ck_taxa");
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    const int y = db().scalar("select idcartaooperadora from cartaooperadora where descricao = 'REDE Y'").toInt();
    // The range belongs to the operator created by the second attempt, and the count without the
    // operator shows that the first attempt left no stray copy.
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cartaooperadora_taxa where idcartaooperadora = %1 and ateparcela = 999").arg(y)), 1);
    EXPECT_EQ(Contar("select count(*) from cartaooperadora_taxa where ateparcela = 999"), 1);

    // An edit that fails stays an edit, the stored row untouched.
    db().exec("ALTER TABLE cartaooperadora_taxa ADD CONSTRAINT ck_taxa2 CHECK (deparcela <> 13)");
    f->btCancelar->click();
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QString::number(id));
    f->btEditar->click();
    Campo(*f, "descricao").SetAsString(QStringLiteral("REDE X2"));
    taxa(13, 600, QStringLiteral("4,00"));
    f->Botao(QStringLiteral("btAdd"))->click();
    answerer->ClearShown();
    f->btSalvar->click();
    // One message means that the error was shown and no success text followed it.
    ASSERT_EQ(answerer->Shown().size(), 1);
    EXPECT_EQ(f->Principal()->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Campo(*f, "descricao").AsString(), QStringLiteral("REDE X2"));
    // The new name REDE X2 stays on the screen while the table still holds REDE X: the operator's
    // update was undone with the failed range, and its two earlier ranges remain.
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from cartaooperadora where idcartaooperadora = %1").arg(id)).toString(),
              QStringLiteral("REDE X"));
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from cartaooperadora_taxa where idcartaooperadora = %1").arg(id)), 2);
}

// An instalment form with zero due days is allowed after a question, and declining it writes
// nothing. The test also checks the defaults that a new form receives.
TEST_F(SimplesTest, InstalmentFormWithoutDueDaysAsksAndNewFormsGoLast)
{
    // Three active forms belong to company 1; D is inactive and E belongs to company 2. The
    // expected position 4 below therefore counts A, B and C and leaves the other two out.
    db().exec("INSERT INTO fin_formapagto (idempresa, descricao, ativo) VALUES (1, 'A', 1), (1, 'B', 1), (1, 'C', 1), "
              "(1, 'D', 0), (2, 'E', 1)");
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(10));
    Mostrar(*f);
    // forms written without the flag, and new ones, issue the fiscal document
    EXPECT_EQ(Contar("select count(*) from fin_formapagto where gerarnfe = 1"), 5);
    f->btNovo->click();
    EXPECT_EQ(Campo(*f, "ordemrec").AsInteger(), 4);
    EXPECT_EQ(Campo(*f, "gerarnfe").AsInteger(), 1);
    Campo(*f, "descricao").SetAsString(QStringLiteral("CREDIÁRIO"));
    Campo(*f, "tipo_primitivo").SetAsInteger(9);
    answerer->ClearShown();
    answerer->Answer(mrNo);
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"O número de dias de vencimento está zero!\nDeseja Continuar ?"});
    EXPECT_EQ(Contar("select count(*) from fin_formapagto where descricao = 'CREDIÁRIO'"), 0);
    // With 30 days the question no longer applies, so the save shows its success message and
    // nothing else.
    Campo(*f, "numdiasvenc").SetAsInteger(30);
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    EXPECT_EQ(Contar("select gerarnfe from fin_formapagto where descricao = 'CREDIÁRIO'"), 1);
}

// Fills a company step by step, each step removing the cause of the previous message, and checks
// that the window turns to the tab holding the field at fault.
TEST_F(SimplesTest, CompanyDocumentRegistrationAndAddressChecks)
{
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(5));
    Mostrar(*f);
    f->btNovo->click();
    // the three tax regimes to choose from, the normal one proposed
    auto *regime = static_cast<QComboBox *>(f->Controle(QStringLiteral("idtipoempresa")));
    EXPECT_EQ(regime->count(), 3);
    EXPECT_EQ(regime->currentText(), QStringLiteral("REGIME NORMAL"));
    auto *cnpj = static_cast<TDBEdit *>(f->Controle(QStringLiteral("cpfcnpj")));
    cnpj->setFocus();
    // The letter and the point must be dropped by the document field, so four keys leave "12".
    for (const QString &t : {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("."), QStringLiteral("2")}) {
        // The key code is 0 and the character travels in the event's text, sent straight to the
        // edit as a key press.
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QCoreApplication::sendEvent(cnpj, &k);
    }
    EXPECT_EQ(cnpj->text(), QStringLiteral("12"));

    Campo(*f, "razaosocial").SetAsString(QStringLiteral("MERCADO BOM PREÇO LTDA"));
    Campo(*f, "nomefantasia").SetAsString(QStringLiteral("BOM PREÇO"));
    struct Passo {
        const char *campo;
        QVariant valor;
        const char *mensagem;
        const char *aba; // tab shown with the message
    };
    // The steps build on each other and cannot be reordered. The two document numbers differ in
    // the last check digit: the weighted sum of the first thirteen digits is 120, 120 mod 11 is
    // 10, and 11 - 10 gives 1, so the number ending in 181 is valid and the one ending in 180 is
    // not.
    const Passo passos[] = {
        {"cpfcnpj", QStringLiteral("11222333000180"), "cpf/cnpj inválido !", "Principal"},
        {"cpfcnpj", QStringLiteral("11222333000181"), "Necessário informar o endereço !", "Endereço"},
        {"logradouro", QStringLiteral("RUA A"), "Necessário informar o bairro !", "Endereço"},
        {"bairro", QStringLiteral("CENTRO"), "Necessário informar a cidade !", "Endereço"},
        {"idmunicipio", 1, "Gravado com sucesso!", "Principal"},
    };
    Campo(*f, "inscestadual").SetAsString(QStringLiteral("110042490114")); // a valid SP registration
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.mensagem);
        Campo(*f, p.campo).SetValue(p.valor);
        answerer->ClearShown();
        f->btSalvar->click();
        EXPECT_EQ(answerer->Shown(), QStringList{QString::fromUtf8(p.mensagem)});
        // A good save reports no field at fault, so the tab is compared for the refusals alone.
        if (QString::fromUtf8(p.mensagem) != QLatin1String("Gravado com sucesso!")) {
            EXPECT_EQ(f->pg_detalhe->tabText(f->pg_detalhe->currentIndex()), QString::fromUtf8(p.aba));
        }
    }
    // a registration that fails the state's rule is refused
    Campo(*f, "inscestadual").SetAsString(QStringLiteral("110042490115"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Inscrição Estadual inválida para a UF SP !"});
    // The refused change did not reach the table, which still holds the number saved before.
    EXPECT_EQ(db().scalar("select inscestadual from empresa where nomefantasia = 'BOM PREÇO'").toString(),
              QStringLiteral("110042490114"));
}

// Checks the order of the tax rule's messages and the small search buttons beside the CST columns,
// each of which must fill the column it is named after and no other.
TEST_F(SimplesTest, TaxRuleChecksOperationFirstAndTheCstButtonFillsOnlyItsColumn)
{
    db().exec("INSERT INTO cst (ref, cst, descricao, tipo) VALUES (2, '49', 'OUTRAS', 'CST')");
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(25));
    Mostrar(*f);
    f->btNovo->click();
    EXPECT_EQ(Campo(*f, "uf").AsString(), QStringLiteral("SP")); // the company's state
    // The state is emptied together with the missing operation, so two checks could fail and the
    // message shows which one comes first.
    Campo(*f, "uf").Clear();
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Selecione a operação!"});

    // The search button opens another registration window, so the factories are registered before
    // it is clicked.
    TFrmCadastroSimples::REGISTRAR();
    // Plays the user in the CST picker. The search loads the single CST row inserted above, and
    // returning mrOk hands the current row's code back to the tax rule.
    answerer->OnModal([](QWidget *w) {
        auto *cst = dynamic_cast<TFrmCadastroSimples *>(w);
        EXPECT_EQ(cst->Tag, 23);
        EXPECT_TRUE(cst->PMODOBUSCA);
        cst->btPesquisarClick();
        return int(mrOk);
    });
    f->findChild<QPushButton *>(QStringLiteral("btBusca_PIS_CST"))->click();
    EXPECT_EQ(Campo(*f, "PIS_CST").AsString(), QStringLiteral("49"));
    EXPECT_TRUE(Campo(*f, "ICMS_CST").IsNull());
    EXPECT_TRUE(Campo(*f, "COFINS_CST").IsNull());

    // blanks pass the tax rule's description check (emptiness only)
    Campo(*f, "operacao").SetAsString(QStringLiteral("S"));
    Campo(*f, "uf").SetAsString(QStringLiteral("SP"));
    Campo(*f, "descricao").SetAsString(QStringLiteral("  "));
    answerer->ClearShown();
    f->btSalvar->click();
    // Reaching the question about the cfop shows that a description of two blanks got past its own
    // check.
    EXPECT_EQ(answerer->Shown(), QStringList{"Informe o cfop!"});
}

// A sector either sells every catalogue or the ones linked to it. The test moves catalogues
// between the available list and the linked list, saves, and opens the sector again to see both
// lists rebuilt from the stored links.
TEST_F(SimplesTest, SectorIsWrittenWithItsCataloguesAndAsksForARestart)
{
    db().exec("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'BEBIDAS'), (2, 'LANCHES'), (3, 'DOCES')");
    db().exec("INSERT INTO centro_custo (idcentro_custo, codigo, descricao, sinteticoanalitico) VALUES (1, '01', 'VENDAS', 2)");
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(30));
    Mostrar(*f);
    f->btNovo->click();
    EXPECT_EQ(Campo(*f, "todocatalogo").AsInteger(), 1);
    EXPECT_EQ(Campo(*f, "baixarestoquevenda").AsInteger(), 1);
    EXPECT_EQ(dm_cadastro->m_disponivel_catalogo->RecordCount(), 3);
    Campo(*f, "descricao").SetAsString(QStringLiteral("BAR"));
    Campo(*f, "iddeposito").SetAsInteger(1);
    Campo(*f, "idcentro_custo").SetAsInteger(1);
    Campo(*f, "todocatalogo").SetAsInteger(0);
    answerer->ClearShown();
    answerer->Answer(mrNo);
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Nenhum ítem informado o catálogo PDV! \nContinuar com a operação ?"});
    EXPECT_EQ(Contar("select count(*) from pdv_setor where descricao = 'BAR'"), 0);

    // every catalogue over and back leaves both lists as before; then two are linked
    f->Botao(QStringLiteral("btdir2"))->click();
    EXPECT_EQ(dm_cadastro->m_disponivel_catalogo->RecordCount(), 0);
    f->Botao(QStringLiteral("btesq2"))->click();
    EXPECT_EQ(dm_cadastro->m_disponivel_catalogo->RecordCount(), 3);
    EXPECT_EQ(dm_cadastro->q_pdv_setor_catalogo->RecordCount(), 0);
    // btdir1 moves just the current catalogue, so the wanted one is located before each click.
    ASSERT_TRUE(dm_cadastro->m_disponivel_catalogo->Locate(QStringLiteral("idpdv_catalogo"), 2));
    f->Botao(QStringLiteral("btdir1"))->click();
    ASSERT_TRUE(dm_cadastro->m_disponivel_catalogo->Locate(QStringLiteral("idpdv_catalogo"), 3));
    f->Botao(QStringLiteral("btdir1"))->click();
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!\nÉ necessário reiniciar o sistema para carregar as modificações."});
    const int id = db().scalar("select idpdv_setor from pdv_setor where descricao = 'BAR'").toInt();
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from pdv_setor_catalogo where idpdv_setor = %1 and idpdv_catalogo in (2, 3)").arg(id)), 2);

    // editing it again lists only the catalogue still free
    f->btCancelar->click();
    f->btEditar->click();
    // Of the three catalogues, 2 and 3 are linked, so 1 is the one still available.
    EXPECT_EQ(dm_cadastro->m_disponivel_catalogo->RecordCount(), 1);
    EXPECT_EQ(dm_cadastro->q_pdv_setor_catalogo->RecordCount(), 2);
}

// The picker lets the user choose any revenue account, so the rule is applied to the choice when
// it comes back. Account 1 has sinteticoanalitico 1 and is rejected; account 2 has 2 and is
// accepted.
TEST_F(SimplesTest, SectorAccountMustBeAnAnalyticRevenueAccount)
{
    db().exec("INSERT INTO fin_contagerencial (idfin_contagerencial, codigo, descricao, tipolanc, sinteticoanalitico) "
              "VALUES (1, '01', 'RECEITAS', 'CR', 1), (2, '01.01', 'VENDAS BALCÃO', 'CR', 2)");
    TFrmCadastroSimples::REGISTRAR();
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(30));
    Mostrar(*f);
    f->btNovo->click();
    // Queues the choice of one account for the next picker window. It must be called before the
    // search button is clicked, and it captures the key by copy because the handler runs after
    // this lambda has returned.
    auto escolher = [this](int id) {
        answerer->OnModal([=](QWidget *w) {
            auto *c = dynamic_cast<TFrmCadastroSimples *>(w);
            EXPECT_TRUE(c->rdrec->isChecked()); // opened on revenue accounts
            EXPECT_TRUE(c->Principal()->Locate(QStringLiteral("idfin_contagerencial"), id));
            return int(mrOk);
        });
    };
    escolher(1);
    answerer->ClearShown();
    f->findChild<QPushButton *>(QStringLiteral("btBusca_idfin_contagerencial"))->click();
    EXPECT_EQ(answerer->Shown().last(), QStringLiteral("A conta deve ser do tipo analítico para a operação de receita !"));
    // A rejected choice must not leave its key in the field.
    EXPECT_TRUE(Campo(*f, "idfin_contagerencial").IsNull());
    escolher(2);
    answerer->ClearShown();
    f->findChild<QPushButton *>(QStringLiteral("btBusca_idfin_contagerencial"))->click();
    EXPECT_EQ(Campo(*f, "idfin_contagerencial").AsInteger(), 2);
}

// Follows a promotion from its default dates through the discount dialog to deletion. Deleting
// removes the row for good; there is no deactivation question as in the catalogue or unit windows.
TEST_F(SimplesTest, PromotionIsValidForTodayAsksTheProductFirstAndIsReallyDeleted)
{
    db().exec("INSERT INTO produto (idproduto, idempresa, descricao, descricao_curta, preco_venda, ativo, tipoproduto) "
              "VALUES (5, 1, 'CHOCOLATE 90G', 'CHOCOLATE', 10, 1, 1)");
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(54));
    Mostrar(*f);
    f->btNovo->click();
    // The day comes from the same DATAHORAATUAL call that the application offers and not from the
    // local clock, so the comparison holds when the two differ.
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    EXPECT_EQ(Campo(*f, "dthrinicio").AsDateTime(), QDateTime(hoje, QTime(0, 0, 0)));
    // The period ends at the last second of the day, so a promotion created with the defaults
    // covers the whole of today.
    EXPECT_EQ(Campo(*f, "dthrfim").AsDateTime(), QDateTime(hoje, QTime(23, 59, 59)));
    answerer->ClearShown();
    // The discount is worked out from the product's price, so the button refuses until a product
    // is chosen.
    f->Botao(QStringLiteral("btpercvalor2"))->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Selecione o produto!"});
    Campo(*f, "idproduto").SetAsInteger(5);
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        // Both the dialog and its page may come back null. In that case the expectation records
        // the failure and mrCancel ends the dialog, instead of the handler using a null pointer.
        auto *pagina = dlg ? dlg->PAGINA<TPaginaDescAcresc>(1) : nullptr;
        EXPECT_NE(pagina, nullptr);
        if (!pagina)
            return int(mrCancel);
        pagina->edtPercDescAcresc->setText(QStringLiteral("15"));
        // Setting the text does not leave the field, so the exit handler that turns the percentage
        // into an amount is called directly.
        pagina->edtPercDescAcrescExit();
        EXPECT_DOUBLE_EQ(pagina->edtValDescontoAcresc->AsFloat(), 1.5); // 15 % of the price 10
        return int(mrOk);
    });
    f->Botao(QStringLiteral("btpercvalor2"))->click();
    // The percentage, and not the amount of 1.5, is what the dialog hands back to this field.
    EXPECT_DOUBLE_EQ(Campo(*f, "perc_desc_atacado").AsFloat(), 15.0);
    Campo(*f, "descricao").SetAsString(QStringLiteral("LEVE 3"));
    Campo(*f, "qtd_min_atacado").SetAsInteger(3);
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"}) << answerer->Shown().join(" | ").toStdString();
    EXPECT_EQ(Contar("select count(*) from produto_promocao where idproduto = 5 and idempresa = 1"), 1);
    f->btCancelar->click();
    answerer->ClearShown();
    answerer->Answer(mrYes);
    f->btExcluir->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Excluír Registro ?"});
    EXPECT_EQ(Contar("select count(*) from produto_promocao"), 0);
}

// Takes a table, a tag and an attendant through the same life: a refused save, a good save, an
// edit, and a delete. Tables and tags are deleted, while an attendant with sales is deactivated
// and keeps its row.
TEST_F(SimplesTest, SaleScreenCodesAndAttendantsAreCreatedEditedAndRemovedByTheirRules)
{
    // Code 50 works on the sector of the session, so the sector is set before any window is
    // created.
    dm_global->PIDPDV_SETOR = 1;
    // table 5 and tag 5 exist in another sector / company
    db().exec("INSERT INTO mesa (codmesa, idpdv_setor) VALUES ('5', 2)");
    db().exec("INSERT INTO tag_comanda (codcomanda, idempresa) VALUES ('5', 2)");
    using Valores = std::vector<std::pair<const char *, const char *>>;
    // Describes one window's run through the loop. The three SQL texts count rows after creating,
    // after editing and around the delete. The first two counts must be 1, and final_ gives the
    // last one: 0 when the row is gone, 1 when it remains deactivated.
    struct Caso {
        int codigo;
        Valores recusado;     // values refused on save ...
        const char *mensagem; // ... with this message
        Valores aceito;       // then these are saved
        const char *pesquisa; // the list search that finds the row
        Valores edicao;       // an edit saved as is
        const char *ocupa;    // SQL that holds the row (null: none)
        const char *bloqueio; // message of a refused delete (null: none)
        const char *pergunta; // the delete question answered Yes
        const char *criado, *editado, *final; // counts expected 1 after each step (final: 0 for a delete)
        int final_;
    };
    // A new table " 5 " is refused although 5 exists in sector 2 alone, so blanks are ignored and
    // the other sector counts. The attendant is refused for its document; its names stay typed in
    // the open row, so clearing the document is enough for the second save.
    const Caso casos[] = {
        {50, {{"codmesa", " 5 "}}, "Este código já foi cadastrado!", {{"codmesa", "7"}}, "7",
         {{"codmesa", "5"}}, // an edit may take a code of another sector
         "INSERT INTO movimento (iddocumento, origempedido, idstatusmovimento, statusmesa, idpdv_setor, codmesa)"
         " VALUES (4, 1, 1, 1, 1, '5')",
         "A operação não pode ser realizada. A mesa encontra-se ocupada.", "Excluír Registro ?",
         "select count(*) from mesa where codmesa = '7' and idpdv_setor = 1 and ativo = 1",
         "select count(*) from mesa where codmesa = '5' and idpdv_setor = 1",
         "select count(*) from mesa where codmesa = '5' and idpdv_setor = 1", 0},
        {53, {{"codcomanda", "5"}}, "Este código já foi cadastrado!", {{"codcomanda", "0007"}}, "0007",
         {{"codcomanda", "0008"}}, nullptr, nullptr, "Excluír Registro ?",
         "select count(*) from tag_comanda where codcomanda = '0007' and idempresa = 1",
         "select count(*) from tag_comanda where codcomanda = '0008'",
         "select count(*) from tag_comanda where codcomanda = '0008'", 0},
        {51, {{"nome", "ANA"}, {"nomered", "ANA"}, {"cpfcnpj", "12345678900"}}, "Cpf/Cnpj Inválido !",
         {{"cpfcnpj", ""}}, "ANA", {{"flgentregador", "1"}, {"perc_comissao_prod", "2.5"}},
         "INSERT INTO movimento_produto (idmovimento, item, idatendente) SELECT 1, 1, idatendente FROM atendente",
         nullptr, nullptr,
         "select count(*) from atendente where nome = 'ANA' and idempresa = 1 and ativo = 1 and flgentregador = 0",
         "select count(*) from atendente where flgentregador = 1 and perc_comissao_prod = 2.5",
         "select count(*) from atendente where nome = 'ANA' and ativo = 0", 1},
    };
    const QString desativar = QStringLiteral("A operação permitida para este registro é apenas a desativação.\n"
                                             "Deseja continuar com a desativação ?");
    // Sets the listed fields on the open row and leaves the others as they are, so values from a
    // refused save carry over to the next attempt.
    auto definir = [this](TFrmCadastroSimples &f, const Valores &v) {
        for (const auto &[campo, valor] : v)
            Campo(f, campo).SetAsString(QString::fromUtf8(valor));
    };
    // Clears the collected messages before saving, so the returned list belongs to this save
    // alone.
    auto salvar = [this](TFrmCadastroSimples &f) {
        answerer->ClearShown();
        f.btSalvar->click();
        return answerer->Shown();
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(c.codigo));
        ASSERT_TRUE(f);
        Mostrar(*f);
        f->btNovo->click();
        definir(*f, c.recusado);
        EXPECT_EQ(salvar(*f), QStringList{QString::fromUtf8(c.mensagem)});
        ASSERT_TRUE(f->Editando());
        definir(*f, c.aceito);
        EXPECT_EQ(salvar(*f), QStringList{"Gravado com sucesso!"});
        EXPECT_EQ(Contar(QString::fromUtf8(c.criado)), 1);
        // The saved row stays in edit, so the window goes back to the list before the search below
        // reloads it.
        f->btCancelar->click();

        dm_cadastro->PESQPADRAO(f->Principal(), QString::fromUtf8(c.pesquisa), QString());
        ASSERT_EQ(f->Principal()->RecordCount(), 1);
        f->btEditar->click();
        definir(*f, c.edicao);
        EXPECT_EQ(salvar(*f), QStringList{"Gravado com sucesso!"});
        EXPECT_EQ(Contar(QString::fromUtf8(c.editado)), 1);
        f->btCancelar->click();

        // The blocking or referring row is inserted after the edit, so that it affects the delete
        // and nothing before it.
        if (c.ocupa)
            db().exec(c.ocupa);
        answerer->ClearShown();
        // An occupied table is refused without a question, so no reply is queued until the table
        // has been freed.
        if (c.bloqueio) {
            f->btExcluir->click();
            EXPECT_EQ(answerer->Shown(), QStringList{QString::fromUtf8(c.bloqueio)});
            EXPECT_EQ(Contar(QString::fromUtf8(c.final)), 1);
            db().exec("UPDATE movimento SET idstatusmovimento = 1, statusmesa = 0"); // closed, table freed
            answerer->ClearShown();
        }
        answerer->Answer(mrYes);
        f->btExcluir->click();
        // A case without its own question expects the general deactivation text.
        EXPECT_EQ(answerer->Shown(), QStringList{c.pergunta ? QString::fromUtf8(c.pergunta) : desativar});
        EXPECT_EQ(Contar(QString::fromUtf8(c.final)), c.final_);
    }
    EXPECT_EQ(Contar("select count(*) from mesa where codmesa = '5'"), 1); // the other sector's is kept
}

// Creating a range of codes fills the gaps of the current sector or company and passes over codes
// that exist there. The second part checks that deleting all tags stops at the company's own.
TEST_F(SimplesTest, RangesOfCodesSkipExistingOnesAndAllTagsOfTheCompanyGoAtOnce)
{
    dm_global->PIDPDV_SETOR = 2;
    db().exec("INSERT INTO mesa (codmesa, idpdv_setor) VALUES ('5', 1), ('03', 2)");
    db().exec("INSERT INTO tag_comanda (codcomanda, idempresa) VALUES ('X', 1), ('Y', 2)");
    // Queues the answers for the range dialog: first number, last number and the width to pad with
    // zeros. It must be called before btNovoExtra is clicked.
    auto faixa = [this](int de, int ate, int zeros) {
        answerer->OnModal([=](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_EQ(dlg->pg_principal->currentWidget(), dlg->tab13_varioscodigos);
            dlg->edt13_de->setValue(de);
            dlg->edt13_ate->setValue(ate);
            dlg->edt13_zero->setValue(zeros);
            return int(mrOk);
        });
    };
    struct Caso {
        int codigo;
        int de, ate, zeros;
        const char *contagem; // rows of the session's sector or company afterwards
        int linhas;
        const char *exemplo;  // one code that must exist
    };
    // 1 to 12 at width 2 gives "01" to "12"; "03" is already there, so eleven rows are added and
    // twelve exist. Width 1 then gives "5" and "6", which are different codes from "05" and "06".
    // For tags, 998 to 1000 at width 2 is not cut: three new codes plus X make four. The cases
    // share the tables, so their order matters.
    const Caso casos[] = {
        {50, 1, 12, 2, "select count(*) from mesa where idpdv_setor = 2 and ativo = 1", 12, "01"},
        {50, 1, 12, 2, "select count(*) from mesa where idpdv_setor = 2", 12, "12"}, // a second run adds nothing
        {50, 5, 6, 1, "select count(*) from mesa where idpdv_setor = 2 and codmesa in ('5', '6')", 2, "5"},
        {53, 998, 1000, 2, "select count(*) from tag_comanda where idempresa = 1", 4, "1000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo * 100 + c.de);
        std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(c.codigo));
        Mostrar(*f);
        EXPECT_EQ(f->btNovoExtra->text(), QStringLiteral("Incluír Vários"));
        faixa(c.de, c.ate, c.zeros);
        f->btNovoExtra->click();
        EXPECT_EQ(Contar(QString::fromUtf8(c.contagem)), c.linhas);
        const char *campo = c.codigo == 50 ? "codmesa" : "codcomanda";
        // Code "5" is expected twice because sector 1 had it from the start; a range, unlike a
        // single new table, may repeat a code of another sector.
        EXPECT_EQ(Contar(QStringLiteral("select count(*) from %1 where %2 = '%3'")
                             .arg(c.codigo == 50 ? "mesa" : "tag_comanda", campo, c.exemplo)),
                  c.codigo == 50 && QByteArray(c.exemplo) == "5" ? 2 : 1);
    }

    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(53));
    Mostrar(*f);
    QPushButton *todos = f->Botao(QStringLiteral("btExcluirAll"));
    ASSERT_TRUE(todos);
    f->btNovo->click();
    // Deleting everything is blocked while a row is being entered and is available again after the
    // cancel.
    EXPECT_FALSE(todos->isEnabled());
    f->btCancelar->click();
    EXPECT_TRUE(todos->isEnabled());
    answerer->ClearShown();
    answerer->Answer(mrYes);
    todos->click();
    EXPECT_EQ(answerer->Shown(), (QStringList{"Deseja excluír todos os registros ? ", "Operação realizada com sucesso!"}));
    EXPECT_EQ(Contar("select count(*) from tag_comanda where idempresa = 1"), 0);
    EXPECT_EQ(Contar("select count(*) from tag_comanda where idempresa = 2"), 1);
}

// The first pass leaves the short name empty and expects it to be built from the first and last
// words; the second gives one and expects it to be kept.
TEST_F(SimplesTest, AttendantShortNameComesFromTheFirstAndLastWordsUnlessTyped)
{
    std::unique_ptr<TFrmCadastroSimples> f(TFrmCadastroSimples::CRIAR(51));
    Mostrar(*f);
    auto *nome = static_cast<QLineEdit *>(f->Controle(QStringLiteral("nome")));
    for (const auto &[digitado, esperado] : {std::pair{"", "MARIA SOUZA"}, {"MARIAZINHA", "MARIAZINHA"}}) {
        f->btNovo->click();
        Campo(*f, "nomered").SetAsString(QString::fromUtf8(digitado));
        // The blanks around the name and the middle words "DA SILVA" must not reach the short
        // name, which becomes "MARIA SOUZA".
        Campo(*f, "nome").SetAsString(QStringLiteral("  MARIA DA SILVA SOUZA "));
        // The name is set through the field and not typed, so the signal that triggers the short
        // name is raised by hand, after both fields have their values.
        emit nome->editingFinished();
        EXPECT_EQ(Campo(*f, "nomered").AsString(), QString::fromUtf8(esperado));
        f->btCancelar->click();
    }
}
