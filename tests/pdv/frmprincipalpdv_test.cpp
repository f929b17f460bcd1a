// The sale screen driven as an operator would: codes, quantities and scale labels in the barcode
// field, the message line, blocked sales, removing and cancelling.
#include "pdv_fixture.h"

#include "pdv/frmprincipalpdv.h"
#include "platform/dbgrid.h"
#include "platform/field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <memory>

namespace {

// Drives the sale screen through its barcode field, its grid and its option methods, then compares
// labels, dialog texts and database rows with what is expected. Entrar sends a code, venda gives
// the id of the sale the screen holds, and itens turns that sale's lines into one short string.
// Answers are queued on answerer before the call that asks, because a dialog holds that call until
// it is answered. Several tests change rows directly through db(); datasets keep what they read
// earlier, so Refresh or a reopening follows where the screen has to work from the new values.
class TelaVendaTest : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is asked for here
        // before a screen is built on a session that was not prepared.
        if (IsSkipped())
            return;
        tela = std::make_unique<Tfrmprincipalpdv>();
    }
    void TearDown() override
    {
        // The screen goes before the base fixture, the reverse of SetUp, because it works on the
        // data modules the fixture provides. After a skipped SetUp the pointer is null and reset
        // does nothing.
        tela.reset();
        PdvTest::TearDown();
    }

    void Mostrar()
    {
        tela->show();
        // Lets Qt deliver the pending show events before the test looks at labels and panels.
        QApplication::processEvents();
    }
    // Types a code in the barcode field and presses Enter.
    void Entrar(const QString &codigo)
    {
        // setText replaces whatever a former entry left, so each call stands for one complete
        // code. Nothing is checked here: callers read the outcome from the labels, from answerer
        // or from the database.
        tela->edtCodBarras->setText(codigo);
        Tecla(tela->edtCodBarras, Qt::Key_Return);
    }
    // The sale's id is kept in the Tag of q_venda, and the queries below use it as idmovimento.
    // BlockedSalesByStatus copies it before the second entry because the screen may have moved to
    // another sale by then.
    qint64 venda() const { return dm_pdv->q_venda->Tag(); }
    // Writes each line as product x quantity @ price, in item order, read from the table and not
    // from the grid's dataset. The inner TRIM drops trailing zeros and the outer one the point
    // left over: 2.5000 gives 2.5, and 100.0000 gives 100. and then 100. The zeros before the
    // point survive because the point stops the inner TRIM.
    QString itens()
    {
        return sql(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(idproduto, 'x', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM qtde)), "
                                  "'@', TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM preco))) ORDER BY item) "
                                  "FROM movimento_produto WHERE idmovimento = %1").arg(venda()));
    }

    std::unique_ptr<Tfrmprincipalpdv> tela;
};

