/*
 * Tests the product form Tfrmproduto together with its data module: tax rules, packagings, combo
 * groups and their items, stock adjustment, the percentage tool, deletion, search and picker. The
 * lists hang on the product and stay in memory until the save, which writes product and lists in
 * one transaction; two tests force that transaction to fail with a temporary CHECK constraint.
 * Helpers such as EscolherRegra, Embalagem and Ajuste queue the answer for one modal window and
 * must be called before the button that opens it. Results are read both from the form's datasets
 * and from the database, since the two may differ until a save succeeds.
 */
#include "usuario_fixture.h"

#include "cadastros/dm_produto.h"
#include "cadastros/frmcadastrosimples.h"
#include "cadastros/frmdlg_produto.h"
#include "cadastros/frmproduto.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "platform/currencyedit.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "../platform/widgettestutil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ProdutoTest : public UsuarioTest {
protected:
    void SetUp() override
    {
        UsuarioTest::SetUp();
        if (IsSkipped())
            return;
        AutoAbrir(1);
        Unidades();
        db().exec("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'BEBIDAS')");
        db().exec("INSERT INTO cfop (idcfop, descricao) VALUES ('5102', 'VENDA')");
        // Rule 1 is the one the tests link; its CFOP 5102 is how they recognise it in the
        // product's list.
        db().exec("INSERT INTO imposto (idimposto, descricao, uf, operacao, idcfop, ICMS_CST, PIS_CST, ICMS_pICMS) "
                  "VALUES (1, 'SAIDA SP', 'SP', 'S', '5102', '102', '49', 18), (2, 'ENTRADA SP', 'SP', 'E', '1102', '00', '70', 0)");
        db().exec("INSERT INTO pdv_combo_grupo (idpdv_combo_grupo, descricao) VALUES (1, 'ACOMPANHAMENTOS')");
        // Product 100 belongs to company 1 and product 101 to none, which gives the bar code test
        // both kinds of owner.
        db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta, codbarras, EAN, idest_unidade, preco_venda, "
                  "idempresa) VALUES (100, 'BATATA FRITA', 'BATATA', '0100', NULL, 1, 8, 1), "
                  "(101, 'REFRIGERANTE LATA', 'REFRI', '7891000315507', '7891000315507', 1, 5, NULL)");
        f = std::make_unique<Tfrmproduto>(new Tdm_produto);
        Mostrar(*f);
    }
    void TearDown() override
    {
        // Destroys the form while the base fixture still stands; a null pointer after a skipped
        // SetUp is fine.
        f.reset();
        UsuarioTest::TearDown();
    }

    TField &Campo(const char *nome) { return f->Principal()->FieldByName(QLatin1String(nome)); }
    int Contar(const QString &sql) { return db().scalar(sql).toInt(); }

    // Starts a new product and fills in enough for a save to succeed, leaving it in insert.
    // Without codbarras the field is left alone and the save derives a code from the key.
    void Preencher(const QString &nome, const QString &codbarras = {})
    {
        f->btNovo->click();
        Campo("descricao").SetAsString(nome);
        Campo("idest_unidade").SetAsInteger(1);
        Campo("idpdv_catalogo").SetAsInteger(1);
        // Sale price 12.50 over cost 10 is what the profit check relies on.
        Campo("preco_venda").SetAsString(QStringLiteral("12.50"));
        Campo("preco_custo").SetAsString(QStringLiteral("10"));
        if (!codbarras.isEmpty())
            Campo("codbarras").SetAsString(codbarras);
    }

    // The tax-rule page answers with the rule of that key.
    void EscolherRegra(int idimposto)
    {
        // The key is captured by copy, as the handler runs once this function has returned.
        answerer->OnModal([=](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_produto *>(w);
            EXPECT_NE(dlg, nullptr);
            // EXPECT does not stop the handler, and ASSERT cannot be used in a function that
            // returns a value, so a wrong window is left by hand before the pointer is used.
            if (!dlg)
                return int(mrCancel);
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 1);
            // Choosing a rule means leaving the dataset's cursor on it; after mrOk the form links
            // the row it finds there.
            EXPECT_TRUE(dm_consulta_reports->q_imposto->Locate(QStringLiteral("idimposto"), idimposto));
            return int(mrOk);
        });
    }
    void Embalagem(int unidade, const QString &quantidade)
    {
        answerer->OnModal([=](QWidget *w) {
            auto *c = w->findChild<TDBLookupComboBox *>(QStringLiteral("cmb17_unidade"));
            auto *q = w->findChild<TCurrencyEdit *>(QStringLiteral("edtQtde1"));
            EXPECT_TRUE(c && q);
            if (!c || !q)
                return int(mrCancel);
            c->SetKeyValue(unidade);
            q->setText(quantidade);
            q->CommitText(); // as leaving the field does
            // The button's own handling runs as for a user, before the handler reports mrOk.
            w->findChild<QPushButton *>(QStringLiteral("btSelecionar"))->click();
            return int(mrOk);
        });
    }
    void Ajuste(const QString &quantidade, bool retirar, const QString &historico = QStringLiteral("CONTAGEM"))
    {
        answerer->OnModal([=](QWidget *w) {
            auto *unidade = w->findChild<TDBLookupComboBox *>(QStringLiteral("cmb16_estunidade_conv"));
            EXPECT_EQ(unidade ? unidade->KeyValue().toInt() : 0, 1); // the product's own unit
            w->findChild<QLineEdit *>(QStringLiteral("edt16_historico"))->setText(historico);
            auto *qtde = w->findChild<TCurrencyEdit *>(QStringLiteral("edt16_qtde"));
            // The quantity is passed without a sign, with a decimal comma; the direction comes
            // from the operation box below.
            qtde->setText(quantidade);
            qtde->CommitText();
            w->findChild<QComboBox *>(QStringLiteral("cmb16_operacao"))->setCurrentIndex(retirar ? 1 : 0);
            w->findChild<QPushButton *>(QStringLiteral("btSelecionar"))->click();
            return int(mrOk);
        });
    }

    std::unique_ptr<Tfrmproduto> f;
};

} // namespace

