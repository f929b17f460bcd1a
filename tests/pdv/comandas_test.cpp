// Tabs on the sale screen: opened or started by the code of their tag, listed as cards with a
// search box, and taken by one sale only; and the footer counts with their timers.
#include "mesas_fixture.h"

#include "core/frmdlg_geral.h"
#include "pdv/eocupacao.h"
#include "platform/field.h"

#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace {

// Drives the tabs of the sale screen from two sides: Comanda() works through the dialog as the
// operator does, while OutroTerminalAbreComanda() writes to the database behind the screen's back,
// as a second terminal would.
class ComandasTest : public MesasTest {
protected:
    // "Comanda" with this code typed on the code page; the page's refusal, if any, is returned
    // (the page is then cancelled).
    QString Comanda(const QString &codigo)
    {
        // The handler fills this variable while the click below is still running, so it is
        // complete when the function returns.
        QString recusa;
        answerer->OnModal([&](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_EQ(dlg->pg_principal->currentIndex(), 14);
            dlg->edt14_codcomanda->setText(codigo);
            // Older messages are cleared so that Last() can only give what the page itself says on
            // confirmation.
            answerer->ClearShown();
            dlg->btOk->click();
            // A page that refuses the code does not set mrOk. The dialog is then left with
            // mrCancel, or it would stay open.
            if (dlg->result() != int(mrOk)) {
                recusa = answerer->Last();
                return int(mrCancel);
            }
            return int(mrOk);
        });
        tela->btComanda->click();
        return recusa;
    }
    int OutroTerminalAbreComanda(const QString &codigo, const QString &cliente = {})
    {
        // Status 0 makes the tab an open one and origin 4 marks it as a tab; the total of 10 is
        // what the cards and the day's total show later.
        db().exec(QStringLiteral("INSERT INTO movimento (idempresa, iddocumento, idpdv_setor, origempedido, codcomanda, idstatusmovimento, "
                                 "nmcliente, total) VALUES (1, 4, 1, 4, '%1', 0, '%2', 10)").arg(codigo, cliente));
        // The highest id is the row just inserted, as nothing else writes in between.
        return db().scalar(QStringLiteral("SELECT MAX(idmovimento) FROM movimento")).toInt();
    }
    QString Ball(const char *nome)
    {
        auto *b = tela->findChild<QLabel *>(QString::fromLatin1(nome));
        // A hidden label and a missing one both give "-", so a hidden count cannot be taken for
        // its old text.
        return b && !b->isHidden() ? b->text() : QStringLiteral("-");
    }
};