// Feeds one sale with successive entries, so each expected string contains the lines of the
// entries before it and a wrong line shows at the entry that made it. The second half switches the
// scale label from weight to price and reads the same 13 digits again.
TEST_F(TelaVendaTest, CounterSaleByCodeBarcodeQuantityAndScaleLabels)
{
    AbrirCaixa();
    Mostrar();
    EXPECT_EQ(tela->lbStatus->text(), QStringLiteral("Caixa Livre!"));
    struct Entrada {
        const char *texto;
        const char *itens; // lines of the sale afterwards
    };
    // The order matters, since the strings accumulate. In the last code the digits 01250 are read
    // as 1,250 kg; under the price setting further down the same digits mean 12,50.
    const Entrada entradas[] = {
        {"7890000000017", "10x1@6"},                                      // EAN
        {"3*0011", "10x1@6,11x3@20"},                                     // quantity prefix
        {"2,5*7890000000017", "10x1@6,11x3@20,10x2.5@6"},                 // decimal comma
        {"1.000,5*0011", "10x1@6,11x3@20,10x2.5@6,11x1000.5@20"},         // points are dropped
        {"2000123012500", "10x1@6,11x3@20,10x2.5@6,11x1000.5@20,12x1.25@40"}, // weight label: 1,250 kg
    };
    for (const Entrada &e : entradas) {
        Entrar(QString::fromLatin1(e.texto));
        EXPECT_EQ(itens(), QString::fromLatin1(e.itens)) << e.texto;
        // The field must be empty after an accepted code, or the next scan would be appended to
        // the old one.
        EXPECT_TRUE(tela->edtCodBarras->text().isEmpty());
    }
    EXPECT_EQ(tela->lbStatus->text(), QStringLiteral("Venda em Andamento"));
    EXPECT_EQ(tela->pg_painel->currentIndex(), 1);
    // 1 x 6 + 3 x 20 + 2.5 x 6 + 1000.5 x 20 + 1.25 x 40 = 6 + 60 + 15 + 20010 + 50 = 20141.
    EXPECT_EQ(sql(QStringLiteral("SELECT total FROM movimento WHERE idmovimento = %1").arg(venda())), "20141");
    EXPECT_EQ(tela->lbTotal->text(), QStringLiteral("TOTAL \n20.141,00"));
    // Counts lines, not units: the quantities would add up to 1008.25. Products 10 and 11 count
    // twice because a repeated code made a new line.
    EXPECT_EQ(tela->lbItens->text(), QStringLiteral("ÍTENS\n5"));

    // A price label: 12,50 of a product of 40,00 a kilo is 0,3125 kg at 40,00.
    db().exec("UPDATE empresa_parametro SET bal_opcaovalor = 2, bal_etiquetacasasd = 2 WHERE idempresa = 1");
    // The parameters were changed behind the dataset, so it has to be read again before the next
    // label is interpreted.
    dm_global->q_sessao_empresa->Refresh();
    Entrar(QStringLiteral("2000123012500"));
    // Only the newest line is read, with its decimals untrimmed, so that the four places of 0.3125
    // are compared as stored.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(qtde, '|', preco) FROM movimento_produto WHERE idmovimento = %1 "
                                 "ORDER BY item DESC LIMIT 1").arg(venda())),
              "0.3125|40.0000");
    // A label of a product without a price adds nothing and says why.
    Entrar(QStringLiteral("2000456012500"));
    // Six are the five lines of the table above plus the price label; the refused label left no
    // line with a zero price.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1").arg(venda())), "6");
    EXPECT_TRUE(tela->lbMensagem->isVisibleTo(tela.get()));
    // A 13-digit code with another first digit is an ordinary barcode.
    Entrar(QStringLiteral("7000123012500"));
    EXPECT_EQ(tela->lbMensagem->text(), QStringLiteral("PRODUTO NÃO LOCALIZADO !"));
}

