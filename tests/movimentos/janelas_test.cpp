// The stock-document windows driven offscreen on a real database: a purchase invoice typed and
// saved, then generated through the approval page (stock and payables), and the pre-sale picker,
// which returns only an order released for payment.
#include "movimentos_fixture.h"

#include "cadastros/frmdlg_produto.h"
#include "core/dm_controle.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/dm_movimentacao_pre.h"
#include "movimentos/frmmovimento_pre.h"
#include "movimentos/frmmovimentodocumento.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/frmdlgpesquisaproduto.h"
#include "pdv/dialogs/frmdlgselecionaproduto.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "pdv/dialogs/paginadeposito_material.h"
#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbedit.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QSpinBox>

namespace {

// Opens the real stock-document windows and works them as a user would: text is typed, list rows
// are picked, keys are sent and buttons are clicked. Dialogs run inside the click that opens them,
// so their handlers are queued on the answerer beforehand and used in the order they were queued.
// The helpers build on one another, up to novaContagem, which starts a count, adds its products
// and types the figures. Results are read from the window, from the module's item dataset, which
// holds unsaved work, and from the database once a save or an approval has gone through.
class JanelasTest : public MovimentosTest {
protected:
    void SetUp() override
    {
        MovimentosTest::SetUp();
        if (IsSkipped())
            return;
        // The fixture owns the controller, and the global dm_controle only borrows it. The global
        // is set before the windows are registered, and both are cleared again in TearDown.
        m_controle = std::make_unique<Tdm_controle>();
        dm_controle = m_controle.get();
        REGISTRARJANELASMOVIMENTO();
        REGISTRARJANELAPREVENDA();
    }
    void TearDown() override
    {
        // The controller goes first and the global is nulled right after it, so no pointer to the
        // destroyed object is left behind for the base TearDown or the next test.
        m_controle.reset();
        dm_controle = nullptr;
        MovimentosTest::TearDown();
    }
    template <class W>
    W *achar(QWidget *w, const char *nome)
    {
        // A missing widget is reported with its name, but the helper still returns null because a
        // function with a result cannot use ASSERT. Callers use the pointer at once, so the name
        // has to match an existing object of type W.
        W *c = w->findChild<W *>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // As the user types.
    template <class E>
    static void digitar(E *e, const QString &texto)
    {
        // In Qt, setText does not emit textEdited, which is reserved for user input. Emitting it
        // by hand lets the handlers behind the field run as they would for typing.
        e->setText(texto);
        emit e->textEdited(texto);
    }
    // As the user picks a row of the list.
    static void escolher(TDBLookupComboBox *c, const QVariant &chave)
    {
        // The key is looked up in the item data, not in the visible text. Changing the index from
        // code does not emit activated, so the signal is sent separately. The ASSERT ends only
        // this helper, and the calling test goes on with a recorded failure.
        const int i = c->findData(chave);
        ASSERT_GE(i, 0) << chave.toString().toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // "Novo" of a count: the deposit page answered with this deposit (0: not confirmed).
    void novoInventario(Tfrmmovimento &f, int deposito)
    {
        f.Tag = 31;
        f.show();
        // The deposit page is modal and opens inside btNovo's click, so its answer has to be
        // waiting before that click.
        answerer->OnModal([deposito](QWidget *w) {
            auto *d = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_TRUE(d && d->PAGINAATIVA() == 15);
            if (!d || deposito == 0)
                return int(mrCancel);
            // The deposit is chosen by key on page 15's own combo, and mrOk then confirms the
            // page. With deposit 0 the handler has already returned mrCancel above.
            d->PAGINA<TPaginaDepositoMaterial>(15)->cmb_depositomaterial->SetKeyValue(deposito);
            return int(mrOk);
        });
        f.btNovo->click();
    }
    // "Adicionar": these products marked in the product dialog (all listed), which is confirmed.
    void adicionar(Tfrmmovimento &f, QList<int> produtos, QVariant *depositoDoDialogo = nullptr)
    {
        // The product list is captured by value, but depositoDoDialogo is a pointer the handler
        // writes through while the button's click is running, so the caller's variable must live
        // until this helper returns.
        answerer->OnModal([produtos, depositoDoDialogo](QWidget *w) {
            auto *d = dynamic_cast<Tfrmdlg_produto *>(w);
            EXPECT_NE(d, nullptr);
            if (!d)
                return int(mrCancel);
            // A deposit is reported only when the combo is locked. If the user could still change
            // it, the caller gets an empty value, so one check covers both the right deposit and
            // the lock.
            if (depositoDoDialogo)
                *depositoDoDialogo = d->cmbdeposito->isEnabled() ? QVariant() : d->Deposito();
            // The search type is set from code, so its change routine is called explicitly before
            // the filter button's routine lists the products.
            d->cmbtipobusca->setCurrentIndex(0);
            d->cmbtipobuscaChange();
            d->btFiltrarClick();
            TQuery *q = dm_consulta_reports->q_pesq_produto_ativo;
            for (int p : produtos) {
                // Every product must be found in the filtered list. Each mark is posted at once,
                // so no row is left in edit when the dialog is confirmed.
                EXPECT_TRUE(q->Locate(QStringLiteral("idproduto"), p)) << p;
                q->Edit();
                q->FieldByName(QStringLiteral("sel")).SetAsInteger(1);
                q->Post();
            }
            return int(mrOk);
        });
        f.btitem_adicionar->click();
    }
    // The editor the grid opened in a cell (not the location edit laid over its column).
    static QLineEdit *editorDaCelula(TDBGrid *g)
    {
        // The location edit also lives in the grid's viewport, so it is left out by name. Hidden
        // edits are passed over as well, and null means that no cell editor is open.
        for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
            if (e->objectName() != QLatin1String("edtlocal_deposito") && !e->isHidden())
                return e;
        return nullptr;
    }
    static void tecla(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent delivers the key directly and returns once it has been handled, so the result
        // can be checked on the next line and the widget needs no focus.
        QKeyEvent k(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &k);
    }
    // The count of an item typed in its cell of the grid, closed with Enter.
    void contar(Tfrmmovimento &f, int produto, const char *contagem)
    {
        // The row is found by product because the dialog adds products by description, not in the
        // order they were asked for. Without this step the count would go into whichever row was
        // current.
        ASSERT_TRUE(f.Modulo()->q_movimento_produto->Locate(QStringLiteral("idproduto"), produto)) << produto;
        f.dbg_produto->EditCurrentRow(QStringLiteral("qtde_inventario"));
        QLineEdit *editor = editorDaCelula(f.dbg_produto);
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(contagem));
        tecla(editor, Qt::Key_Return);
    }
    // A new count in deposit 1, each product added through the product dialog and counted.
    void novaContagem(Tfrmmovimento &f, std::initializer_list<std::pair<int, const char *>> contagens)
    {
        // The order matters: the count must exist before products can be added, and the products
        // must be listed before their cells can be typed in. The cursor stays on the last product
        // counted.
        novoInventario(f, 1);
        digitar(achar<TDBEdit>(&f, "edthistorico"), QStringLiteral("CONTAGEM"));
        QList<int> produtos;
        for (const auto &c : contagens)
            produtos << c.first;
        adicionar(f, produtos);
        for (const auto &[produto, contagem] : contagens)
            contar(f, produto, contagem);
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
    // 10 × 15.50 = 155, recalculated when the item is saved.
    EXPECT_DOUBLE_EQ(cab.FieldByName(QStringLiteral("total")).AsFloat(), 155);
    f.edtprazo_parc->setValue(2);
    f.btgerarparc->click();
    // Forgets the messages shown so far, so the text checked below can come only from this save.
    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso!"));
    const int id = int(cab.Tag());
    ASSERT_GT(id, 0);
    // The save keeps the window in edit. Cancelling returns to the list, where the approval button
    // works on the saved invoice.
    f.btCancelar->click();

    // "Gerar": the approval page proposes every step of a purchase invoice
    answerer->OnModal([](QWidget *w) { return dynamic_cast<Tfrmdlgpdv_geral *>(w) ? int(mrOk) : int(mrCancel); });
    f.btaprovar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação realizada com sucesso!"));
    // 40 + 10 = 50, and the two generated instalments add up to the invoice total of 155.
    EXPECT_DOUBLE_EQ(saldo(1, 11), 50);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(valor) FROM fin_lancamento WHERE idmovimento = %1").arg(id)), 155);
    EXPECT_FALSE(f.btaprovar->isEnabled());

    // The refusal asks for confirmation, so the yes is queued first. Afterwards the stock is back
    // at 40 and the payables are gone.
    answerer->Answer(mrYes);
    f.btrejeitar->click();
    EXPECT_DOUBLE_EQ(saldo(1, 11), 40);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento = %1").arg(id)), 0);
}

TEST_F(JanelasTest, StockCountTypedSavedAndClosed)
{
    Tfrmmovimento f;
    novaContagem(f, {{11, "38"}});
    // 38 counted against a balance of 40 gives -2. The cursor still stands on the counted item.
    EXPECT_DOUBLE_EQ(f.Modulo()->q_movimento_produto->FieldByName(QStringLiteral("calcdiferenca")).AsFloat(), -2);
    f.btSalvar->click();
    // Only the start of the message is compared, since this save may add text after it.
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
    // Lists product and count from first to last row, which moves the cursor to the end. That is
    // why marcar locates its row again instead of relying on the current one.
    auto linhas = [&itens] {
        QStringList r;
        for (itens.First(); !itens.Eof(); itens.Next())
            r << QStringLiteral("%1:%2").arg(itens.FieldByName(QStringLiteral("idproduto")).AsInteger())
                     .arg(itens.FieldByName(QStringLiteral("qtde_inventario")).AsFloat());
        r.sort(); // the product dialog lists (and adds) by description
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
    // Only the marked products 10 and 12 go to zero, while 11 keeps its 38.
    EXPECT_EQ(linhas(), QStringLiteral("10:0,11:38,12:0"));
    // With every row marked, answering no must leave the list as it was.
    f.btmarcartodos->click();
    answerer->Answer(mrNo);
    f.btremover->click();
    EXPECT_EQ(linhas(), QStringLiteral("10:0,11:38,12:0"));
    // The marks of the refused removal are cleared first, so that marking 11 afterwards removes
    // that item alone.
    f.btdesmarcartodos->click();
    marcar(11);
    answerer->Answer(mrYes);
    f.btremover->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Remover Selecionado ?"));
    EXPECT_EQ(linhas(), QStringLiteral("10:0,12:0"));
    f.btSalvar->click();
    // In SQL, NULL does not equal 0, so finding two rows shows that the zeroed counts were stored
    // as real zeros and not as missing counts.
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1 AND qtde_inventario = 0")
                          .arg(f.Principal()->Tag())),
              2);
}

TEST_F(JanelasTest, NewCountStartsOnlyWithAChosenDeposit)
{
    Tfrmmovimento f;
    // Deposit 0 makes the helper cancel the page: the window stays on its first page, out of edit,
    // and no count reaches the table.
    novoInventario(f, 0);
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(f.pgprincipal->currentIndex(), 0);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento WHERE iddocumento = 14")), 0);

    novoInventario(f, 2);
    ASSERT_TRUE(f.Editando());
    EXPECT_EQ(f.Principal()->FieldByName(QStringLiteral("iddeposito")).AsInteger(), 2);
    EXPECT_TRUE(f.tab1_material->isEnabled());
    EXPECT_TRUE(f.pnl_operacaoitens->isHidden()); // nothing to search yet
    // the product dialog works in the count's deposit and cannot leave it
    QVariant deposito;
    adicionar(f, {11}, &deposito);
    // A value of 2 also proves that the dialog's deposit combo was locked, because adicionar
    // leaves the value empty when it is enabled.
    EXPECT_EQ(deposito.toInt(), 2);
    EXPECT_FALSE(f.pnl_operacaoitens->isHidden());
}

TEST_F(JanelasTest, CountProductsComeFromTheProductDialog)
{
    Tfrmmovimento f;
    novoInventario(f, 1);
    digitar(achar<TDBEdit>(&f, "edthistorico"), QStringLiteral("CONTAGEM"));
    TQuery &itens = *f.Modulo()->q_movimento_produto;
    adicionar(f, {10, 11, 12});
    ASSERT_EQ(itens.RecordCount(), 3);
    ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), 11));
    // The count has not been saved yet, so its items carry 0 as document id, while balance, price
    // and unit are already filled in from the product and its deposit.
    EXPECT_EQ(itens.FieldByName(QStringLiteral("idmovimento")).AsInteger(), 0);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("saldoestoque_mov")).AsFloat(), 40);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("preco")).AsFloat(), 14);
    EXPECT_EQ(itens.FieldByName(QStringLiteral("idest_unidade_inventario")).AsInteger(), 1);
    EXPECT_EQ(itens.FieldByName(QStringLiteral("sigla_unidade_prod")).AsString(), QStringLiteral("UN"));
    EXPECT_TRUE(itens.FieldByName(QStringLiteral("qtde_inventario")).IsNull()); // counted only when typed
    contar(f, 11, "38");
    itens.Edit();
    itens.FieldByName(QStringLiteral("local_deposito")).SetAsString(QStringLiteral("PRATELEIRA 3"));
    itens.Post();

    // the same product again refreshes it and keeps what was typed
    db().exec(QStringLiteral("UPDATE produto_deposito SET saldoestoque = 45 WHERE iddeposito = 1 AND idproduto = 11"));
    adicionar(f, {11});
    ASSERT_EQ(itens.RecordCount(), 3);
    ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), 11));
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("qtde_inventario")).AsFloat(), 38);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("saldoestoque_mov")).AsFloat(), 45);
    EXPECT_EQ(itens.FieldByName(QStringLiteral("local_deposito")).AsString(), QStringLiteral("PRATELEIRA 3"));
    // the dialog's marks are not carried to the next use
    EXPECT_EQ(dm_consulta_reports->q_pesq_produto_ativo->Lookup(QStringLiteral("sel"), {1}, QStringLiteral("idproduto")),
              QVariant());

    // item 2 removed, a new product takes 4: numbers stay unique
    ASSERT_TRUE(itens.Locate(QStringLiteral("item"), 2));
    itens.Edit();
    itens.FieldByName(QStringLiteral("sel")).SetAsInteger(1);
    itens.Post();
    answerer->Answer(mrYes);
    f.btremover->click();
    // The product is written straight to the table after the dialog has already been used, so the
    // next opening has to read the list again to find it.
    db().exec(QStringLiteral("INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, "
                             "habvenda, habestoque, tipoproduto) VALUES (13, 'OLEO 900ML', 'OLEO 900ML', 1, 9, 6, 1, 1, 1)"));
    adicionar(f, {13});
    ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), 13));
    EXPECT_EQ(itens.FieldByName(QStringLiteral("item")).AsInteger(), 4);
    f.btSalvar->click();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("Gravado com sucesso!")));
    // The saved numbers keep the gap at 2, as the save does not renumber the items of a count.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(item ORDER BY item) FROM movimento_produto WHERE idmovimento = %1")
                              .arg(f.Principal()->Tag()))
                  .toString(),
              QStringLiteral("1,3,4"));

    // not confirmed: nothing added
    answerer->OnModal([](QWidget *) { return int(mrCancel); });
    f.btitem_adicionar->click();
    EXPECT_EQ(itens.RecordCount(), 3);
}