TEST_F(ComandasTest, ATabByItsCodeIsOpenedOrStarted)
{
    Mostrar();
    // An empty result only says that the code page did not refuse. Here the cash is closed, and
    // the message on the next line is what stops the tab.
    EXPECT_EQ(Comanda(QStringLiteral("12")), QString());
    EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário Abrir o Caixa!"));
    AbrirCaixa();
    EXPECT_EQ(Comanda(QStringLiteral(" 9 ")), QStringLiteral("Código inválido !\nVerifique se este código está cadastrado na tabela de tags."));
    // The answer is queued first because the question comes up inside the call. With "no", the
    // code is accepted but no row is written.
    answerer->Answer(mrNo);
    EXPECT_EQ(Comanda(QStringLiteral(" 12 ")), QString());
    EXPECT_EQ(answerer->Last(), QStringLiteral("Abrir nova comanda ?"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento"), "0");

    answerer->Answer(mrYes);
    Comanda(QStringLiteral(" 12 "));
    const qint64 comanda = venda();
    EXPECT_GT(comanda, 0);
    // The code is stored without the blanks typed around it, with origin 4, status 0, sector 1 and
    // an issue date.
    EXPECT_EQ(sql("SELECT CONCAT_WS('|', codcomanda, origempedido, idstatusmovimento, idpdv_setor, dtemissao IS NOT NULL) FROM movimento"),
              "12|4|0|1|1");
    EXPECT_EQ(tela->pg_venda_cabecalho->currentWidget()->objectName(), "tab4_comanda");
    EXPECT_EQ(tela->pg_painel->currentIndex(), 1);
    Entrar(QStringLiteral("7890000000017"));
    tela->RETORNARVENDA();
    EXPECT_EQ(venda(), 0);

    // The same code opens the running tab, without asking.
    answerer->ClearShown();
    Comanda(QStringLiteral("12"));
    EXPECT_EQ(venda(), comanda);
    EXPECT_EQ(answerer->Pending(), 0);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento"), "1");
    EXPECT_EQ(Ball("btComandaBall"), "01");
}

// Two terminals may both see a code as free, so the check made beforehand is not enough: starting
// the tab must itself fail when the code was taken in the meantime.
TEST_F(ComandasTest, ATabStartedOnTwoTerminalsIsStoredOnce)
{
    AbrirCaixa();
    // this terminal found no open tab 7 and is about to start one; another starts it first
    EXPECT_EQ(dm_pdv->COMANDAABERTA(QStringLiteral("7")), 0);
    const int outra = OutroTerminalAbreComanda(QStringLiteral("7"));
    bool avisado = false;
    // The callback receives true when the refused occupation is that of a tab.
    dm_pdv->OnOcupacaoRecusada = [&](bool comanda) { avisado = comanda; };
    EXPECT_THROW(dm_pdv->NOVAVENDACOMANDA(QStringLiteral("7")), EOcupacao);
    EXPECT_TRUE(avisado);
    // The list holds each movement with this code, so a single id proves that the losing terminal
    // left no second row behind.
    EXPECT_EQ(sql("SELECT GROUP_CONCAT(idmovimento) FROM movimento WHERE codcomanda = '7'"), QString::number(outra));
    EXPECT_EQ(venda(), 0);
    // a received tab frees its code
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 6 WHERE idmovimento = %1").arg(outra));
    dm_pdv->NOVAVENDACOMANDA(QStringLiteral("7"));
    // A higher id shows that a new tab was started and the received one was not reopened.
    EXPECT_GT(venda(), outra);
}

TEST_F(ComandasTest, TabCardsAndTheirSearch)
{
    AbrirCaixa();
    Mostrar();
    tela->CARREGALISTACOMANDA();
    EXPECT_EQ(tela->pg_body->currentIndex(), 3);
    EXPECT_EQ(tela->pnlinfocomanda->text(), QStringLiteral("Nenhuma comanda localizada!"));

    OutroTerminalAbreComanda(QStringLiteral("12"));
    OutroTerminalAbreComanda(QStringLiteral("120"));
    // The client's name contains "12" on purpose, so that a search for that number must find this
    // tab by its client.
    const int sete = OutroTerminalAbreComanda(QStringLiteral("7"), QStringLiteral("MESA DO 12"));
    // "Listar todas as comandas..." of the code page
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        // The link is activated through its signal, and the page itself then sets the result with
        // which the dialog ends.
        emit dlg->lbl14_listar->linkActivated(QStringLiteral("#"));
        return dlg->result();
    });
    tela->btComanda->click();
    EXPECT_EQ(tela->pg_body->currentIndex(), 3);
    EXPECT_TRUE(tela->pnlinfocomanda->text().isEmpty());
    const QString cartao = Tile(QStringLiteral("comanda_7"))->text();
    EXPECT_EQ(cartao.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Nº Comanda: 7"));
    EXPECT_TRUE(cartao.endsWith(QStringLiteral("Cliente: MESA DO 12\nTel: \n\nTotal: R$ 10,00\nPago ? NÃO"))) << cartao.toStdString();
    EXPECT_EQ(Tile(QStringLiteral("comanda_7"))->toolTip(), QStringLiteral("Em produção"));

    struct Caso {
        const char *texto;
        const char *cartoes;
    };
    // "12" finds the codes 12 and 120 and, through the client's name, tab 7. "120" fits one code
    // only, and an empty box brings the cards back.
    const Caso casos[] = {{"12", "12,120,7"}, {"120", "120"}, {"7", "7"}, {"", "12,120,7"}};
    for (const Caso &c : casos) {
        tela->edtcomanda_pesquisa->setText(QString::fromLatin1(c.texto));
        QStringList vistos;
        for (const char *codigo : {"12", "120", "7"})
            if (Tile(QStringLiteral("comanda_") + QLatin1String(codigo)))
                vistos << QString::fromLatin1(codigo);
        EXPECT_EQ(vistos.join(QLatin1Char(',')), QString::fromLatin1(c.cartoes)) << c.texto;
    }
    Clicar(QStringLiteral("comanda_7"));
    EXPECT_EQ(venda(), sete);
    EXPECT_EQ(tela->pg_body->currentIndex(), 0);
    EXPECT_EQ(tela->pg_painel->currentIndex(), 1);
}

TEST_F(ComandasTest, FooterCountsShowWhatTheDatabaseHolds)
{
    AbrirCaixa();
    Mostrar();
    tela->EXIBEPENDENCIABALLBUTTONS();
    for (const char *b : {"btnPreVendaBall", "btMesaBall", "btComandaBall", "btDeliveyBall"})
        EXPECT_EQ(Ball(b), "-") << b;

    // Another terminal's work: an open tab, an occupied table, a received table still held, a
    // cancelled table, an open delivery, a pre-sale released today and one already received.
    OutroTerminalAbreComanda(QStringLiteral("12"));
    OutroTerminalAbreMesa(QStringLiteral("01"), false);
    // The expected count is two: table 01, opened above, and table 02, received but still held.
    // Neither the cancelled 03 nor the row for 01 in sector 2 adds to it.
    db().exec("INSERT INTO movimento (idempresa, iddocumento, idpdv_setor, origempedido, codmesa, statusmesa, idstatusmovimento) "
              "VALUES (1, 4, 1, 1, '02', 1, 6), (1, 4, 1, 1, '03', 0, 2), (1, 4, 2, 1, '01', 1, 0)");
    db().exec("INSERT INTO movimento (idempresa, iddocumento, idpdv_setor, origempedido, idstatusmovimento) VALUES (1, 4, 1, 3, 0)");
    // Of the two pre-sales only 900 counts, because the sale inserted next names 901 as its
    // origin.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento) VALUES (900, 1, 2, 6), (901, 1, 2, 6)");
    db().exec("INSERT INTO movimento (idempresa, iddocumento, idstatusmovimento, idmovimento_origem) VALUES (1, 4, 6, 901)");
    tela->EXIBEPENDENCIABALLBUTTONS();
    EXPECT_EQ(Ball("btnPreVendaBall"), "01");
    EXPECT_EQ(Ball("btMesaBall"), "02");
    EXPECT_EQ(Ball("btComandaBall"), "01");
    EXPECT_EQ(Ball("btDeliveyBall"), "01");
    EXPECT_EQ(tela->btPreVenda->toolTip(), QStringLiteral("1 pedidos liberados hoje!"));
    EXPECT_EQ(tela->btMesa->property("Tag").toInt(), 2);

    // The minute timer redraws only on the start panel.
    Comanda(QStringLiteral("12"));
    OutroTerminalAbreComanda(QStringLiteral("120"));
    // The timer slot is called directly instead of waiting a minute. A tab is on the screen, so
    // the count stays at 01 although the database now holds two.
    tela->tmr_atualiza_notifTimer();
    EXPECT_EQ(Ball("btComandaBall"), "01");
    tela->RETORNARVENDA();
    EXPECT_EQ(Ball("btComandaBall"), "02"); // the cash status refreshes them
    OutroTerminalAbreComanda(QStringLiteral("7"));
    tela->tmr_atualiza_notifTimer();
    EXPECT_EQ(Ball("btComandaBall"), "03");

    // Restoring the window redraws them a second later; the map's timer runs only on the map.
    tela->setWindowState(Qt::WindowMinimized);
    tela->setWindowState(Qt::WindowNoState);
    // The change of window state arrives as an event, which has to be processed before the timer
    // can be found running.
    QApplication::processEvents();
    EXPECT_TRUE(tela->tmr_carrega_notif->isActive());
    tela->btMesa->click();
    EXPECT_TRUE(tela->tmr_atualizarlista->isActive());
    EXPECT_EQ(tela->tmr_atualizarlista->interval(), 180000);
    EXPECT_EQ(tela->tmr_atualiza_notif->interval(), 60000);
    tela->RETORNARVENDA();
    EXPECT_FALSE(tela->tmr_atualizarlista->isActive());
    tela->CARREGALISTACOMANDA();
    // The timer is started by hand while the tab list is shown, to prove that its handler stops it
    // away from the map.
    tela->tmr_atualizarlista->start();
    tela->tmr_atualizarlistaTimer();
    EXPECT_FALSE(tela->tmr_atualizarlista->isActive());
}

} // namespace