// Goes through the refusals in the order an entry meets them: no open session, a session of
// another operator, an empty code, an unknown code. The first two also show that no sale header is
// created, by counting movimento.
TEST_F(TelaVendaTest, MessageLineAndRefusalsBeforeAnythingIsWritten)
{
    Mostrar();
    Entrar(QStringLiteral("0011"));
    EXPECT_EQ(tela->lbMensagem->text(), QStringLiteral("Necessário abrir o caixa!"));
    EXPECT_EQ(tela->lbStatus->text(), QStringLiteral("Caixa Fechado!"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento"), "0");

    AbrirCaixa(3); // another operator's session
    Entrar(QStringLiteral("0011"));
    // This refusal arrives as a dialog caught by answerer, unlike the closed session above, which
    // is told on the message line.
    EXPECT_EQ(answerer->Last(),
              QStringLiteral("Você não está habilitado como operador deste caixa! \nÉ necessário realizar a substituição."));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento"), "0");

    db().exec("UPDATE pdv_caixa SET idusuario_operador_sub = 2 WHERE idpdv_caixa = 50");
    // Makes the data module read the session again, now with user 2 as substitute operator.
    // Without it the screen would go on judging by the operator it had read before.
    dm_pdv->ABRIRCAIXAATUAL();
    Entrar(QString());
    EXPECT_EQ(tela->lbMensagem->text(), QStringLiteral("INFORME O CÓDIGO !"));
    Entrar(QStringLiteral("999999"));
    EXPECT_EQ(tela->lbMensagem->text(), QStringLiteral("PRODUTO NÃO LOCALIZADO !"));
    EXPECT_TRUE(tela->lbMensagem->isVisibleTo(tela.get()));
    // The message takes the place of the product name, so exactly one of the two labels is visible
    // at a time.
    EXPECT_FALSE(tela->lbProduto->isVisibleTo(tela.get()));
    // The message stays for 2000 ms unless something restarts the timer.
    EXPECT_EQ(tela->t_mensagem->interval(), 2000);
    EXPECT_TRUE(tela->t_mensagem->isActive());
    // When the line's time is up the product name comes back.
    tela->t_mensagem->start(0);
    // start(0) replaced the 2000 ms interval, so the timeout comes at the next pass of the event
    // loop. The loop ends only when the timer is no longer active after firing, which is itself
    // part of what is tested.
    while (tela->t_mensagem->isActive())
        QApplication::processEvents();
    EXPECT_FALSE(tela->lbMensagem->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->lbProduto->isVisibleTo(tela.get()));
    Entrar(QStringLiteral("abc*0011")); // a quantity that is not a number counts 0
    // The line is written even though its quantity is 0. ReceiveChecksBeforeThePaymentScreen uses
    // the same entry to get a sale whose total is zero.
    EXPECT_EQ(itens(), "11x0@20");
}

// In each case a sale with one line is changed directly in the database and a second product is
// then entered. The screen gets no Refresh, so the block must come from a status the program reads
// itself at the moment of the entry.
TEST_F(TelaVendaTest, BlockedSalesByStatus)
{
    AbrirCaixa();
    Mostrar();
    struct Caso {
        const char *mudanca;  // what happened to the sale elsewhere
        const char *mensagem; // empty: not blocked
        bool proximaVenda;    // the screen moves on to the next sale
    };
    // The last row sets the status an open sale already has and serves as control: it proves that
    // the second entry fails because of the change and not because of the steps around it.
    const Caso casos[] = {
        {"idstatusmovimento = 6", "Operação não pode ser realizada!\nMotivo: Recebimento já foi realizado!", true},
        {"idstatusmovimento = 2", "Operação não pode ser realizada!\nMotivo: Este movimento já foi cancelado!", true},
        {"origempedido = 1, idstatusmovimento = 6, statusmesa = 1",
         "O recebimento já foi realizado desta mesa!\nÉ necessário realizar liberar a mesa.", false},
        {"origempedido = 2, idmovimento_origem = 1", "Operação não pode ser realizada!\nMotivo: A pré-venda não está mais liberada ou foi cancelada!", false},
        {"idstatusmovimento = 0", "", false},
    };
    // The pre-sale that the fourth case points to through idmovimento_origem. Its status 0 is what
    // makes that case answer that the pre-sale is no longer released.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento) VALUES (1, 1, 2, 0)");
    for (const Caso &c : casos) {
        // Lets go of the sale of the previous case, so that the next entry starts a new one.
        tela->LIBERARPROXIMAVENDA();
        Entrar(QStringLiteral("0011"));
        const qint64 chave = venda();
        // Stops here if no sale was started; the UPDATE below would otherwise match no row and the
        // case would test nothing.
        ASSERT_GT(chave, 0);
        db().exec(QStringLiteral("UPDATE movimento SET %1 WHERE idmovimento = %2").arg(QString::fromLatin1(c.mudanca)).arg(chave));
        // Drops the texts of earlier cases; the control case expects an empty list.
        answerer->ClearShown();
        Entrar(QStringLiteral("7890000000017"));
        const QString contagem = sql(QStringLiteral("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1").arg(chave));
        // The first character is zero only for an empty text, which marks the case that is not
        // blocked.
        if (*c.mensagem) {
            EXPECT_EQ(answerer->Last(), QString::fromUtf8(c.mensagem)) << c.mudanca;
            EXPECT_EQ(contagem, "1") << c.mudanca;
            // After a received or cancelled sale the screen must hold another id; for the table
            // and the pre-sale it must stay on the same one.
            EXPECT_EQ(venda() != chave, c.proximaVenda) << c.mudanca;
        } else {
            EXPECT_TRUE(answerer->Shown().isEmpty()) << c.mudanca;
            EXPECT_EQ(contagem, "2") << c.mudanca;
        }
        // Closes the sale as cancelled. Left open in the session, it would be resumed by
        // LIBERARPROXIMAVENDA in the next case and the line counts would start from the wrong
        // number.
        db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 2 WHERE idmovimento = %1").arg(chave));
    }
}

// Cancelling must act only on the sale the screen holds, and only after a yes. Two open sales of
// one session show which is taken up first and which one the screen returns to.
TEST_F(TelaVendaTest, CancelWithoutSaleThenCancelFallsBackToTheOlderOpenSale)
{
    AbrirCaixa();
    Mostrar();
    tela->OPCAOCANCELAR();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Venda não iniciada!"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento"), "0");

    Entrar(QStringLiteral("0011"));
    const qint64 primeira = venda();
    tela->LIBERARPROXIMAVENDA();
    EXPECT_EQ(venda(), primeira); // the open sale of the session is resumed
    // A second open sale in session 50, with a higher id than the first. LIBERARPROXIMAVENDA then
    // prefers it to the older one.
    db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, idpdv_caixa, origempedido) "
                             "VALUES (%1, 1, 4, 0, 50, 0)").arg(primeira + 10));
    tela->LIBERARPROXIMAVENDA();
    ASSERT_EQ(venda(), primeira + 10);

    answerer->Answer(mrNo);
    tela->OPCAOCANCELAR();
    // A no leaves the screen on the same sale; the yes that follows starts from an unchanged
    // state.
    EXPECT_EQ(venda(), primeira + 10);
    answerer->Answer(mrYes);
    tela->OPCAOCANCELAR();
    // The number is padded to six digits: a sale with id 11 is asked about as 000011.
    EXPECT_EQ(answerer->Shown().last(), QStringLiteral("Deseja Cancelar VENDA Nº %1 ? ").arg(primeira + 10, 6, 10, QLatin1Char('0')));
    // Status 2 is the cancelled one, followed by the id of the user who cancelled.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(idstatusmovimento, '|', idusuariocancelou) FROM movimento WHERE idmovimento = %1")
                      .arg(primeira + 10)),
              "2|2");
    EXPECT_EQ(venda(), primeira);
}

