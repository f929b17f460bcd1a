// The kitchen order and the pre-bill of a table sale, printed from the shipped templates and read
// back from the PDF they make.
#include "mesas_fixture.h"

#include "support/reportcheck.h"

#include "core/dm_reports.h"
#include "core/frmdlg_geral.h"
#include "pdv/relatoriospdv.h"
#include "platform/dblookupcombobox.h"
#include "platform/field.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

#include <QMenu>

namespace {

// Prints the kitchen order and the pre-bill from the sale screen and reads the text back from the
// PDF. An order goes through the interceptor or a preview and is then followed by a confirmation
// window, whose answer decides whether the lines are marked as printed. Confirmacao and Visualizar
// queue one handler per window, in the order in which the windows will open. Texto gives the text
// of the last print, and Flags the printed mark of each line of the current sale.
class ImpressaoPedidoTest : public MesasTest {
protected:
    void SetUp() override
    {
        MesasTest::SetUp();
        if (IsSkipped())
            return;
        // Fixes which products are prepared: 10, 30 and 31 are, while 11 and 20 to 22 are not. The
        // order prints without preview and the pre-bill with one, so the first reaches the
        // interceptor and the second needs Visualizar. Products 30 and 31 have itemcomissao 0,
        // which keeps the service charge off them.
        for (const char *sql : {
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, habvenda, "
                 "codbarras, tipoproduto, imppreparo, itemcomissao) VALUES (30, 'PIZZA GRANDE', 'PIZZA CALABRESA', 1, 50, 20, 1, '0030', 1, 1, 0), "
                 "(31, 'SUCO LARANJA', 'SUCO LARANJA', 1, 8, 3, 1, '0031', 1, 1, 0)",
                 "UPDATE produto SET imppreparo = 0 WHERE idproduto IN (11, 20, 21, 22)",
                 "UPDATE produto SET imppreparo = 1 WHERE idproduto = 10",
                 "UPDATE empresa_parametro SET pdv_pedido_printpreview = 0, pdv_pedido_cabecalho = 1, pdv_cupom_printpreview = 1, "
                 "pdv_cupom_logo = 0, pdv_cupom_cabecalho = 1 WHERE idempresa = 1",
             })
            db().exec(QString::fromUtf8(sql));
        // The parameters were updated directly in the table, so the session's dataset is read
        // again before anything relies on them.
        dm_global->q_sessao_empresa->Refresh();
        dm_global->DIRDEFAULT = QStringLiteral(QZ_SOURCE_DIR "/");
        // A plain global pointer that this class creates, and that TearDown deletes and sets back
        // to null.
        dm_reports = new Tdm_reports;
        LIGARRELATORIOSPDV(dm_pdv);
        SetPrintInterceptor([this](const TPreparedReport &r, const QString &, int) { m_impressos.push_back(r); });
    }
    void TearDown() override
    {
        // Taken out first because the lambda refers to m_impressos of this object.
        SetPrintInterceptor(nullptr);
        delete dm_reports;
        dm_reports = nullptr;
        MesasTest::TearDown();
    }

    // Opens the table list and clicks the button named after the table. The number is passed as it
    // appears in the name, with its leading zero: "01" gives mesa_01.
    void AbrirMesa(const QString &mesa)
    {
        tela->btMesa->click();
        Clicar(QStringLiteral("mesa_") + mesa);
    }
    // The next modal window is the print confirmation; `acao` answers it.
    void Confirmacao(std::function<int(Tfrmdlg_geral &)> acao)
    {
        // acao is captured by value because the handler runs later, when the window opens and this
        // function has long returned.
        answerer->OnModal([this, acao](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            // Page 6 of the general dialog is the print confirmation; another page means that a
            // different question was asked.
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 6);
            // Counted so that a test can also prove that no confirmation appeared.
            ++m_confirmacoes;
            return acao(*dlg);
        });
    }
    void Visualizar()
    {
        // Keeps the pages of the next preview and ends it with mrCancel. If another window comes
        // instead, the failure names its class.
        answerer->OnModal([this](QWidget *w) {
            auto *preview = dynamic_cast<TReportPreview *>(w);
            EXPECT_NE(preview, nullptr) << (w ? w->metaObject()->className() : "null");
            if (preview)
                m_impressos.push_back(preview->Report());
            return int(mrCancel);
        });
    }
    // Text of the last print.
    QString Texto()
    {
        // An empty text makes a check for expected words fail without calling last() on an empty
        // list.
        if (m_impressos.isEmpty())
            return {};
        // The file name carries the number of prints so far, so the PDFs of one test don't
        // overwrite each other.
        return Squeeze(PdfText(WriteReportPdf(m_impressos.last(), QStringLiteral("impressao%1").arg(m_impressos.size()))));
    }
    // Gives product:flag in item order, for example 30:1,11:0. The flag is 1 once the line has
    // been through a confirmed order.
    QString Flags()
    {
        return sql(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(idproduto, ':', flgimpresso) ORDER BY item) FROM movimento_produto "
                                  "WHERE idmovimento = %1").arg(venda()));
    }

    QList<TPreparedReport> m_impressos;
    int m_confirmacoes = 0;
};