namespace {

TEST_F(ComandasTest, ATabReceivedTodayIsListedWithTheClosedTabsOfTheDay)
{
    AbrirCaixa();
    Mostrar();
    const int recebida = OutroTerminalAbreComanda(QStringLiteral("12"));
    OutroTerminalAbreComanda(QStringLiteral("7"));
    // The issue date is set from the database clock so that the tab falls within the day the
    // search covers.
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 6, dtemissao = sysdate() WHERE idmovimento = %1").arg(recebida));
    tela->CARREGALISTACOMANDA();
    EXPECT_EQ(Tile(QStringLiteral("comanda_12")), nullptr);
    ASSERT_NE(Tile(QStringLiteral("comanda_7")), nullptr);

    tela->pgcomanda_principal->setCurrentIndex(1); // "Comandas encerradas" runs its search
    // Only the received tab adds its 10,00; tab 7 has the same total but is still open.
    EXPECT_EQ(tela->stsbarpesqcomanda->text(), QStringLiteral("Total Vendas: 10,00"));
    TQuery *hist = dm_pdv->q_hist_movimento;
    ASSERT_EQ(hist->RecordCount(), 1);
    EXPECT_EQ(hist->FieldByName(QStringLiteral("codcomanda")).AsString(), QStringLiteral("12"));

    // The period moves to the two days before, which leaves today out and keeps the start ahead of
    // the end.
    tela->edtini_comanda->setDate(tela->edtini_comanda->date().addDays(-2));
    tela->edtfim_comanda->setDate(tela->edtfim_comanda->date().addDays(-1));
    tela->btfiltro3Click();
    EXPECT_EQ(tela->stsbarpesqcomanda->text(), QStringLiteral("Total Vendas: 0,00"));
}

} // namespace
