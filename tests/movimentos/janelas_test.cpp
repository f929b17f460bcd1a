// The stock-document windows driven offscreen on a real database: a purchase invoice typed and
// saved, then generated through the approval page (stock and payables), and the pre-sale picker,
// which returns only an order released for payment.
#include "movimentos_fixture.h"

#include "core/dm_controle.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/dm_movimentacao_pre.h"
#include "movimentos/frmmovimento_pre.h"
#include "movimentos/frmmovimentodocumento.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisaproduto.h"
#include "pdv/dialogs/frmdlgselecionaproduto.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbedit.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QSpinBox>

namespace {

class JanelasTest : public MovimentosTest {
protected:
    void SetUp() override
    {
        MovimentosTest::SetUp();
        if (IsSkipped())
            return;
        m_controle = std::make_unique<Tdm_controle>();
        dm_controle = m_controle.get();
        REGISTRARJANELASMOVIMENTO();
        REGISTRARJANELAPREVENDA();
    }
    void TearDown() override
    {
        m_controle.reset();
        dm_controle = nullptr;
        MovimentosTest::TearDown();
    }
    template <class W>
    W *achar(QWidget *w, const char *nome)
    {
        W *c = w->findChild<W *>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // As the user types.
    template <class E>
    static void digitar(E *e, const QString &texto)
    {
        e->setText(texto);
        emit e->textEdited(texto);
    }
    // As the user picks a row of the list.
    static void escolher(TDBLookupComboBox *c, const QVariant &chave)
    {
        const int i = c->findData(chave);
        ASSERT_GE(i, 0) << chave.toString().toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // A new count shown in its window, each product typed with its count.
    void novaContagem(Tfrmmovimento &f, std::initializer_list<std::pair<int, const char *>> contagens)
    {
        f.Tag = 31;
        f.show();
        f.btNovo->click();
        digitar(achar<TDBEdit>(&f, "edthistorico"), QStringLiteral("CONTAGEM"));
        for (const auto &[produto, contagem] : contagens) {
            f.btitem_adicionar->click();
            escolher(f.cmb_item, produto);
            digitar(achar<TDBCurrencyEdit>(&f, "edtqtde_inventario"), QString::fromLatin1(contagem));
            f.btItemSalvar->click();
        }
    }
    std::unique_ptr<Tdm_controle> m_controle;
};

TEST_F(JanelasTest, PurchaseInvoiceTypedSavedAndGenerated)
{
    Tfrmmovimento_nf f;
    f.Tag = 32;
    f.show();
    f.btNovo->click();
    TDataSet &cab = *f.Principal();
    escolher(achar<TDBLookupComboBox>(&f, "cmbpessoa"), 5);
    digitar(achar<TDBEdit>(&f, "edtnrdoc"), QStringLiteral("4512"));
    f.btitem_adicionar->click();
    escolher(f.cmb_item, 11);
    digitar(achar<TDBCurrencyEdit>(&f, "edtitem_qtde"), QStringLiteral("10"));
    digitar(achar<TDBCurrencyEdit>(&f, "edtitem_preco"), QStringLiteral("15,50"));
    f.btItemSalvar->click();
    EXPECT_DOUBLE_EQ(cab.FieldByName(QStringLiteral("total")).AsFloat(), 155);
    f.edtprazo_parc->setValue(2);
    f.btgerarparc->click();
    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso!"));
    const int id = int(cab.Tag());
    ASSERT_GT(id, 0);
    f.btCancelar->click();

    // "Gerar": the approval page proposes every step of a purchase invoice
    answerer->OnModal([](QWidget *w) { return dynamic_cast<Tfrmdlgpdv_geral *>(w) ? int(mrOk) : int(mrCancel); });
    f.btaprovar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação realizada com sucesso!"));
    EXPECT_DOUBLE_EQ(saldo(1, 11), 50);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(valor) FROM fin_lancamento WHERE idmovimento = %1").arg(id)), 155);
    EXPECT_FALSE(f.btaprovar->isEnabled());

    answerer->Answer(mrYes);
    f.btrejeitar->click();
    EXPECT_DOUBLE_EQ(saldo(1, 11), 40);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento = %1").arg(id)), 0);
}

TEST_F(JanelasTest, StockCountTypedSavedAndClosed)
{
    Tfrmmovimento f;
    novaContagem(f, {{11, "38"}});
    EXPECT_DOUBLE_EQ(f.Modulo()->q_movimento_produto->FieldByName(QStringLiteral("calcdiferenca")).AsFloat(), -2);
    f.btSalvar->click();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("Gravado com sucesso!")));
    f.btCancelar->click();
    answerer->Answer(mrYes);
    f.btaprovar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação realizada com sucesso!"));
    EXPECT_DOUBLE_EQ(saldo(1, 11), 38);
    EXPECT_FALSE(f.btrejeitar->isEnabled()); // a closed count is not cancelled
}

TEST_F(JanelasTest, CountItemsMarkedZeroedAndRemoved)
{
    Tfrmmovimento f;
    // nothing listed yet: nothing to close or cancel
    EXPECT_FALSE(f.btaprovar->isEnabled());
    EXPECT_FALSE(f.btrejeitar->isEnabled());
    novaContagem(f, {{10, "90"}, {11, "38"}, {12, "15"}});
    TQuery &itens = *f.Modulo()->q_movimento_produto;
    auto linhas = [&itens] {
        QStringList r;
        for (itens.First(); !itens.Eof(); itens.Next())
            r << QStringLiteral("%1:%2").arg(itens.FieldByName(QStringLiteral("idproduto")).AsInteger())
                     .arg(itens.FieldByName(QStringLiteral("qtde_inventario")).AsFloat());
        return r.join(QLatin1Char(','));
    };
    auto marcar = [&itens](int produto) {
        ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), produto));
        itens.Edit();
        itens.FieldByName(QStringLiteral("sel")).SetAsInteger(1);
        itens.Post();
    };

    // nothing marked: both refuse, nothing changes
    f.btremover->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário selecionar um registro!"));
    achar<QPushButton>(&f, "btremover1")->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Selecione um registro!"));
    marcar(10);
    marcar(12);
    answerer->Answer(mrYes);
    achar<QPushButton>(&f, "btremover1")->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Zerar a quantidade apurada para os itens selecionados ?"));
    EXPECT_EQ(linhas(), QStringLiteral("10:0,11:38,12:0"));
    f.btmarcartodos->click();
    answerer->Answer(mrNo);
    f.btremover->click();
    EXPECT_EQ(linhas(), QStringLiteral("10:0,11:38,12:0"));
    f.btdesmarcartodos->click();
    marcar(11);
    answerer->Answer(mrYes);
    f.btremover->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Remover Selecionado ?"));
    EXPECT_EQ(linhas(), QStringLiteral("10:0,12:0"));
    f.btSalvar->click();
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1 AND qtde_inventario = 0")
                          .arg(f.Principal()->Tag())),
              2);
}