TEST_F(ProdutoTest, NewProductIsWrittenWithTaxRulePackagingAndComboUnderItsNewKey)
{
    // The blanks around the name are there to be trimmed: the stored record is looked up further
    // down by the bare name.
    Preencher(QStringLiteral("  CERVEJA LONG NECK 355ML "));
    emit f->edtNome->editingFinished();
    // Defaults of a new product that Preencher does not set.
    EXPECT_EQ(Campo("perc_max_desconto").AsInteger(), 100);
    EXPECT_EQ(Campo("tipoproduto").AsInteger(), 1);
    EXPECT_TRUE(f->lblinfocodbarras->isVisible());
    f->CALCULARLUCROS();
    // Profit is measured on the cost: (12.50 - 10) / 10 is 25 %. Measured on the sale price it
    // would be 20 %.
    EXPECT_DOUBLE_EQ(f->edtPercLucroVenda->AsFloat(), 25.0);

    EscolherRegra(1);
    f->btAdd3->click();
    EscolherRegra(1); // linked already: ignored
    f->btAdd3->click();
    EXPECT_EQ(f->dm->q_produto_imposto->RecordCount(), 1);
    EXPECT_EQ(f->dm->q_produto_imposto->FieldByName("idcfop").AsString(), QStringLiteral("5102"));

    Embalagem(2, QStringLiteral("12"));
    f->btAdd4->click();
    answerer->ClearShown();
    // Same unit with another quantity: the unit alone makes it a duplicate, and the 12 entered
    // first is what gets stored.
    Embalagem(2, QStringLiteral("6"));
    f->btAdd4->click();
    EXPECT_EQ(Mensagens(), QStringList{"Esta conversão já foi adicionada !"});

    // Registers the window class that btAdd1 opens to pick a combo group.
    TFrmCadastroSimples::REGISTRAR();
    answerer->OnModal([](QWidget *w) {
        auto *g = dynamic_cast<TFrmCadastroSimples *>(w);
        EXPECT_EQ(g->Tag, 17);
        // Moves the picker to group 1, the row it will hand back.
        dm_cadastro->PESQPADRAO(g->Principal(), QString(), QStringLiteral("1"));
        return int(mrOk);
    });
    f->btAdd1->click();
    ASSERT_EQ(f->dm->q_produto_combo_grupo->RecordCount(), 1);
    // A group just added allows one choice until told otherwise.
    EXPECT_EQ(f->dm->q_produto_combo_grupo->FieldByName("qtd_escolha").AsInteger(), 1);
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_produto *>(w);
        // The search narrows the list to product 100, so the marking that follows picks that
        // product.
        dlg->edtpesquisa->setText(QStringLiteral("BATATA"));
        dlg->btFiltrarClick();
        dm_consulta_reports->MARCAR(dm_consulta_reports->q_pesq_produto_ativo, QStringLiteral("sel"), 1);
        return int(mrOk);
    });
    f->btAdd5->click();
    ASSERT_EQ(f->dm->q_produto_combo_grupo_item->RecordCount(), 1);
    // The item carries the key of the group it was added under, not just that of the product.
    EXPECT_EQ(f->dm->q_produto_combo_grupo_item->FieldByName("idpdv_combo_grupo").AsInteger(), 1);
    EXPECT_EQ(f->dm->q_produto_combo_grupo->FieldByName("idpdv_combo_grupo").AsInteger(), 1);
    answerer->ClearShown();
    f->btDel1->click(); // a group with items stays
    EXPECT_EQ(Mensagens(), QStringList{"Necessário remover todos os ítens abaixo!"});

    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Gravado com sucesso!"}) << Mensagens().join(" | ").toStdString();
    const int id = db().scalar("select idproduto from produto where descricao = 'CERVEJA LONG NECK 355ML'").toInt();
    // Has to be a fresh key above the seeded 100 and 101; the checks below use it to find the
    // child rows.
    ASSERT_GT(id, 101);
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao_curta from produto where idproduto = %1").arg(id)).toString(),
              QStringLiteral("CERVEJA LONG NECK 355ML")); // trimmed, short name from the name
    // With no bar code typed, the key padded to four digits is used: 102 becomes 0102. A longer
    // key would stay whole, as rightJustified does not cut.
    EXPECT_EQ(db().scalar(QStringLiteral("select codbarras from produto where idproduto = %1").arg(id)).toString(),
              QString::number(id).rightJustified(4, QLatin1Char('0')));
    // The lists were filled before the product had a key, so these counts show that the save put
    // the new key into them.
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from produto_imposto where idproduto = %1 and idimposto = 1").arg(id)), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select qtd_unidade_controle from produto_unid_conversao where idproduto = %1 "
                                         "and idest_unidade_equivalente = 2").arg(id)).toDouble(), 12.0);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from produto_combo_grupo where idproduto = %1").arg(id)), 1);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from produto_combo_grupo_item where idproduto = %1 and idproduto_item = 100").arg(id)), 1);
    // The form has to show the stored record with its key, ready for further changes.
    EXPECT_EQ(Campo("idproduto").AsInteger(), id);
    EXPECT_TRUE(f->Principal()->Editing()); // back in edit
}