// Removes a line whose stock was already taken, first refused, then confirmed, then with a
// database failure in the middle. The failure shows that the deletion and the stock writes stand
// or fall together.
TEST_F(TelaVendaTest, RemovingAnItemReturnsItsStockInTheSameTransaction)
{
    AbrirCaixa();
    Mostrar();
    Entrar(QStringLiteral("2*7890000000017"));
    Entrar(QStringLiteral("0011"));
    // Puts the line in the state of one whose stock has left: two units out of 100 leave 98. Only
    // then does a removal have something to give back.
    db().exec(QStringLiteral("UPDATE movimento_produto SET estoquebaixado = 1 WHERE idmovimento = %1 AND idproduto = 10").arg(venda()));
    db().exec("UPDATE produto_deposito SET saldoestoque = 98 WHERE idproduto = 10");
    dm_pdv->q_venda_produto->Refresh();
    // EXCLUIRITEM works on the current row of q_venda_produto, so the cursor is placed after the
    // Refresh, which may have moved it.
    ASSERT_TRUE(dm_pdv->q_venda_produto->Locate(QStringLiteral("idproduto"), 10));

    answerer->Answer(mrNo);
    tela->EXCLUIRITEM();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Excluír o Ítem 01\nREFRI LATA"));
    EXPECT_EQ(itens(), "10x2@6,11x1@20");

    answerer->Answer(mrYes);
    // The Delete key on the grid takes the same path as calling EXCLUIRITEM, with the question
    // included.
    Tecla(tela->dbgrid_venda, Qt::Key_Delete);
    EXPECT_EQ(itens(), "11x1@20");
    // The two units of the removed line are back: 98 + 2 = 100.
    EXPECT_EQ(sql("SELECT saldoestoque FROM produto_deposito WHERE iddeposito = 1 AND idproduto = 10"), "100");
    EXPECT_EQ(sql(QStringLiteral("SELECT total FROM movimento WHERE idmovimento = %1").arg(venda())), "20");
    EXPECT_EQ(sql(QStringLiteral("SELECT historico FROM produto_deposito_hist WHERE idproduto = 10")),
              QStringLiteral("ÍTEM REMOVIDO - VENDA PDV Nº%1").arg(venda(), 6, 10, QLatin1Char('0')));

    // A failing stock routine leaves the line, the stock and the totals as they were.
    Entrar(QStringLiteral("7890000000017"));
    db().exec(QStringLiteral("UPDATE movimento_produto SET estoquebaixado = 1 WHERE idmovimento = %1 AND idproduto = 10").arg(venda()));
    dm_pdv->q_venda_produto->Refresh();
    ASSERT_TRUE(dm_pdv->q_venda_produto->Locate(QStringLiteral("idproduto"), 10));
    // SIGNAL makes the insert of the stock history row fail, so the removal breaks off with part
    // of its work to undo.
    db().exec("CREATE TRIGGER falha_hist BEFORE INSERT ON produto_deposito_hist FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'estoque indisponivel'");
    answerer->Answer(mrYes);
    EXPECT_ANY_THROW(tela->EXCLUIRITEM());
    EXPECT_EQ(itens(), "11x1@20,10x1@6");
    // 20 of the remaining line plus 6 of the drink entered again.
    EXPECT_EQ(sql(QStringLiteral("SELECT total FROM movimento WHERE idmovimento = %1").arg(venda())), "26");
    // The dataset behind the grid must also still hold both lines, not just the table.
    EXPECT_EQ(dm_pdv->q_venda_produto->RecordCount(), 2);
}