// Follows one table through repeated orders: confirmed, declined, left to time out, nothing left
// to print, and marked for reprint. m_impressos grows with each print, and Flags shows which lines
// count as done.
TEST_F(ImpressaoPedidoTest, KitchenOrderCarriesEachLineOnceAndOnlyWhenConfirmed)
{
    AbrirCaixa();
    Mostrar();
    AbrirMesa(QStringLiteral("01"));
    Entrar(QStringLiteral("2*0030"));
    Entrar(QStringLiteral("0011")); // not prepared
    Entrar(QStringLiteral("0030")); // summed with the first pizza line
    Confirmacao([](Tfrmdlg_geral &) { return int(mrOk); });
    tela->btPrepararPedido->click();
    ASSERT_EQ(m_impressos.size(), 1);
    QString t = Texto();
    EXPECT_TRUE(t.contains(QStringLiteral("MESA Nº 01"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("PEDIDO PARA PREPARO"))) << t.toStdString();
    // The two pizza lines, 2 and 1, are printed as one line of 3, while the sale keeps them apart.
    EXPECT_TRUE(t.contains(QStringLiteral("3 UN PIZZA CALABRESA"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ARROZ"))) << t.toStdString();
    // The unprepared product 11 is marked as well although it is not on the paper, so it does not
    // count as waiting afterwards.
    EXPECT_EQ(Flags(), "30:1,11:1,30:1");

    // Added later: only the new line goes, and a declined confirmation leaves it unprinted.
    Entrar(QStringLiteral("0031"));
    Confirmacao([](Tfrmdlg_geral &) { return int(mrCancel); });
    tela->btPrepararPedido->click();
    // The print is made before the question, so declining does not stop it; it only leaves the
    // line unmarked and able to go again.
    ASSERT_EQ(m_impressos.size(), 2);
    t = Texto();
    EXPECT_TRUE(t.contains(QStringLiteral("1 UN SUCO LARANJA"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("PIZZA"))) << t.toStdString();
    EXPECT_EQ(Flags(), "30:1,11:1,30:1,31:0");

    // Left alone, the confirmation counts down and marks the lines by itself.
    Confirmacao([](Tfrmdlg_geral &dlg) {
        // Calls the timer's slot directly instead of waiting for real seconds. The loop stops as
        // soon as the dialog has a result, and four ticks are the most it may take.
        for (int i = 0; i < 4 && !dlg.result(); ++i)
            dlg.tmr_impressaoTimer();
        return dlg.result();
    });
    tela->btPrepararPedido->click();
    ASSERT_EQ(m_impressos.size(), 3);
    EXPECT_TRUE(Texto().contains(QStringLiteral("SUCO LARANJA")));
    EXPECT_EQ(Flags(), "30:1,11:1,30:1,31:1");

    // Nothing left: told, nothing printed.
    answerer->ClearShown();
    tela->btPrepararPedido->click();
    EXPECT_EQ(answerer->Last(),
              QStringLiteral("O pedido já foi impresso!\nPara reimprimir, clique com o botão direito em cima dos ítens."));
    // Still three prints, and no handler was queued for a confirmation.
    EXPECT_EQ(m_impressos.size(), 3);

    // Marked again for reprint, every prepared line goes once more (and the preview is used when set).
    tela->MARCARITEMIMPRESSAO(true);
    // The mark is taken off all four lines, the unprepared product included.
    EXPECT_EQ(Flags(), "30:0,11:0,30:0,31:0");
    db().exec("UPDATE empresa_parametro SET pdv_pedido_printpreview = 1 WHERE idempresa = 1");
    dm_global->q_sessao_empresa->Refresh();
    // With the preview on, two windows open for one click: the preview and then the confirmation.
    // The handlers must be queued in that order.
    Visualizar();
    Confirmacao([](Tfrmdlg_geral &) { return int(mrOk); });
    tela->btPrepararPedido->click();
    ASSERT_EQ(m_impressos.size(), 4);
    t = Texto();
    EXPECT_TRUE(t.contains(QStringLiteral("PIZZA CALABRESA")) && t.contains(QStringLiteral("SUCO LARANJA"))) << t.toStdString();
    EXPECT_EQ(Flags(), "30:1,11:1,30:1,31:1");
    // Confirmed, declined, timed out and reprinted make four; the click with nothing left to print
    // asked nothing.
    EXPECT_EQ(m_confirmacoes, 4);
    EXPECT_EQ(answerer->Pending(), 0);
}

// A sale holding only a fee and an unprepared product gives no order and, unlike an order already
// printed, no message either.
TEST_F(ImpressaoPedidoTest, FeeLinesAndUnpreparedProductsMakeNoKitchenOrder)
{
    AbrirCaixa();
    Mostrar();
    AbrirMesa(QStringLiteral("02"));
    Entrar(QStringLiteral("0011"));
    db().exec("UPDATE produto SET imppreparo = 1 WHERE idproduto = 20"); // a fee product is left out all the same
    tela->APLICARTAXAMESA();
    answerer->ClearShown();
    tela->btPrepararPedido->click();
    EXPECT_TRUE(m_impressos.isEmpty());
    EXPECT_TRUE(answerer->Shown().isEmpty());
    EXPECT_EQ(m_confirmacoes, 0);
    // As no order was made, neither line is marked.
    EXPECT_EQ(Flags(), "11:0,20:0");
}

// Receiving a sale with unprinted lines may first offer the order, depending on a terminal
// parameter. Each step queues exactly the windows it expects, so one window too many or too few
// shows in a handler's check or in Pending.
TEST_F(ImpressaoPedidoTest, TheReceiptOffersTheKitchenOrderWhenTheTerminalAsks)
{
    AbrirCaixa();
    Mostrar();
    AbrirMesa(QStringLiteral("03"));
    Entrar(QStringLiteral("0030"));
    // The payment screen is left without paying: the sale stays open.
    auto semPagar = [this] {
        // The payment window must not be a Tfrmdlg_geral. This is how the test notices that the
        // offer appeared where it should not.
        answerer->OnModal([](QWidget *w) {
            EXPECT_EQ(dynamic_cast<Tfrmdlg_geral *>(w), nullptr) << "the payment screen, not another question";
            return int(mrCancel);
        });
    };
    // Takes a pointer to the member button, because the dialog does not exist yet when the handler
    // is queued. The button is clicked in the open dialog, and the result that click sets is
    // handed back as the window's answer.
    auto pagina7 = [this](QPushButton *Tfrmdlg_geral::*botao) {
        answerer->OnModal([botao](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_TRUE(dlg && dlg->pg_principal->currentIndex() == 7);
            if (!dlg)
                return int(mrCancel);
            (dlg->*botao)->click();
            return dlg->result();
        });
    };

    // Not set: straight to the payment.
    semPagar();
    tela->btReceber->click();
    // Zero proves that the payment window did open.
    EXPECT_EQ(answerer->Pending(), 0);
    EXPECT_TRUE(m_impressos.isEmpty());

    dm_global->SALVARPARAMETRO(QStringLiteral("Geral"), QStringLiteral("ImpPreparoPedido"), 1);
    // "Receber Pagamento": no print.
    pagina7(&Tfrmdlg_geral::btimp_ok2);
    semPagar();
    tela->btReceber->click();
    EXPECT_EQ(answerer->Pending(), 0);
    EXPECT_TRUE(m_impressos.isEmpty());
    // Going on to the payment without printing leaves the line unmarked, so the next receipt can
    // offer the order again.
    EXPECT_EQ(Flags(), "30:0");

    // "Imprimir Pedido": the order, its confirmation, then the payment.
    pagina7(&Tfrmdlg_geral::btimp_ok1);
    Confirmacao([](Tfrmdlg_geral &) { return int(mrOk); });
    // The third window of this click, after the offer and the print confirmation.
    semPagar();
    tela->btReceber->click();
    EXPECT_EQ(answerer->Pending(), 0);
    ASSERT_EQ(m_impressos.size(), 1);
    EXPECT_TRUE(Texto().contains(QStringLiteral("PIZZA CALABRESA")));
    EXPECT_EQ(Flags(), "30:1");

    // Everything printed: not offered again.
    semPagar();
    // The parameter is still on, but no line is waiting, so only the payment window is queued.
    tela->btReceber->click();
    EXPECT_EQ(answerer->Pending(), 0);
    EXPECT_EQ(m_impressos.size(), 1);
}

// First the refusals without a session and without a sale, then a table lacking an attendant,
// printed from the button, and once more from the menu after the service charge is applied.
TEST_F(ImpressaoPedidoTest, PreBillOfATableAsksTheAttendantAndShowsItemsFeeAndTotal)
{
    answerer->ClearShown();
    tela->btImpPreContaClick();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação não permitida! \nMotivo: O caixa está fechado !"));
    AbrirCaixa();
    Mostrar();
    tela->btImpPreContaClick();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Venda não iniciada!"));
    EXPECT_TRUE(m_impressos.isEmpty());

    // A table whose attendant was taken off: the attendant first, then the pre-bill with the
    // service line (the lines keep the waiter's 10 % from their entry).
    AbrirMesa(QStringLiteral("01"));
    Entrar(QStringLiteral("2*7890000000017"));
    Entrar(QStringLiteral("0030"));
    db().exec(QStringLiteral("UPDATE movimento SET idatendente = NULL WHERE idmovimento = %1").arg(venda()));
    // Reopens the sale so that the dataset shows the attendant as null; the UPDATE alone changes
    // only the table.
    dm_pdv->ABRIRVENDA(int(venda()));
    ASSERT_TRUE(dm_pdv->q_venda->FieldByName(QStringLiteral("idatendente")).IsNull());
    // Page 8 asks for the attendant. The handler is queued before the preview's because the choice
    // comes before the print.
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        EXPECT_TRUE(dlg && dlg->pg_principal->currentIndex() == 8);
        if (!dlg)
            return int(mrCancel);
        dlg->cmb8_atendente->SetKeyValue(1);
        return int(mrOk);
    });
    Visualizar();
    tela->btPreConta->click();
    EXPECT_EQ(answerer->Pending(), 0);
    // The chosen attendant is stored in the sale, so the second pre-bill below does not ask again
    // and needs only a preview handler.
    EXPECT_EQ(sql(QStringLiteral("SELECT idatendente FROM movimento WHERE idmovimento = %1").arg(venda())), "1");
    ASSERT_EQ(m_impressos.size(), 1);
    tela->APLICARTAXAMESA(); // 10 % of the waiter's 12,00
    Visualizar();
    QAction *preConta = nullptr;
    // Looks for the entry by menu title and text, through all submenus, so the test does not
    // depend on its position.
    for (QMenu *menu : tela->mnuPrincipal->findChildren<QMenu *>())
        for (QAction *a : menu->actions())
            if (menu->title() == QStringLiteral("Venda") && a->text() == QStringLiteral("Pré-Conta (Impressão)"))
                preConta = a;
    ASSERT_NE(preConta, nullptr);
    preConta->trigger();
    ASSERT_EQ(m_impressos.size(), 2);
    const QString t = Texto();
    // The charge is 10 % of the drinks only, 1,20 of 12,00, because the pizza has itemcomissao 0.
    // The total is 12,00 + 50,00 + 1,20 = 63,20.
    for (const char *esperado : {"PRÉ-CONTA", "MESA Nº 01", "REFRI LATA", "2,000 UN x 6,00 12,00", "PIZZA CALABRESA",
                                 "1,000 UN x 50,00 50,00", "SERVICO", "1,000 UN x 1,20 1,20", "TOTAL R$ 63,20", "JOAO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado), Qt::CaseInsensitive)) << esperado << "\n" << t.toStdString();
    // the pre-bill writes nothing and marks nothing
    EXPECT_EQ(Flags(), "10:0,30:0,20:0");
}

// A delivery sale takes the same button as a table but another layout. The sale is written by hand
// with origempedido 3 and opened by its id.
TEST_F(ImpressaoPedidoTest, PreBillOfADeliveryIsTheCompactDocument)
{
    AbrirCaixa();
    Mostrar();
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idpdv_setor, idpdv_caixa, origempedido, idstatusmovimento, "
              "subtotal, total, nmcliente, dtemissao) VALUES (900, 1, 4, 1, 50, 3, 0, 50, 50, 'CLIENTE ENTREGA', sysdate())");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, subtotal, desconto, total) "
              "VALUES (900, 1, 30, 1, 1, 50, 50, 0, 50)");
    dm_pdv->ABRIRVENDA(900);
    ASSERT_EQ(venda(), 900);
    // The sale was opened through the data module, so the screen has to bring its own state up to
    // date before the button is used.
    tela->STATUSCAIXA();
    Visualizar();
    tela->btPreConta->click();
    ASSERT_EQ(m_impressos.size(), 1);
    const QString t = Texto();
    for (const char *esperado : {"Nº 000900", "Cliente: CLIENTE ENTREGA", "PIZZA CALABRESA", "1,000 UN x 50,00", "TOTAL R$"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    // The sale receipt prints this count, so its absence tells the two layouts apart.
    EXPECT_FALSE(t.contains(QStringLiteral("Quantidade de itens"))) << "not the sale receipt\n" << t.toStdString();
}

} // namespace