TEST_F(ProdutoTest, AFailingListLeavesNothingAndTheNextSaveWritesEverythingUnderTheRightKey)
{
    Preencher(QStringLiteral("SUCO DE LARANJA"), QStringLiteral("2345"));
    EscolherRegra(1);
    f->btAdd3->click();
    Embalagem(2, QStringLiteral("6"));
    f->btAdd4->click();
    // The packaging holds 6 units and the constraint wants less than 5, so the save fails on a
    // list after the form's own validation has passed.
    db().exec("ALTER TABLE produto_unid_conversao ADD CONSTRAINT ck_teste CHECK (qtd_unidade_controle < 5)");
    answerer->ClearShown();
    f->btSalvar->click();
    ASSERT_EQ(Mensagens().size(), 1);
    // Just the fixed start is compared, because the rest of the message is not under test.
    EXPECT_TRUE(Mensagens()[0].startsWith(QStringLiteral("Não foi possível salvar as informações! \n")));
    // Product and tax rule must both be gone: neither has a reason of its own to fail, so their
    // absence shows the rollback.
    EXPECT_EQ(Contar("select count(*) from produto where descricao = 'SUCO DE LARANJA'"), 0);
    EXPECT_EQ(Contar("select count(*) from produto_imposto"), 0);
    // the product and its lists are still on screen, unsaved
    EXPECT_EQ(f->Principal()->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo("descricao").AsString(), QStringLiteral("SUCO DE LARANJA"));
    EXPECT_EQ(f->dm->q_produto_imposto->RecordCount(), 1);

    db().exec("ALTER TABLE produto_unid_conversao DROP CONSTRAINT ck_teste");
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Gravado com sucesso!"});
    const int id = db().scalar("select idproduto from produto where descricao = 'SUCO DE LARANJA'").toInt();
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from produto_imposto where idproduto = %1").arg(id)), 1);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from produto_unid_conversao where idproduto = %1").arg(id)), 1);
    // Counted without a key filter as well, so a row left behind under the key of the failed
    // attempt would show up.
    EXPECT_EQ(Contar("select count(*) from produto_unid_conversao"), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select codbarras from produto where idproduto = %1").arg(id)).toString(),
              QStringLiteral("2345")); // a typed bar code is kept
}