TEST_F(JanelasTest, CountItemSearchOptions)
{
    Tfrmmovimento f;
    novaContagem(f, {{10, "90"}, {11, "0"}, {12, "15"}});
    TQuery &itens = *f.Modulo()->q_movimento_produto;
    // references, locations and minimums of the loaded items (the search never reads the database)
    auto dar = [&itens](int produto, const char *referencia, const char *local, double minimo) {
        ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), produto));
        itens.Edit();
        itens.FieldByName(QStringLiteral("codreferencia")).SetAsString(QString::fromLatin1(referencia));
        itens.FieldByName(QStringLiteral("local_deposito")).SetAsString(QString::fromLatin1(local));
        itens.FieldByName(QStringLiteral("estoqueminimo")).SetAsFloat(minimo);
        itens.Post();
    };
    dar(10, "R-10", "GELADEIRA 1", 100);
    dar(11, "R-11", "CORREDOR 2", 5);
    dar(12, "A12", "CORREDOR 3", 5);
    // one item without a count
    ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), 12));
    itens.Edit();
    // Product 12 is left with no count at all, while product 11 holds a typed 0. Options 6 to 9
    // depend on that difference.
    itens.FieldByName(QStringLiteral("qtde_inventario")).Clear();
    itens.Post();

    // The products are sorted as text, so the cases compare which rows are shown and not their
    // order.
    auto listados = [&itens] {
        QStringList r;
        for (itens.First(); !itens.Eof(); itens.Next())
            r << itens.FieldByName(QStringLiteral("idproduto")).AsString();
        r.sort();
        return r.join(QLatin1Char(','));
    };
    // One search: the option chosen, the text typed, the products expected in the list, and
    // whether the option shows the text field with its clear button.
    struct Caso {
        int opcao;
        const char *texto;
        const char *esperado;
        bool campo;
    };
    // Options 6 to 9 need no text. Option 6 finds the counted items, a 0 included, and 7 those
    // without a count. Option 8 compares the count with the minimum and passes over product 12,
    // which has none. Option 9 finds only the typed 0 of product 11.
    const Caso casos[] = {
        {0, "", "10,11,12", false},
        {1, "", "10,11,12", true},           // an empty description matches all
        {1, "ArRoZ", "11", true},
        {2, "", "10,11,12", true},           // no text: no filter
        {2, "7890000000017", "10", true},    // EAN
        {2, "0012", "12", true},             // codbarras
        {2, "789", "", true},                // equal, not starting with
        {3, "A12", "12", true},              // the digits of the text
        {3, "XYZ", "", true},
        {4, "r-11", "", true},               // equal, as typed
        {4, "R-11", "11", true},
        {5, "corredor", "11,12", true},
        {6, "", "10,11", false},
        {7, "", "12", false},
        {8, "", "10,11", false},             // 90 <= 100 and 0 <= 5
        {9, "", "11", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.opcao).arg(QString::fromLatin1(c.texto)).toStdString());
        f.cmbtipobusca->setCurrentIndex(c.opcao);
        // Setting the index from code does not count as a user's choice, so activated is emitted
        // for the window to react.
        emit f.cmbtipobusca->activated(c.opcao);
        EXPECT_TRUE(f.edtpesquisa1->text().isEmpty()); // choosing an option clears the text
        EXPECT_EQ(!f.edtpesquisa1->isHidden(), c.campo);
        EXPECT_EQ(!f.btdeldesc->isHidden(), c.campo);
        // The text is set after the option because choosing an option empties the field. The
        // search itself runs on returnPressed.
        f.edtpesquisa1->setText(QString::fromLatin1(c.texto));
        emit f.edtpesquisa1->returnPressed();
        EXPECT_EQ(listados(), QString::fromLatin1(c.esperado));
    }
    // "Limpar" empties the text and searches again
    f.cmbtipobusca->setCurrentIndex(1);
    emit f.cmbtipobusca->activated(1);
    f.edtpesquisa1->setText(QStringLiteral("FEIJAO"));
    emit f.edtpesquisa1->returnPressed();
    EXPECT_EQ(listados(), QStringLiteral("12"));
    // The list had shrunk to product 12, so getting all three back shows that the button searches
    // again and does not merely empty the text.
    f.btdeldesc->click();
    EXPECT_EQ(listados(), QStringLiteral("10,11,12"));

    // a save while the search hides items still writes every item
    f.edtpesquisa1->setText(QStringLiteral("FEIJAO"));
    emit f.edtpesquisa1->returnPressed();
    f.btSalvar->click();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("Gravado com sucesso!")));
    // The search shows one item, yet three rows are written, so the save has to reach the hidden
    // items too. Afterwards the option is back at the first entry.
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1").arg(f.Principal()->Tag())), 3);
    EXPECT_EQ(f.cmbtipobusca->currentIndex(), 0);
}