// The insert of a second line fails inside the database. The header, its item counter, the first
// line and the open dataset must look as they did before the entry.
TEST_F(TelaVendaTest, DatabaseErrorWhileAddingLeavesTheSaleAsItWas)
{
    AbrirCaixa();
    Mostrar();
    Entrar(QStringLiteral("0011"));
    const qint64 chave = venda();
    db().exec("CREATE TRIGGER falha_item BEFORE INSERT ON movimento_produto FOR EACH ROW "
              "BEGIN IF NEW.idproduto = 10 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha de teste'; END IF; END");
    tela->edtCodBarras->setText(QStringLiteral("7890000000017"));
    // The handler is called directly and not through a key event, so the exception reaches
    // EXPECT_ANY_THROW; Qt does not support exceptions passing through its event delivery.
    EXPECT_ANY_THROW(tela->edtCodBarrasKeyDown(Qt::Key_Return));
    EXPECT_EQ(venda(), chave);
    EXPECT_EQ(itens(), "11x1@20");
    // seqitem is still 1, so the failed line has not used up an item number.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(total, '|', seqitem) FROM movimento WHERE idmovimento = %1").arg(chave)),
              "20.0000|1");
    EXPECT_EQ(dm_pdv->q_venda_produto->RecordCount(), 1);
}

// The reminder depends on a flag of the user's access profile and on the saved date of the last
// backup. The question must come when that date is missing or unreadable, and must not come when
// it is today's.
TEST_F(TelaVendaTest, BackupReminderOnClosing)
{
    Mostrar();
    const QString hoje = dm_global->DATAHORAATUAL().date().toString(QStringLiteral("dd/MM/yyyy"));
    struct Caso {
        int lembrete;
        const char *ultimo; // lastbkp; empty: not written
        bool pergunta;
    };
    // The order matters: lastbkp stays saved from one case to the next, so the cases without a
    // value come before those that write one. HOJE is replaced by today's date below.
    const Caso casos[] = {{0, "", false}, {1, "", true}, {1, "lixo", true}, {1, "HOJE", false}};
    for (const Caso &c : casos) {
        db().exec(QStringLiteral("UPDATE perfil_acesso SET lembrete_bkp = %1 WHERE idperfil_acesso = 2").arg(c.lembrete));
        dm_global->q_sessao_usuario->Refresh();
        const QString ultimo = QString::fromLatin1(c.ultimo);
        if (!ultimo.isEmpty())
            dm_global->SALVARPARAMETRO("session", "lastbkp", ultimo == QStringLiteral("HOJE") ? hoje : ultimo);
        answerer->ClearShown();
        // An answer is queued only where the question is expected, so that none is left over for a
        // later case.
        if (c.pergunta)
            answerer->Answer(mrNo);
        tela->close();
        EXPECT_EQ(answerer->Shown().contains(QStringLiteral("Lembrete:  Deseja realizar o backup agora ?")), c.pergunta)
            << c.lembrete << c.ultimo;
        // The window closes in all four cases; answering no declines the backup, not the closing.
        EXPECT_FALSE(tela->isVisible());
        // Shown again so that the next case has a visible window to close; otherwise the check
        // above would pass without proving anything.
        tela->show();
    }
}