TEST_F(ProdutoTest, BarCodesAreUniquePerCompanyAndFiscalCodesAreChecked)
{
    // One refused save: the field to spoil, the value put in it and the message expected.
    struct Caso {
        const char *campo;
        const char *valor;
        const char *mensagem; // null: saved
    };
    // The 13-digit code is valid with 7 at the end: its first twelve digits weighted 1, 3, 1, 3
    // and so on add up to 73, and 7 more makes 80. Ending in 8 it fails the digit check; ending in
    // 7 it passes and meets product 101 instead. That product clashes although it has no company.
    // The ncm and cest values are simply too short.
    const Caso casos[] = {
        {"codbarras", "0100", "O código de barras 0100 já está cadastrado no produto: BATATA FRITA"},
        {"codbarras", "7891000315507", "O código de barras 7891000315507 já está cadastrado no produto: REFRIGERANTE LATA"},
        {"EAN", "7891000315508", "EAN tributável inválido! Informe um GTIN com o dígito verificador correto."},
        {"EAN", "7891000315507", "O código de barras 7891000315507 já está cadastrado no produto: REFRIGERANTE LATA"},
        {"ncm", "2202100", "NCM inválido! Informe os 8 dígitos da classificação."},
        {"cest", "12", "CEST inválido! Informe os 7 dígitos."},
    };
    for (const Caso &c : casos) {
        // Names the value in a failure report, as the expectations are the same for all rows.
        SCOPED_TRACE(c.valor);
        Preencher(QStringLiteral("AGUA MINERAL"));
        Campo(c.campo).SetAsString(QString::fromLatin1(c.valor));
        answerer->ClearShown();
        f->btSalvar->click();
        EXPECT_EQ(Mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(Contar("select count(*) from produto where descricao = 'AGUA MINERAL'"), 0);
        // Drops the refused product so that the next turn starts from a new record.
        f->btCancelar->click();
    }
    // the bar code of a product of another company is free here
    db().exec("UPDATE produto SET idempresa = 2 WHERE idproduto = 100");
    Preencher(QStringLiteral("AGUA MINERAL"), QStringLiteral("0100"));
    // Company 1 is set explicitly, since the free bar code depends on product 100 now belonging to
    // company 2.
    Campo("idempresa").SetAsInteger(1);
    // Eight digits, the length the refused ncm above fell short of.
    Campo("ncm").SetAsString(QStringLiteral("22011000"));
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Gravado com sucesso!"});
}

TEST_F(ProdutoTest, StockAdjustmentCallsTheRoutineAndWritesItsHistory)
{
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QStringLiteral("100"));
    f->btEditar->click();
    // SetUp gives product 100 no balance, yet deposit 1 has to be in the list. The adjustment
    // applies to the deposit the cursor stands on.
    ASSERT_TRUE(f->dm->q_produto_deposito->Locate(QStringLiteral("iddeposito"), 1));
    Ajuste(QStringLiteral("5"), false);
    f->btajusteestoque->click();
    EXPECT_DOUBLE_EQ(db().scalar("select saldoestoque from produto_deposito where idproduto = 100 and iddeposito = 1").toDouble(), 5.0);
    // The list on screen is brought up to date too, without loading the product again.
    EXPECT_DOUBLE_EQ(f->dm->q_produto_deposito->FieldByName("saldoatual").AsFloat(), 5.0);
    // A fractional withdrawal typed with a comma: 5 - 2.5 = 2.5.
    Ajuste(QStringLiteral("2,5"), true, QStringLiteral("quebra"));
    f->btajusteestoque->click();
    EXPECT_DOUBLE_EQ(db().scalar("select saldoestoque from produto_deposito where idproduto = 100 and iddeposito = 1").toDouble(), 2.5);
    EXPECT_EQ(Contar("select count(*) from produto_deposito_hist where idproduto = 100 and iddeposito = 1"), 2);
    // History quantities are signed, so a withdrawal is stored as a negative number.
    EXPECT_DOUBLE_EQ(db().scalar("select quantidade from produto_deposito_hist where historico = 'QUEBRA'").toDouble(), -2.5);

    // a product not saved yet cannot be adjusted
    f->btCancelar->click();
    f->btNovo->click();
    answerer->ClearShown();
    // No handler is queued, because the refusal has to come before the adjustment window.
    f->btajusteestoque->click();
    EXPECT_EQ(Mensagens(), QStringList{"Necessário salvar primeiro o formulário!"});
}