TEST_F(JanelasTest, CountItemsSortByTheClickedTitleAndColourTheirBalance)
{
    Tfrmmovimento f;
    novaContagem(f, {{10, "90"}, {11, "38"}, {12, "15"}});
    TQuery &itens = *f.Modulo()->q_movimento_produto;
    TDBGridModel *m = f.dbg_produto->Model();
    // Unlike the listings in other tests, this one is not sorted, because the order of the rows is
    // what is checked.
    auto ordem = [&itens] {
        QStringList r;
        for (itens.First(); !itens.Eof(); itens.Next())
            r << itens.FieldByName(QStringLiteral("idproduto")).AsString();
        return r.join(QLatin1Char(','));
    };
    auto negrito = [m](const char *campo) {
        // The number from ColumnOfField is converted by ColumnIndex before it is used in
        // Columns(), so the two are not interchangeable.
        return m->Columns()[m->ColumnIndex(m->ColumnOfField(QString::fromLatin1(campo)))].TitleBold;
    };
    EXPECT_EQ(ordem(), QStringLiteral("11,12,10")); // by description once added
    EXPECT_TRUE(negrito("descricao_curta"));
    const int contagem = m->ColumnOfField(QStringLiteral("qtde_inventario"));
    // The first click sorts upwards: 15, 38, 90, that is products 12, 11, 10. A second click on
    // the same title turns the order round. The bold title moves to the sorted column.
    emit f.dbg_produto->TitleClick(contagem);
    EXPECT_EQ(ordem(), QStringLiteral("12,11,10"));
    EXPECT_TRUE(negrito("qtde_inventario"));
    EXPECT_FALSE(negrito("descricao_curta"));
    emit f.dbg_produto->TitleClick(contagem);
    EXPECT_EQ(ordem(), QStringLiteral("10,11,12"));

    // balance above the minimum green, at it orange, at or below zero red; unsaved rows grey
    auto minimo = [&itens](int produto, double valor, double saldo) {
        ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), produto));
        itens.Edit();
        itens.FieldByName(QStringLiteral("estoqueminimo")).SetAsFloat(valor);
        itens.FieldByName(QStringLiteral("saldoestoque_mov")).SetAsFloat(saldo);
        itens.Post();
    };
    // The three rows cover the colour rules: 100 is above a minimum of 5, 40 equals its minimum of
    // 40, and 0 is an empty balance.
    minimo(10, 5, 100);
    minimo(11, 40, 40);
    minimo(12, 5, 0);
    // The current row is painted in its own colours, so the cursor is placed on row 0 to test that
    // case, and rows 1 and 2 then show the balance colours.
    itens.Locate(QStringLiteral("idproduto"), 10);
    const int saldo = m->ColumnOfField(QStringLiteral("saldoestoque_mov"));
    auto cor = [&](int linha, int coluna) {
        QColor fg, bg;
        QFont fonte;
        // The model hands the colours back through its reference parameters. Only the text colour
        // is compared.
        m->OnCellParams(linha, coluna, fg, bg, fonte);
        return fg;
    };
    // rows in order 10, 11, 12; row 0 is current (white on black)
    EXPECT_EQ(cor(0, saldo), QColor(Qt::white));
    EXPECT_EQ(cor(1, saldo), QColor(255, 98, 21));
    EXPECT_EQ(cor(2, saldo), QColor(255, 0, 0));
    EXPECT_EQ(cor(1, contagem), QColor(103, 103, 103));
    // Moving the cursor to row 2 frees row 0 from the current-row colours, and the green of
    // product 10 can be seen.
    itens.Locate(QStringLiteral("idproduto"), 12);
    EXPECT_EQ(cor(0, saldo), QColor(0, 128, 0));
}