TEST_F(JanelasTest, NewTransferNamesItsDepositsInTheHistory)
{
    Tfrmmovimento_transf f;
    f.Tag = 52;
    f.show();
    f.btNovo->click();
    escolher(achar<TDBLookupComboBox>(&f, "cmbdeposito2"), 2);
    EXPECT_EQ(f.Principal()->FieldByName(QStringLiteral("historico")).AsString(),
              QString::fromUtf8("TRANSF. DO DEPÓSITO DEPÓSITO PRINCIPAL P/ DEPÓSITO LOJA 2"));
}

TEST_F(JanelasTest, PreSalePickerReturnsOnlyAReleasedOrder)
{
    db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, iddocumento, idempresa, idstatusmovimento, dtemissao, dtvalidade) "
                             "VALUES (300, 2, 1, 0, date(sysdate()), date(sysdate())), (301, 2, 1, 6, date(sysdate()), date(sysdate()))"));
    for (const auto &[linha, esperado] : {std::pair{300, false}, std::pair{301, true}}) {
        SCOPED_TRACE(linha);
        answerer->OnModal([linha = linha](QWidget *w) {
            auto *f = dynamic_cast<Tfrmmovimento_pre *>(w);
            if (!f)
                return int(mrCancel);
            f->Principal()->Locate(QStringLiteral("idmovimento"), linha);
            f->btSelecionar->click();
            return f->result() == mrOk ? int(mrOk) : int(mrCancel);
        });
        QString chave;
        EXPECT_EQ(dm_controle->ABRIRJANELA(47, true, chave), esperado);
        if (esperado)
            EXPECT_EQ(chave, QStringLiteral("301"));
        else
            EXPECT_EQ(answerer->Last(), QStringLiteral("O pedido precisa está com o status liberado para pagamento!"));
    }
}