// The "..." of a percentage column asks page 1 over the sale price; confirming without typing
// keeps the stored percentage exactly, whatever the price.
TEST_F(ProdutoTest, PercentageToolKeepsOrReplacesTheColumnWithinTheLimit)
{
    // An empty digitado confirms without typing and an empty recusa means the value is accepted.
    // In the first row 7.5 % of 3.33 is 0.24975; rounded to 0.25 and turned back it would be about
    // 7.51 %, so the stored figure must not be derived from the amount again. In the second a
    // price of 0 leaves nothing to divide by.
    struct Caso {
        const char *preco, *atual, *digitado, *esperado, *recusa;
    } casos[] = {
        {"3.33", "7.50", "", "7.5", ""},
        {"0", "10", "", "10", ""},
        {"8", "0", "12,5", "12.5", ""},
        {"8", "5", "150", "5", "O percentual informado não pode ultrapassar o limite de 100,00"},
    };
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QStringLiteral("100"));
    f->btEditar->click();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.preco + std::string(" ") + c.atual);
        Campo("preco_venda").SetAsString(QString::fromLatin1(c.preco));
        Campo("perc_desc_unit").SetAsString(QString::fromLatin1(c.atual));
        answerer->ClearShown();
        // Capturing by reference is enough here, as the window opens and closes within the same
        // turn of the loop.
        answerer->OnModal([&](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_TRUE(dlg && dlg->PAGINAATIVA() == 1);
            if (!dlg)
                return int(mrCancel);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("INFORME O VALOR"));
            // Fetches the page by number, so its editors can be reached without a search by object
            // name.
            auto *pagina = dlg->PAGINA<TPaginaDescAcresc>(1);
            dlg->show(); // showing prepares the page
            EXPECT_TRUE(pagina->edtProduto->isHidden());
            if (*c.digitado) {
                pagina->edtPercDescAcresc->setText(QString::fromLatin1(c.digitado));
                pagina->edtPercDescAcresc->CommitText();
            }
            // Confirms by the button, so that the limit check runs and shows its message for 150.
            dlg->btSelecionar->click();
            dlg->hide();
            // The handler's return value decides the outcome, so a refused value has to be
            // reported as cancelled; the column then keeps its 5.
            return *c.recusa ? int(mrCancel) : int(mrOk);
        });
        f->findChild<QPushButton *>(QStringLiteral("btpercvalor0"))->click();
        // Compared as numbers, because 7.50 and 7.5 are the same percentage in different text.
        EXPECT_EQ(Campo("perc_desc_unit").AsString().toDouble(), QString::fromLatin1(c.esperado).toDouble());
        // Joining turns the list into one string, so no message at all equals the empty recusa.
        EXPECT_EQ(Mensagens().join(QLatin1Char('|')), QString::fromUtf8(c.recusa));
    }
}

TEST_F(ProdutoTest, UsedProductIsOnlyDeactivatedAndAnUnusedOneIsDeleted)
{
    // One sale line is enough to make product 100 a used one; product 101 has none.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento) VALUES (1, 1, 4)");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde) VALUES (1, 1, 100, 1)");
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QStringLiteral("100"));
    answerer->ClearShown();
    answerer->Answer(mrYes);
    f->btExcluir->click();
    // The question itself differs for a used product: it offers deactivation instead of deletion.
    EXPECT_EQ(Mensagens(), QStringList{"A operação permitida para este registro é apenas a desativação.\n"
                                             "Deseja continuar com a desativação ?"});
    EXPECT_EQ(Contar("select ativo from produto where idproduto = 100"), 0);
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QStringLiteral("101"));
    answerer->ClearShown();
    answerer->Answer(mrYes);
    f->btExcluir->click();
    EXPECT_EQ(Mensagens(), QStringList{"Excluír Registro ?"});
    // The row itself is gone, where product 100 was kept and marked inactive.
    EXPECT_EQ(Contar("select count(*) from produto where idproduto = 101"), 0);
}