TEST_F(JanelasTest, CountIsTypedInTheGridAndItsKeysWalkTheColumns)
{
    Tfrmmovimento f;
    novoInventario(f, 1);
    digitar(achar<TDBEdit>(&f, "edthistorico"), QStringLiteral("CONTAGEM"));
    adicionar(f, {10, 11, 12}); // listed by description: 11, 12, 10
    // The items page is brought to the front before cells are navigated and the position of the
    // overlaid edit is compared with the grid.
    f.pg_detalhe->setCurrentWidget(f.tab1_material);
    TQuery &itens = *f.Modulo()->q_movimento_produto;
    TDBGrid *g = f.dbg_produto;
    TDBGridModel *m = g->Model();
    auto coluna = [m](const char *campo) { return m->ColumnOfField(QString::fromLatin1(campo)); };
    auto celula = [g] { return std::pair{g->currentIndex().row(), g->currentIndex().column()}; };
    const int ultima = m->columnCount() - 1;

    QStringList titulos;
    for (int c = 0; c <= ultima; ++c)
        titulos << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos.join(QLatin1Char('|')),
              QStringLiteral("(x)|Cód. Sistema|Cód.Referencia|Produto|Local no Depósito|Unid.|Informe a Contagem|Unid. Padrão|"
                             "Qtde Atual Estoque|Diferença|Estoque Mínimo|Custo Unit.| Grupo| SubGrupo|Venda|Catálogo|"
                             "Classificação|Fabricante|Marca"));
    // only the count is typed in place; the mark toggles, "Venda" only shows
    for (int c = 0; c <= ultima; ++c)
        EXPECT_EQ(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), c == coluna("qtde_inventario")) << c;
    EXPECT_TRUE(m->flags(m->index(0, coluna("sel"))) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(m->index(0, coluna("habvenda"))) & Qt::ItemIsUserCheckable);

    // Enter hands the typed count over and goes one column on
    contar(f, 11, "38");
    // Product 11 is listed first, so the cursor is in row 0, one column to the right of the count
    // it has just left.
    EXPECT_EQ(celula(), (std::pair{0, coluna("qtde_inventario") + 1}));
    ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), 11));
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("qtde_inventario")).AsFloat(), 38);
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("calcdiferenca")).AsFloat(), -2);

    // Tab and Enter: from the last column to the first of the next row; Shift+Tab back
    struct Passo {
        // The starting cell, the key with its modifiers, and the cell expected afterwards as row
        // and column.
        int linha, coluna, key;
        Qt::KeyboardModifiers mods;
        std::pair<int, int> depois;
    };
    // Return, the keypad's Enter and Tab all step forwards. Backwards is tried both as Backtab and
    // as Tab with Shift, because either form can arrive. At the first and the last cell there is
    // nowhere to go, so the position stays.
    const Passo passos[] = {
        {0, ultima, Qt::Key_Tab, Qt::NoModifier, {1, 0}},
        {1, 0, Qt::Key_Return, Qt::NoModifier, {1, 1}},
        {1, 0, Qt::Key_Enter, Qt::KeypadModifier, {1, 1}},
        {1, 1, Qt::Key_Backtab, Qt::ShiftModifier, {1, 0}},
        {1, 0, Qt::Key_Tab, Qt::ShiftModifier, {0, ultima}},
        {2, ultima, Qt::Key_Tab, Qt::NoModifier, {2, ultima}}, // the last cell stays
        {0, 0, Qt::Key_Backtab, Qt::ShiftModifier, {0, 0}},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(QStringLiteral("%1,%2 key %3").arg(p.linha).arg(p.coluna).arg(p.key).toStdString());
        // Each step sets its own starting cell, so a failure in one does not carry over into the
        // next.
        g->setCurrentIndex(m->index(p.linha, p.coluna));
        tecla(g, p.key, p.mods);
        EXPECT_EQ(celula(), p.depois);
    }

    // from "Produto", Enter reaches the location edit laid over its cell, then the unit combo,
    // then the count
    g->setCurrentIndex(m->index(1, coluna("descricao_curta")));
    tecla(g, Qt::Key_Return);
    EXPECT_EQ(celula(), (std::pair{1, coluna("local_deposito")}));
    ASSERT_FALSE(f.edtlocal_deposito->isHidden());
    // The edit is a separate widget placed over the cell, so it must cover exactly the rectangle
    // the grid gives for the current index.
    EXPECT_EQ(f.edtlocal_deposito->geometry(), g->visualRect(g->currentIndex()));
    EXPECT_TRUE(f.cmb_unidade_entrada->isHidden());
    digitar(f.edtlocal_deposito, QStringLiteral("CORREDOR 3"));
    // From here on the key goes to the overlaid widget and not to the grid, so the edit and the
    // combo must pass it on themselves. Leaving a cell hides its widget and shows that of the
    // next.
    tecla(f.edtlocal_deposito, Qt::Key_Return);
    EXPECT_EQ(celula(), (std::pair{1, coluna("sigla_unidade_inventario")}));
    EXPECT_TRUE(f.edtlocal_deposito->isHidden());
    ASSERT_FALSE(f.cmb_unidade_entrada->isHidden());
    EXPECT_EQ(f.cmb_unidade_entrada->currentText(), QStringLiteral("UN"));
    tecla(f.cmb_unidade_entrada, Qt::Key_Return);
    EXPECT_EQ(celula(), (std::pair{1, coluna("qtde_inventario")}));
    EXPECT_TRUE(f.cmb_unidade_entrada->isHidden());
    tecla(g, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(celula(), (std::pair{1, coluna("sigla_unidade_inventario")}));
    tecla(f.cmb_unidade_entrada, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(celula(), (std::pair{1, coluna("local_deposito")}));
    // Coming back to the cell shows the location typed earlier, so leaving the edit has stored the
    // text in the row.
    EXPECT_EQ(f.edtlocal_deposito->text(), QStringLiteral("CORREDOR 3"));

    // the unit combo of a product with a conversion: counted in boxes of 12
    g->setCurrentIndex(m->index(2, coluna("sigla_unidade_inventario")));
    // Product 10 offers two units, its own UN and the box CX, and is shown in row 2.
    ASSERT_EQ(f.cmb_unidade_entrada->count(), 2);
    EXPECT_EQ(f.cmb_unidade_entrada->itemText(0), QStringLiteral("UN"));
    const int caixa = f.cmb_unidade_entrada->findText(QStringLiteral("CX"));
    ASSERT_GE(caixa, 0);
    f.cmb_unidade_entrada->setCurrentIndex(caixa);
    emit f.cmb_unidade_entrada->activated(caixa);
    EXPECT_FALSE(itens.Editing()); // the choice is posted
    EXPECT_EQ(itens.FieldByName(QStringLiteral("idproduto")).AsInteger(), 10);
    EXPECT_EQ(itens.FieldByName(QStringLiteral("sigla_unidade_inventario")).AsString(), QStringLiteral("CX"));
    EXPECT_EQ(m->Text(2, coluna("sigla_unidade_inventario")), QStringLiteral("CX"));
    // The same helper now counts in boxes: 2 × 12 = 24 against a balance of 100, a difference of
    // -76.
    contar(f, 10, "2");
    ASSERT_TRUE(itens.Locate(QStringLiteral("idproduto"), 10));
    EXPECT_DOUBLE_EQ(itens.FieldByName(QStringLiteral("calcdiferenca")).AsFloat(), 2 * 12 - 100);

    f.btSalvar->click();
    ASSERT_TRUE(answerer->Last().startsWith(QStringLiteral("Gravado com sucesso!")));
    // CONCAT_WS leaves out NULL values, which would shift the columns, so IFNULL puts a dash in
    // their place. Product 12 was never counted and must be stored with a NULL count, shown here
    // as the dash at the end.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', idproduto, IFNULL(local_deposito, '-'), "
                                         "idest_unidade_inventario, IFNULL(qtde_inventario, '-')) ORDER BY idproduto) "
                                         "FROM movimento_produto WHERE idmovimento = %1")
                              .arg(f.Principal()->Tag()))
                  .toString(),
              QStringLiteral("10|-|2|2.0000,11|-|1|38.0000,12|CORREDOR 3|1|-"));
}