TEST_F(JanelasTest, PreSaleItemsTakeTheOptionsDialogWithTheirComboChoices)
{
    for (const char *sql : {
             "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, habvenda, "
             "habestoque, codbarras, tipoproduto, opcaocombo) VALUES "
             "(30, 'COMBO LANCHE', 'COMBO LANCHE', 1, 25, 10, 1, 1, '0030', 1, 1), "
             "(40, 'KIT FEIJOADA', 'KIT FEIJOADA', 1, 30, 12, 1, 1, '0040', 1, 2)",
             "INSERT INTO pdv_combo_grupo (idpdv_combo_grupo, descricao) VALUES (1, 'ACOMPANHAMENTO'), (2, 'KIT')",
             "INSERT INTO produto_combo_grupo (idproduto, idpdv_combo_grupo, qtd_escolha) VALUES (30, 1, 1), (40, 2, 2)",
             "INSERT INTO produto_combo_grupo_item (idproduto, idpdv_combo_grupo, idproduto_item, quantidade, opcaopreco, "
             "preco_opcional) VALUES (30, 1, 11, 1, 2, 3.5), (40, 2, 11, 1, 2, 0), (40, 2, 12, 2, 2, 1.5)"})
        db().exec(QString::fromUtf8(sql));
    Tdm_pdv pdv;
    dm_pdv = &pdv;
    Tfrmmovimento_pre f;
    f.Tag = 47;
    f.show();
    f.btNovo->click();
    escolher(f.cmbpessoa, 6);
    f.btSalvar->click();
    ASSERT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso.!"));
    const int id = int(f.Principal()->Tag());

    auto pesquisa = [this](const QString &texto) {
        answerer->OnModal([texto](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpesquisaproduto *>(w);
            if (!dlg)
                return int(mrCancel);
            dlg->edtpesquisa->setText(texto);
            dlg->PESQUISAR(false);
            dlg->btSelecionar->click();
            return dlg->result();
        });
    };
    QList<int> partes; // the choices each options dialog showed
    auto opcoes = [&](std::function<void(TfrmdlgSelecionaProduto &)> passos) {
        answerer->OnModal([&partes, passos](QWidget *w) {
            auto *dlg = dynamic_cast<TfrmdlgSelecionaProduto *>(w);
            if (!dlg)
                return int(mrCancel);
            dlg->show();
            partes << dlg->CombosVenda->RecordCount();
            passos(*dlg);
            return dlg->result() == 1 ? int(mrOk) : int(mrCancel);
        });
    };
    auto quantidade = [](TfrmdlgSelecionaProduto &dlg, const char *texto) {
        dlg.edtQtde->setText(QString::fromLatin1(texto));
        dlg.edtQtde->CommitText();
        dlg.CALCULATOTAIS();
    };

    // a combo with a choice: 2 of them, with the side dish
    pesquisa(QStringLiteral("COMBO LANCHE"));
    opcoes([&](TfrmdlgSelecionaProduto &dlg) {
        EXPECT_FALSE(dlg.cmb_atendente->isVisible());
        quantidade(dlg, "2");
        dlg.btOk->click(); // "Avançar"
        dlg.SBCatalogo->widget()->findChild<QPushButton *>(QStringLiteral("grupo1"))->click();
        dlg.SBProduto->widget()->findChild<QPushButton *>(QStringLiteral("item11"))->click();
        EXPECT_EQ(dlg.edtPrecoMaisCombo->text(), QStringLiteral("28,50"));
        dlg.btOk->click();
    });
    f.btitem_adicionar2->click();
    // a combo with fixed contents brings its parts; given up, they go at the save
    pesquisa(QStringLiteral("KIT FEIJOADA"));
    opcoes([](TfrmdlgSelecionaProduto &dlg) { dlg.btCancel->click(); });
    f.btitem_adicionar2->click();
    // the first item edited: it shows its own choice and keeps it
    f.Modulo()->q_movimento_produto->First();
    opcoes([&](TfrmdlgSelecionaProduto &dlg) {
        EXPECT_EQ(dlg.edtQtde->text(), QStringLiteral("2,000"));
        quantidade(dlg, "3");
        dlg.btOk->click();
        if (dlg.result() != 1) // "Avançar" first: the product has groups
            dlg.btOk->click();
    });
    f.btitem_editar2->click();
    EXPECT_EQ(partes, (QList<int>{0, 2, 1})); // none yet, the kit's two, the side dish
    // a discount per unit from the grid's menu
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        if (!dlg)
            return int(mrCancel);
        auto *pagina = dynamic_cast<TPaginaDescAcresc *>(dlg->SELECIONARPAGINA(1));
        EXPECT_EQ(pagina->edtPrecoInicial->AsFloat(), 28.5);
        pagina->edtValDescontoAcresc->SetFloat(1.5);
        return int(mrOk);
    });
    f.findChild<QAction *>(QStringLiteral("menudescontoitem"))->trigger();
    EXPECT_DOUBLE_EQ(f.Principal()->FieldByName(QStringLiteral("desconto")).AsFloat(), 4.5);
    f.btSalvar->click();
    ASSERT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso.!"));

    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', item, idproduto, qtde, preco, precooriginal, total)) "
                                         "FROM movimento_produto WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("1|30|3.0000|28.5000|25.0000|81.0000"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', item, idproduto_combo, qtde, total)) "
                                         "FROM movimento_produto_combo WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("1|11|1.0000|3.5000"));
    EXPECT_EQ(integer(QStringLiteral("SELECT seqitem FROM movimento WHERE idmovimento = %1").arg(id)), 2);
    EXPECT_EQ(answerer->Pending(), 0);
    dm_pdv = nullptr;
}

} // namespace