TEST_F(ProdutoTest, SearchFindsScaleCodeKeyAndNameAndThePickerReturnsTheKey)
{
    // The scale code is stored with leading zeros, so a search for 123 has to match it without
    // them.
    db().exec("UPDATE produto SET codbalanca = '000123' WHERE idproduto = 100");
    // Product 123 matches by key and name; 124 is the neighbour that must stay out of the result.
    db().exec("INSERT INTO produto (idproduto, descricao, idest_unidade) VALUES (123, 'PRODUTO 123', 1), (124, 'X', 1)");
    dm_cadastro->PESQPADRAO(f->Principal(), QStringLiteral("123"), QString());
    QStringList achados;
    for (f->Principal()->First(); !f->Principal()->Eof(); f->Principal()->Next())
        achados << Campo("idproduto").AsString();
    // Sorted before comparing, so the order the search returns does not matter.
    achados.sort();
    EXPECT_EQ(achados, (QStringList{"100", "123"}));

    f.reset();
    Tfrmproduto::REGISTRAR();
    answerer->OnModal([](QWidget *w) {
        auto *p = dynamic_cast<Tfrmproduto *>(w);
        EXPECT_TRUE(p->PMODOBUSCA);
        // The picker hands back the record it stands on when confirmed, here the one found by key
        // 124.
        dm_cadastro->PESQPADRAO(p->Principal(), QString(), QStringLiteral("124"));
        return int(mrOk);
    });
    QString chave;
    EXPECT_TRUE(dm_controle->ABRIRJANELA(21, true, chave));
    EXPECT_EQ(chave, QStringLiteral("124"));
}