TEST_F(JanelasTest, CountHeaderFieldsAndItemTotal)
{
    Tfrmmovimento f;
    // the list of counts
    QStringList titulos;
    TDBGridModel *lista = f.dbgrid_principal->Model();
    for (int c = 0; c < lista->columnCount(); ++c)
        titulos << lista->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // Joining the titles checks their order, number and wording in one comparison.
    EXPECT_EQ(titulos.join(QLatin1Char('|')),
              QStringLiteral("Dt. Cadastro|Dt. Emissão|Nº Doc./Série|Histórico|Depósito|Status|Dt. Início|Dt.Fim|Subtotal|"
                             "Mov. Bloqueado|Total|Cadastrado por|Dt. Aprovação|Autorizado por|Dt. Cancelado|Cancelado por|"
                             "Centro de Custo|Id"));
    ASSERT_NE(f.pop_inventario, nullptr);
    QStringList impressoes;
    for (QAction *a : f.pop_inventario->actions())
        impressoes << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(impressoes.join(QLatin1Char(',')), QStringLiteral("menuinventario1=Gerar por grupo,menuinventario2=Listagem geral"));

    // From here on the test works on a new count in deposit 2, because the header and item fields
    // are checked while the document is being edited.
    novoInventario(f, 2);
    // deposit and cost centre on "Principal": a count has no "Complemento"
    EXPECT_EQ(f.tab3_complemento, nullptr);
    // The fields are searched below the first page only, so one placed on another page would be
    // reported by its name.
    for (const char *nome : {"edtnrdoc", "edtdtemisao", "edthistorico", "cmbdeposito", "cmbdeposito2", "DBEdit1", "DBEdit2"})
        EXPECT_TRUE(f.tab0_principal->findChild<QWidget *>(QString::fromLatin1(nome))) << nome;
    EXPECT_TRUE(achar<TDBEdit>(&f, "DBEdit2")->isReadOnly());
    // leaving the number fills an empty history; one typed stays
    auto *numero = achar<TDBEdit>(&f, "edtnrdoc");
    digitar(numero, QStringLiteral("77"));
    // The focus event is sent directly, which runs the leave handling of the number field without
    // depending on real focus offscreen.
    QFocusEvent sai(QEvent::FocusOut);
    QCoreApplication::sendEvent(numero, &sai);
    EXPECT_EQ(f.Principal()->FieldByName(QStringLiteral("historico")).AsString(), QString::fromUtf8("INVENTÁRIO Nº 77"));
    digitar(achar<TDBEdit>(&f, "edthistorico"), QStringLiteral("CONTAGEM DO MES"));
    // Entering the history field with a text already typed must leave that text alone.
    QFocusEvent entra(QEvent::FocusIn);
    QCoreApplication::sendEvent(achar<TDBEdit>(&f, "edthistorico"), &entra);
    EXPECT_EQ(f.Principal()->FieldByName(QStringLiteral("historico")).AsString(), QStringLiteral("CONTAGEM DO MES"));
    // Enter in the deposit goes to the items
    tecla(achar<TDBLookupComboBox>(&f, "cmbdeposito"), Qt::Key_Return);
    EXPECT_EQ(f.pg_detalhe->currentWidget(), f.tab1_material);

    // the item total counts every item, also those the search hides
    EXPECT_EQ(f.sbitem1->text(), QStringLiteral("0"));
    adicionar(f, {10, 11, 12});
    EXPECT_EQ(f.sbitem1->text(), QStringLiteral("3"));
    f.cmbtipobusca->setCurrentIndex(1);
    emit f.cmbtipobusca->activated(1);
    f.edtpesquisa1->setText(QStringLiteral("FEIJAO"));
    emit f.edtpesquisa1->returnPressed();
    TQuery &itens = *f.Modulo()->q_movimento_produto;
    // The search shows one of three items, so the label and RecordCount differ from here on.
    ASSERT_EQ(itens.RecordCount(), 1);
    itens.Edit();
    itens.FieldByName(QStringLiteral("sel")).SetAsInteger(1);
    itens.Post();
    answerer->Answer(mrYes);
    f.btremover->click();
    // The only visible item is removed: the filtered list is empty, yet the label drops just from
    // 3 to 2, because the hidden items still belong to the count.
    EXPECT_EQ(itens.RecordCount(), 0);
    EXPECT_EQ(f.sbitem1->text(), QStringLiteral("2"));
}