// Removes one obstacle at a time, so each call gets past the former check and stops at the next:
// closed session, wrong operator, no sale, zero total. No answer for a payment window is queued,
// as it must not be reached.
TEST_F(TelaVendaTest, ReceiveChecksBeforeThePaymentScreen)
{
    Mostrar();
    tela->OPCAOPAGAMENTO();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação não permitida! \nMotivo: O caixa está fechado !"));
    AbrirCaixa(3);
    tela->OPCAOPAGAMENTO();
    EXPECT_EQ(answerer->Last(),
              QStringLiteral("Você não está habilitado para ser o operador deste caixa! \nÉ necessário realizar a substituição."));
    db().exec("UPDATE pdv_caixa SET idusuario_operador_sub = 2");
    dm_pdv->ABRIRCAIXAATUAL();
    tela->OPCAOPAGAMENTO();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Venda não iniciada!"));
    // Zero units at 20,00 give a sale that exists but totals 0, which gets past the check for a
    // started sale.
    Entrar(QStringLiteral("abc*0011"));
    tela->OPCAOPAGAMENTO();
    EXPECT_EQ(answerer->Last(), QStringLiteral("O total deve ser maior que ZERO!"));
    EXPECT_EQ(sql("SELECT idstatusmovimento FROM movimento"), "0");
}

// The service line of a table sale can be removed only with the right for it or a supervisor's
// password. The prompt is cancelled, then given a wrong password, then a right one; an ordinary
// line is removed last, for contrast.
TEST_F(TelaVendaTest, RemovingTheServiceChargeLineNeedsTheRightOrASupervisor)
{
    AbrirCaixa();
    db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, habvenda, codbarras, "
              "itemcomissao) VALUES (90, 'TAXA DE SERVICO', 'TAXA SERVICO', 1, 0, 1, '0090', 0)");
    db().exec("UPDATE empresa_parametro SET idproduto_servico = 90, idest_unidade_padrao = 1 WHERE idempresa = 1");
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, idpdv_caixa, origempedido, codmesa) "
              "VALUES (700, 1, 4, 0, 50, 1, '12')");
    // Needed before the product is added, so that the sale routine knows product 90 as the service
    // charge.
    dm_global->q_sessao_empresa->Refresh();
    Mostrar();
    // This local pointer hides the member function venda() in this test, which is why the queries
    // below name sale 700 directly.
    TQuery *venda = dm_pdv->q_venda;
    venda->Close();
    // A parameter takes effect only when the query is opened, hence Close, new value, Open, for
    // the header and then for its lines.
    venda->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(700);
    venda->Open();
    dm_pdv->q_venda_produto->Close();
    dm_pdv->q_venda_produto->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(700);
    dm_pdv->q_venda_produto->Open();
    ASSERT_TRUE(dm_pdv->PESQUISAPRODUTO(QStringLiteral("11"), 3));
    // Takes the product from the row that PESQUISAPRODUTO has just left in q_pesq_produto, so the
    // search must come first.
    ASSERT_EQ(dm_pdv->ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, dm_pdv->q_pesq_produto, 1, 0, 0, QString()), 1);
    // Only product 11 was added, but the table sale received its service line as well, and ahead
    // of the product.
    ASSERT_EQ(sql("SELECT GROUP_CONCAT(idproduto ORDER BY item) FROM movimento_produto WHERE idmovimento = 700"), "90,11");
    ASSERT_TRUE(dm_pdv->q_venda_produto->Locate(QStringLiteral("idproduto"), 90));

    Supervisor(QString(), QString()); // the operator lacks the right; the prompt is cancelled
    tela->EXCLUIRITEM();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = 700"), "2");
    Supervisor(QStringLiteral("super"), QStringLiteral("errada"));
    tela->EXCLUIRITEM();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Usuário ou Senha Inválida!"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = 700"), "2");

    Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
    // The right password does not replace the usual confirmation, so a yes is queued as well.
    answerer->Answer(mrYes);
    tela->EXCLUIRITEM();
    EXPECT_EQ(sql("SELECT GROUP_CONCAT(idproduto) FROM movimento_produto WHERE idmovimento = 700"), "11");

    // An ordinary line asks no right.
    ASSERT_TRUE(dm_pdv->q_venda_produto->Locate(QStringLiteral("idproduto"), 11));
    answerer->Answer(mrYes);
    tela->EXCLUIRITEM();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = 700"), "0");
    // No queued answer is left over, so each question that was expected has really been asked.
    EXPECT_EQ(answerer->Pending(), 0);
}

} // namespace