// A combo item's quantity, price option, price and caption typed into the items grid after
// "Editar"; the save writes them with the product in one transaction, or nothing.
TEST_F(ProdutoTest, ComboItemEditedInTheGridIsSavedWithTheProductInOneTransaction)
{
    db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, idpdv_catalogo, preco_venda) "
              "VALUES (102, 'COMBO LANCHE', 'COMBO', 1, 1, 20)");
    db().exec("INSERT INTO produto_combo_grupo (idproduto, idpdv_combo_grupo, qtd_escolha) VALUES (102, 1, 1)");
    // Both items start with quantity 1 and price option 1; item 101 is edited below and item 100
    // serves as the untouched one.
    db().exec("INSERT INTO produto_combo_grupo_item (idproduto, idpdv_combo_grupo, idproduto_item, quantidade, opcaopreco, "
              "preco_opcional) VALUES (102, 1, 100, 1, 1, 0), (102, 1, 101, 1, 1, 0)");
    dm_cadastro->PESQPADRAO(f->Principal(), QString(), QStringLiteral("102"));
    f->btEditar->click();
    f->pg_detalhe->setCurrentWidget(f->tab2_combinacao);
    // Focus changes need an active window, and the item is posted later by focus leaving the grid.
    QApplication::setActiveWindow(f.get());
    TQuery *itens = f->dm->q_produto_combo_grupo_item;
    ASSERT_EQ(itens->RecordCount(), 2);
    // The edit command works on the current item, so the cursor is put on 101 first.
    ASSERT_TRUE(itens->Locate(QStringLiteral("idproduto_item"), 101));
    TDBGrid *grade = f->grid_combo_item;
    QAbstractItemModel *m = grade->model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable); // "Ítem"
    EXPECT_FALSE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable); // "Preço Origem"
    EXPECT_FALSE(f->grid_imposto->model()->flags(f->grid_imposto->model()->index(0, 0)) & Qt::ItemIsEditable);

    // The cell's editor, typed into and confirmed with Enter.
    auto digitar = [&](const QString &texto) {
        QLineEdit *editor = nullptr;
        // The viewport may hold more than one line edit, so the visible one is taken.
        for (QLineEdit *e : grade->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->setText(texto);
        PressKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor hands its text over queued
    };
    // Opens the editor on the current record's cell, with the column found by field name so that
    // its position does not matter.
    auto celula = [&](const char *campo) {
        const QModelIndex i = m->index(grade->Model()->CurrentRow(), grade->Model()->ColumnOfField(QLatin1String(campo)));
        grade->setCurrentIndex(i);
        grade->edit(i);
    };
    f->MenuItem1->trigger(); // "Editar": the item in edit, its quantity open
    EXPECT_EQ(itens->State(), TDataSetState::dsEdit);
    digitar(QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(itens->FieldByName("calc_preco_origem").AsFloat(), 10.0); // 2 × 5,00
    celula("opcaopreco");
    digitar(QStringLiteral("2"));
    celula("preco_opcional");
    digitar(QStringLiteral("3,50"));
    celula("legenda_qtd");
    digitar(QStringLiteral("DUAS LATAS"));
    // Moving from cell to cell must not post the item; it stays one edit until the grid is left.
    EXPECT_EQ(itens->State(), TDataSetState::dsEdit);
    EXPECT_EQ(m->data(m->index(grade->Model()->CurrentRow(), 4), Qt::DisplayRole).toString(), QStringLiteral("3,50"));
    // leaving the grid posts the item
    f->edtNome->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(itens->State(), TDataSetState::dsBrowse);
    // the group's choice count too, in its own grid
    TDBGrid *grupos = f->grid_combo_grupo;
    const QModelIndex escolha = grupos->model()->index(0, 1);
    // Checked first because the count is set through the model, without opening an editor.
    ASSERT_TRUE(grupos->model()->flags(escolha) & Qt::ItemIsEditable);
    ASSERT_TRUE(grupos->model()->setData(escolha, QStringLiteral("2"), Qt::EditRole));

    // a failing list: nothing of the edit is written, and it stays on screen
    db().exec("ALTER TABLE produto_combo_grupo_item ADD CONSTRAINT ck_teste CHECK (legenda_qtd <> 'DUAS LATAS')");
    Campo("descricao_curta").SetAsString(QStringLiteral("COMBO 2"));
    answerer->ClearShown();
    f->btSalvar->click();
    ASSERT_EQ(Mensagens().size(), 1);
    EXPECT_TRUE(Mensagens()[0].startsWith(QStringLiteral("Não foi possível salvar as informações! \n")));
    // The product's own change fails along with the list, so the old short name is still stored.
    EXPECT_EQ(db().scalar("select descricao_curta from produto where idproduto = 102").toString(), QStringLiteral("COMBO"));
    // The group's new count of 2 was taken by the grid but must not reach the table.
    EXPECT_EQ(Contar("select qtd_escolha from produto_combo_grupo where idproduto = 102"), 1);
    // Still two rows with quantity 1: the 2 typed for item 101 was rolled back too.
    EXPECT_EQ(Contar("select count(*) from produto_combo_grupo_item where idproduto = 102 and quantidade = 1"), 2);
    EXPECT_EQ(f->Principal()->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Campo("descricao_curta").AsString(), QStringLiteral("COMBO 2"));
    // The cursor is placed on the item again before its typed caption is read.
    ASSERT_TRUE(itens->Locate(QStringLiteral("idproduto_item"), 101));
    EXPECT_EQ(itens->FieldByName("legenda_qtd").AsString(), QStringLiteral("DUAS LATAS"));

    db().exec("ALTER TABLE produto_combo_grupo_item DROP CONSTRAINT ck_teste");
    answerer->ClearShown();
    f->btSalvar->click();
    EXPECT_EQ(Mensagens(), QStringList{"Gravado com sucesso!"});
    // The casts to double drop trailing zeros, so 3.50 reads as 3.5 whatever the column's scale.
    // The final 1 shows that dtalterou was filled in.
    EXPECT_EQ(db().scalar("select concat_ws('|', cast(quantidade as double), opcaopreco, cast(preco_opcional as double), legenda_qtd, dtalterou is not null) "
                          "from produto_combo_grupo_item where idproduto = 102 and idproduto_item = 101").toString(),
              QStringLiteral("2|2|3.5|DUAS LATAS|1"));
    // Item 100 keeps its seeded values. The caption is tested with is null, as concat_ws would
    // silently leave a NULL out.
    EXPECT_EQ(db().scalar("select concat_ws('|', cast(quantidade as double), opcaopreco, legenda_qtd is null) "
                          "from produto_combo_grupo_item where idproduto = 102 and idproduto_item = 100").toString(),
              QStringLiteral("1|1|1"));
    EXPECT_EQ(Contar("select qtd_escolha from produto_combo_grupo where idproduto = 102"), 2);
    EXPECT_EQ(db().scalar("select descricao_curta from produto where idproduto = 102").toString(), QStringLiteral("COMBO 2"));
}