TEST_F(JanelasTest, CountSavedWithContinuousEntryStartsTheNextOne)
{
    Tfrmmovimento f;
    novaContagem(f, {{11, "38"}});
    f.chkpermanecer->setChecked(true);
    // The save itself opens the deposit page for the next count, so this handler must be queued
    // before btSalvar is clicked. It confirms without choosing, accepting what the page proposes.
    answerer->OnModal([](QWidget *w) {
        auto *d = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        EXPECT_TRUE(d && d->PAGINAATIVA() == 15); // the next count's deposit
        return int(mrOk);
    });
    f.btSalvar->click();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("Gravado com sucesso!")));
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento_produto mp JOIN movimento m USING (idmovimento) "
                                     "WHERE m.iddocumento = 14 AND mp.qtde_inventario = 38")),
              1);
    // The finished count is in the table with its 38, while the window already stands on a new,
    // empty one. The box stays ticked, so the cycle goes on with the next save.
    EXPECT_EQ(f.Principal()->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(f.Modulo()->q_movimento_produto->IsEmpty());
    EXPECT_TRUE(f.chkpermanecer->isChecked());
}

TEST_F(JanelasTest, NewDocumentTakesTheCompanysDefaultDeposit)
{
    // The comparison yields 1 or 0, so one statement makes deposit 2 the default and takes the
    // mark from every other deposit.
    db().exec(QStringLiteral("UPDATE deposito SET padrao = (iddeposito = 2)"));
    Tfrmmovimento_nf f;
    f.Tag = 32;
    f.show();
    f.btNovo->click();
    EXPECT_EQ(f.Principal()->FieldByName(QStringLiteral("iddeposito")).AsInteger(), 2);
}

TEST_F(JanelasTest, NewTransferNamesItsDepositsInTheHistory)
{
    Tfrmmovimento_transf f;
    f.Tag = 52;
    f.show();
    f.btNovo->click();
    // Only the destination is picked. The source named in the history is the one the new transfer
    // came with, and the text is composed as soon as the choice is made.
    escolher(achar<TDBLookupComboBox>(&f, "cmbdeposito2"), 2);
    EXPECT_EQ(f.Principal()->FieldByName(QStringLiteral("historico")).AsString(),
              QString::fromUtf8("TRANSF. DO DEPÓSITO DEPÓSITO PRINCIPAL P/ DEPÓSITO LOJA 2"));
}

TEST_F(JanelasTest, PreSalePickerReturnsOnlyAReleasedOrder)
{
    // Order 300 has status 0 and order 301 status 6, both dated today. Apart from their ids they
    // differ in nothing else, so the status decides which one may be picked.
    db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, iddocumento, idempresa, idstatusmovimento, dtemissao, dtvalidade) "
                             "VALUES (300, 2, 1, 0, date(sysdate()), date(sysdate())), (301, 2, 1, 6, date(sysdate()), date(sysdate()))"));
    for (const auto &[linha, esperado] : {std::pair{300, false}, std::pair{301, true}}) {
        SCOPED_TRACE(linha);
        // linha is a structured binding, which C++17 does not let a lambda capture by its name.
        // The init-capture gives the handler a copy of its own.
        answerer->OnModal([linha = linha](QWidget *w) {
            auto *f = dynamic_cast<Tfrmmovimento_pre *>(w);
            if (!f)
                return int(mrCancel);
            f->Principal()->Locate(QStringLiteral("idmovimento"), linha);
            f->btSelecionar->click();
            // The click alone does not end the handler. The window's own result tells whether it
            // accepted the order, and only then is the picker answered with mrOk.
            return f->result() == mrOk ? int(mrOk) : int(mrCancel);
        });
        QString chave;
        // ABRIRJANELA returns whether an order was chosen and hands its key back through chave,
        // which is checked only in the accepted case.
        EXPECT_EQ(dm_controle->ABRIRJANELA(47, true, chave), esperado);
        if (esperado)
            EXPECT_EQ(chave, QStringLiteral("301"));
        else
            EXPECT_EQ(answerer->Last(), QStringLiteral("O pedido precisa está com o status liberado para pagamento!"));
    }
}

TEST_F(JanelasTest, PreSaleItemsTakeTheOptionsDialogWithTheirComboChoices)
{
    // Product 30 has one group from which one item is chosen, with a surcharge of 3.50 for product
    // 11. Product 40 has two entries in its group, and the dialog shows both when it opens.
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
    // The global is pointed at a local object, so it is set back to null at the end of the test,
    // before pdv goes out of scope.
    dm_pdv = &pdv;
    Tfrmmovimento_pre f;
    f.Tag = 47;
    f.show();
    f.btNovo->click();
    escolher(f.cmbpessoa, 6);
    f.btSalvar->click();
    // The header is saved before items are added, which gives the order the id that the queries
    // below use.
    ASSERT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso.!"));
    const int id = int(f.Principal()->Tag());

    // Queues an answer for the product search: type the text, search, select. The dialog's own
    // result is passed on, so a failed selection is not turned into a success.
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
    // Queues an answer for the options dialog. When an item is added the search opens first, so
    // pesquisa must be called before this; editing an item needs only this one. The steps are
    // copied into the handler because it runs after this call has returned.
    auto opcoes = [&](std::function<void(TfrmdlgSelecionaProduto &)> passos) {
        answerer->OnModal([&partes, passos](QWidget *w) {
            auto *dlg = dynamic_cast<TfrmdlgSelecionaProduto *>(w);
            if (!dlg)
                return int(mrCancel);
            dlg->show();
            // The number of choices is noted before the steps run, so it shows what the dialog was
            // opened with and not what the test then picked.
            partes << dlg->CombosVenda->RecordCount();
            passos(*dlg);
            return dlg->result() == 1 ? int(mrOk) : int(mrCancel);
        });
    };
    auto quantidade = [](TfrmdlgSelecionaProduto &dlg, const char *texto) {
        // The text is committed and the totals recalculated by explicit calls, because setting the
        // text from code skips what leaving the field would do.
        dlg.edtQtde->setText(QString::fromLatin1(texto));
        dlg.edtQtde->CommitText();
        dlg.CALCULATOTAIS();
    };

    // a combo with a choice: 2 of them, with the side dish
    pesquisa(QStringLiteral("COMBO LANCHE"));
    opcoes([&](TfrmdlgSelecionaProduto &dlg) {
        EXPECT_FALSE(dlg.cmb_atendente->isVisible());
        quantidade(dlg, "2");
        // The first OK only moves on to the choices. Group and item buttons are found by names
        // that contain their ids.
        dlg.btOk->click(); // "Avançar"
        dlg.SBCatalogo->widget()->findChild<QPushButton *>(QStringLiteral("grupo1"))->click();
        dlg.SBProduto->widget()->findChild<QPushButton *>(QStringLiteral("item11"))->click();
        // The unit price with the side dish: 25.00 + 3.50 = 28.50.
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
        // The dialog opens with the saved quantity of 2 and raises it to 3. The choice is left
        // alone and must still be there after the save.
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
        // The discount page starts from the price with the choice included. The discount of 1.50
        // is per unit, so with 3 units the header shows 4.50.
        EXPECT_EQ(pagina->edtPrecoInicial->AsFloat(), 28.5);
        pagina->edtValDescontoAcresc->SetFloat(1.5);
        return int(mrOk);
    });
    f.findChild<QAction *>(QStringLiteral("menudescontoitem"))->trigger();
    EXPECT_DOUBLE_EQ(f.Principal()->FieldByName(QStringLiteral("desconto")).AsFloat(), 4.5);
    f.btSalvar->click();
    ASSERT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso.!"));

    // 3 × (28.50 − 1.50) = 81. The price keeps the surcharge and precooriginal keeps the bare 25.
    // The abandoned kit has left no row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', item, idproduto, qtde, preco, precooriginal, total)) "
                                         "FROM movimento_produto WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("1|30|3.0000|28.5000|25.0000|81.0000"));
    // The choice is stored per combo, so its quantity stays 1 although three combos were sold.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', item, idproduto_combo, qtde, total)) "
                                         "FROM movimento_produto_combo WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("1|11|1.0000|3.5000"));
    // One item is left, but the sequence stays at 2: the number taken by the abandoned kit is not
    // given back.
    EXPECT_EQ(integer(QStringLiteral("SELECT seqitem FROM movimento WHERE idmovimento = %1").arg(id)), 2);
    // Every queued dialog answer has been used, so no expected dialog failed to open.
    EXPECT_EQ(answerer->Pending(), 0);
    dm_pdv = nullptr;
}

} // namespace
