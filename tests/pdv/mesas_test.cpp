// The table map of the sale screen driven as a waiter would, with a second terminal working on
// the same tables through its own database session.
#include "mesas_fixture.h"

#include "core/frmdlg_geral.h"
#include "pdv/dialogs/paginareservamesa.h"
#include "platform/connection.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbtext.h"
#include "platform/field.h"

#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Takes the seven characters after "background: " in the tile's style, a # and six digits. A
// missing tile gives an empty text, so the comparison fails instead of crashing.
QString Cor(QPushButton *tile) { return tile ? tile->styleSheet().section(QStringLiteral("background: "), 1).left(7) : QString(); }

TEST_F(MesasTest, TheMapShowsTheSectorsActiveTablesByTheirState)
{
    const int ocupada = OutroTerminalAbreMesa(QStringLiteral("01"), true);
    // The hours are added to midnight of the current day, so the first two reservations fall on
    // today whatever the time of the run, and the third falls on tomorrow.
    db().exec("INSERT INTO mesa_reserva (codmesa, idpessoa, dthora) VALUES "
              "('01', NULL, DATE_ADD(CURDATE(), INTERVAL 20 HOUR)), ('02', NULL, DATE_ADD(CURDATE(), INTERVAL 21 HOUR)), "
              "('03', NULL, DATE_ADD(CURDATE(), INTERVAL 1 DAY))");
    Mostrar();
    tela->btMesa->click();
    EXPECT_EQ(tela->pg_body->currentIndex(), 1);
    // Five tables exist, but 04 is inactive and the second 01 belongs to sector 2, which leaves 3.
    EXPECT_EQ(tela->stsbarmesa->text(), "3");
    EXPECT_EQ(Tile(QStringLiteral("mesa_04")), nullptr); // inactive
    // occupied wins over reserved; a reservation for tomorrow colours nothing
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_01"))), "#ff0000");
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_02"))), "#75abe8");
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_03"))), "#008000");
    const QString legenda = Tile(QStringLiteral("mesa_01"))->text();
    EXPECT_TRUE(legenda.startsWith(QStringLiteral("01\nAbertura: "))) << legenda.toStdString();
    EXPECT_TRUE(legenda.endsWith(QStringLiteral("Cliente: \n\nTotal: R$ 20,00\nPago ? NÃO"))) << legenda.toStdString();
    EXPECT_EQ(Tile(QStringLiteral("mesa_02"))->width(), 175); // fewer than 4 columns
    EXPECT_EQ(Tile(QStringLiteral("mesa_01"))->toolTip(), "01");

    // Filtering by an attendant leaves only the tables whose open sale is that attendant's.
    db().exec(QStringLiteral("UPDATE movimento SET idatendente = 2 WHERE idmovimento = %1").arg(ocupada));
    tela->cmb_atendente_mesa->SetKeyValue(2);
    // The map is rebuilt explicitly after the attendant is set. Tables 02 and 03 have no open
    // sale, so they have no attendant to match and drop out.
    tela->LISTARMESAS();
    EXPECT_EQ(tela->stsbarmesa->text(), "1");
    EXPECT_NE(Tile(QStringLiteral("mesa_01")), nullptr);
    EXPECT_EQ(Tile(QStringLiteral("mesa_02")), nullptr);
    tela->btMesa->click(); // the footer button lists them all again
    EXPECT_EQ(tela->stsbarmesa->text(), "3");

    // More tables than columns wrap into lines.
    db().exec("INSERT INTO mesa (codmesa, idpdv_setor, ativo) VALUES ('05', 1, 1), ('06', 1, 1), ('07', 1, 1), ('08', 1, 1)");
    tela->LISTARMESAS();
    EXPECT_EQ(tela->stsbarmesa->text(), "7");
    // The active tables are now 01, 02, 03, 05, 06, 07 and 08. With six columns, 07 is the sixth
    // and shares the line of 01, while 08 is the seventh and starts the second line.
    EXPECT_EQ(Tile(QStringLiteral("mesa_07"))->y(), Tile(QStringLiteral("mesa_01"))->y());
    EXPECT_GT(Tile(QStringLiteral("mesa_08"))->y(), Tile(QStringLiteral("mesa_01"))->y());
    EXPECT_LT(Tile(QStringLiteral("mesa_08"))->width(), 175);
}

// Both menus store their choice as a session parameter, but only the one for the tables redraws
// what is on screen. The seven active tables make this visible: at six columns 08 falls on a
// second line, at ten it fits on the first.
TEST_F(MesasTest, TheColumnMenusSaveTheirCountTheMapAtOnceTheTabsAtTheNextRefresh)
{
    db().exec("INSERT INTO mesa (codmesa, idpdv_setor, ativo) VALUES ('05', 1, 1), ('06', 1, 1), ('07', 1, 1), ('08', 1, 1)");
    Mostrar();
    tela->btMesa->click();
    EXPECT_GT(Tile(QStringLiteral("mesa_08"))->y(), Tile(QStringLiteral("mesa_01"))->y()); // 6 columns
    // Picks an entry of the column submenu by its text. If no entry matches, nothing is triggered,
    // and the parameter check that follows each call fails.
    auto escolher = [](QMenu *menu, const QString &colunas) {
        QMenu *sub = menu->findChildren<QMenu *>().value(0);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->title(), QStringLiteral("Nº Colunas"));
        for (QAction *a : sub->actions())
            if (a->text() == colunas)
                a->trigger();
    };
    escolher(tela->popmesa, QStringLiteral("10"));
    // The default passed is 0, which the menu does not offer, so a value that was never saved
    // cannot pass for a choice.
    EXPECT_EQ(dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutmesacol"), 0), 10);
    EXPECT_EQ(Tile(QStringLiteral("mesa_08"))->y(), Tile(QStringLiteral("mesa_01"))->y());
    QStringList textos;
    for (QAction *a : tela->popmesa->findChildren<QMenu *>().value(0)->actions())
        textos << a->text();
    EXPECT_EQ(textos.join(QLatin1Char(',')), QStringLiteral("6,7,8,9,10"));

    escolher(tela->popcomanda, QStringLiteral("9"));
    EXPECT_EQ(dm_global->BUSCARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutcomandacol"), 0), 9);
    EXPECT_EQ(tela->pg_body->currentIndex(), 1); // the map stays; the tab cards wait for their refresh
}

// Follows a table sale from nothing to a stored row and back. Opening a free table only prepares
// the sale on screen; the row is written by "Ocupar Agora" or by the first item, and the table can
// be released by the same button as long as nothing is owed.
TEST_F(MesasTest, AFreeTableIsStoredOnlyWhenOccupiedOrServedAndFreedWithoutValue)
{
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_03"));
    // Without an open cash register the click on the tile is turned down, so the register is
    // opened and the same click repeated.
    EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário Abrir o Caixa!"));
    AbrirCaixa();
    Clicar(QStringLiteral("mesa_03"));
    EXPECT_EQ(tela->pg_body->currentIndex(), 0);
    EXPECT_EQ(tela->pg_painel->currentIndex(), 1);
    EXPECT_EQ(tela->pg_venda_cabecalho->currentWidget()->objectName(), "tab1_mesa");
    EXPECT_EQ(tela->lbStatusVenda->text(), QStringLiteral("MESA Nº 03"));
    EXPECT_EQ(tela->btnStatusMesa->text(), QStringLiteral("Ocupar Agora"));
    tela->RETORNARVENDA();
    // Looking at a free table and going back leaves no row, so a glance at a table does not block
    // it for the other terminals.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento"), "0");

    Clicar(QStringLiteral("mesa_03")); // the map is no longer shown, the tile still is
    tela->btnStatusMesa->click();
    EXPECT_EQ(tela->btnStatusMesa->text(), QStringLiteral("Liberar Mesa"));
    // Read in order: table 03, table held, sale open, origin 1, sector 1, and a 1 showing that the
    // issue date is filled in.
    EXPECT_EQ(sql("SELECT CONCAT(codmesa, '|', statusmesa, '|', idstatusmovimento, '|', origempedido, '|', idpdv_setor, '|', "
                  "dtemissao IS NOT NULL) FROM movimento"),
              "03|1|0|1|1|1");
    tela->btMesa->click();
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_03"))), "#ff0000");

    Clicar(QStringLiteral("mesa_03"));
    tela->btnStatusMesa->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Mesa liberada!"));
    // Releasing a table without value keeps the row but closes it: statusmesa goes to 0 and the
    // sale to status 2, which takes it out of what abertas() counts.
    EXPECT_EQ(sql("SELECT CONCAT(statusmesa, '|', idstatusmovimento) FROM movimento"), "0|2");
    tela->btMesa->click();
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_03"))), "#008000");

    // The first item stores the table sale.
    Clicar(QStringLiteral("mesa_02"));
    Entrar(QStringLiteral("7890000000017"));
    EXPECT_EQ(abertas(QStringLiteral("02")), QString::number(venda()));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1").arg(venda())), "1");
    // The same button now meets a sale with an item and must refuse. The sale stays open and keeps
    // its table.
    tela->btnStatusMesa->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("É necessário relizar o recebimento do total ou o cancelamento!"));
    EXPECT_EQ(abertas(QStringLiteral("02")), QString::number(venda()));
}

// The screen decided that the table was free when it was opened, so the check has to be repeated
// when the sale is stored. The loser must leave no row behind, return to the map and, on opening
// the table again, work on the winner's sale.
TEST_F(MesasTest, TwoTerminalsOnOneTableTheSecondIsToldAndAddsToTheWinnersSale)
{
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_02")); // free when this terminal opened it...
    const int outra = OutroTerminalAbreMesa(QStringLiteral("02"), true); // ...taken by another meanwhile
    // Clears the earlier messages, so that Last() can only come from this entry.
    answerer->ClearShown();
    Entrar(QStringLiteral("7890000000017"));
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("A mesa 02 já está ocupada por outra venda!"))) << answerer->Last().toStdString();
    EXPECT_EQ(abertas(QStringLiteral("02")), QString::number(outra));
    // The count covers the whole table: the one row is the other terminal's, so the refused
    // attempt stored nothing.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento"), "1");
    // Pending events are processed first, so that a return to the map that was queued has taken
    // effect before the page is checked.
    QApplication::processEvents();
    EXPECT_EQ(tela->pg_body->currentIndex(), 1); // back on the map
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_02"))), "#ff0000");

    Clicar(QStringLiteral("mesa_02"));
    EXPECT_EQ(venda(), outra);
    Entrar(QStringLiteral("7890000000017"));
    // Product 11 came from the other terminal and product 10 from this one, in item order, so the
    // entry was appended to the existing sale.
    EXPECT_EQ(sql(QStringLiteral("SELECT GROUP_CONCAT(idproduto ORDER BY item) FROM movimento_produto WHERE idmovimento = %1").arg(outra)),
              "11,10");
    // The 20 of the other terminal's item plus 6 for the one entered here.
    EXPECT_EQ(sql(QStringLiteral("SELECT total FROM movimento WHERE idmovimento = %1").arg(outra)), "26");

    // "Ocupar Agora" loses the same way.
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_03"));
    // No item this time: an occupied table without value is enough to make the other side lose.
    const int terceira = OutroTerminalAbreMesa(QStringLiteral("03"), false);
    tela->btnStatusMesa->click();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("A mesa 03 já está ocupada por outra venda!")));
    EXPECT_EQ(abertas(QStringLiteral("03")), QString::number(terceira));
}

TEST_F(MesasTest, TakingATableWaitsForTheOtherTerminalStoringIt)
{
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_03"));
    // The other terminal takes the table in a transaction it commits only once this terminal
    // is waiting on it.
    std::promise<void> tomada;
    // A Qt database connection may only be used from the thread that created it, so the thread
    // receives the parameters and opens a connection under its own name.
    const QzTestDbParams p = db().params();
    std::thread outro([&] {
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("terminal2"));
            c.setHostName(p.host);
            c.setPort(p.port);
            c.setUserName(p.user);
            c.setPassword(p.password);
            c.setDatabaseName(p.database);
            c.open();
            QSqlQuery q(c);
            q.exec(QStringLiteral("START TRANSACTION"));
            // Locks the table's row until COMMIT. The sale inserted next stays invisible to other
            // sessions until then, so this terminal must wait on the lock to learn that the table
            // is taken.
            q.exec(QStringLiteral("SELECT idmesa FROM mesa WHERE idpdv_setor = 1 AND codmesa = '03' FOR UPDATE"));
            q.exec(QStringLiteral("INSERT INTO movimento (idempresa, iddocumento, idpdv_setor, origempedido, codmesa, statusmesa, "
                                  "idstatusmovimento) VALUES (1, 4, 1, 1, '03', 1, 0)"));
            // Signalled only after the lock is held and the sale inserted; any earlier, this
            // terminal could get to the row first and win.
            tomada.set_value();
            // Looks for the blocked statement up to 400 times at 50 ms, about 20 seconds, and then
            // commits anyway, so a terminal that never waits cannot hang the test. CONNECTION_ID()
            // leaves out this query, whose own text contains the words it searches for.
            for (int i = 0; i < 400; ++i) {
                // this terminal's statement still running on the held row: it waits for this lock
                q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE db = DATABASE() "
                                      "AND id <> CONNECTION_ID() AND info LIKE '%FOR UPDATE%'"));
                if (q.next() && q.value(0).toInt() > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            q.exec(QStringLiteral("COMMIT"));
            c.close();
        }
        // The connection can be removed only once no QSqlDatabase or QSqlQuery refers to it, which
        // is why both live in the inner block that has just ended.
        QSqlDatabase::removeDatabase(QStringLiteral("terminal2"));
    });
    tomada.get_future().wait();
    // This call blocks on the row lock until the other thread commits, so it has to run while that
    // thread is still polling, before the join.
    Entrar(QStringLiteral("7890000000017"));
    outro.join();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("A mesa 03 já está ocupada por outra venda!")));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento WHERE codmesa = '03'"), "1");
    // The item that triggered the attempt must be dropped along with the sale.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM movimento_produto"), "0");
}

// Covers the two ends of releasing. An occupied table whose sale gained an item elsewhere must not
// be released on the strength of the empty sale on this screen, and a table whose sale has been
// received must be releasable although it has a total.
TEST_F(MesasTest, FreeingDecidesOnWhatTheDatabaseHoldsAndAReceivedTableIsGivenBack)
{
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_01"));
    tela->btnStatusMesa->click(); // occupied, nothing served yet
    const qint64 mesa = venda();
    OutroTerminalAdicionaItem(int(mesa)); // another terminal serves it meanwhile
    tela->btnStatusMesa->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("É necessário relizar o recebimento do total ou o cancelamento!"));
    // CONCAT turns the total into text on the server and keeps the four decimals of the column,
    // hence 20.0000 here where a plain select of a total elsewhere compares as 26.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(idstatusmovimento, '|', statusmesa, '|', total) FROM movimento WHERE idmovimento = %1")
                      .arg(mesa)),
              "0|1|20.0000");

    // Received while still holding its table: it stays red, takes nothing more, and is given back.
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 6 WHERE idmovimento = %1").arg(mesa));
    tela->btMesa->click();
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_01"))), "#ff0000");
    EXPECT_EQ(Tile(QStringLiteral("mesa_01"))->text().section(QLatin1Char('\n'), -1), QStringLiteral("Pago ? SIM"));
    Clicar(QStringLiteral("mesa_01"));
    EXPECT_EQ(venda(), mesa);
    Entrar(QStringLiteral("7890000000017"));
    // A received sale that still holds its table opens normally but accepts no further item.
    EXPECT_EQ(answerer->Last(), QStringLiteral("O recebimento já foi realizado desta mesa!\nÉ necessário realizar liberar a mesa."));
    tela->btnStatusMesa->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Mesa liberada!"));
    // The sale keeps status 6 and gives up only the table. A table released without value ends in
    // status 2 instead, so the two kinds of release stay distinguishable.
    EXPECT_EQ(sql(QStringLiteral("SELECT CONCAT(idstatusmovimento, '|', statusmesa) FROM movimento WHERE idmovimento = %1").arg(mesa)),
              "6|0");
    tela->btMesa->click();
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_01"))), "#008000");
}

// Both checks on the destination are exercised: the one made by the dialog when a table is chosen,
// and the one made when the sale is actually moved, which has to catch a table taken in between.
TEST_F(MesasTest, TransferMovesTheWholeSaleOnlyToAFreeTable)
{
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_01"));
    Entrar(QStringLiteral("7890000000017"));
    Entrar(QStringLiteral("0011"));
    const qint64 mesa = venda();
    // Occupies 03 with a sale that has no value, so the refusal cannot depend on an amount.
    OutroTerminalAbreMesa(QStringLiteral("03"), false);

    QStringList recusas;
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(mrCancel);
        EXPECT_EQ(dlg->pg_principal->currentIndex(), 9);
        // One opening of the dialog tries three destinations: none, the occupied 03 and the free
        // 02. The two refusals leave it open for the next try, and messages are cleared each time,
        // so the blank third entry means that 02 was accepted without a message.
        for (const char *destino : {"", "03", "02"}) {
            dlg->cmb_mesa->SetKeyValue(*destino ? QVariant(QString::fromLatin1(destino)) : QVariant());
            answerer->ClearShown();
            dlg->btOk->click();
            recusas << answerer->Last();
        }
        // Hands back the result set by the dialog's own button, so the caller moves the sale only
        // if the dialog accepted the choice.
        return dlg->result();
    });
    tela->btTransfMesa->click();
    EXPECT_EQ(recusas, QStringList({QStringLiteral("Selecione a mesa !"), QStringLiteral("A mesa selecionada está ocupada !"), QString()}));
    EXPECT_EQ(sql(QStringLiteral("SELECT codmesa FROM movimento WHERE idmovimento = %1").arg(mesa)), "02");
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM movimento_produto WHERE idmovimento = %1").arg(mesa)), "2");
    EXPECT_EQ(abertas(QStringLiteral("01")), QString());
    EXPECT_EQ(tela->lbStatusVenda->text(), QStringLiteral("MESA Nº 02"));

    // The chosen table taken by another terminal between the check and the move: not moved.
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        dlg->cmb_mesa->SetKeyValue(QStringLiteral("01"));
        OutroTerminalAbreMesa(QStringLiteral("01"), false);
        // Returns OK without pressing btOk, which bypasses the dialog's own check and leaves the
        // conflict for the move itself to find.
        return int(mrOk);
    });
    tela->btTransfMesa->click();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("A mesa 01 já está ocupada por outra venda!")));
    // The sale is still at 02, where the first transfer left it, so the failed move changed
    // nothing.
    EXPECT_EQ(sql(QStringLiteral("SELECT codmesa FROM movimento WHERE idmovimento = %1").arg(mesa)), "02");
}

TEST_F(MesasTest, AttendantAndClientOfTheTable)
{
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_01"));
    Entrar(QStringLiteral("7890000000017"));
    const qint64 mesa = venda();

    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        // The operator is user 2, whom the fixture links to attendant 1.
        EXPECT_EQ(dlg->cmb8_atendente->KeyValue().toInt(), 1); // the operator's own waiter
        dlg->cmb8_atendente->SetKeyValue(2);
        return int(mrOk);
    });
    tela->btAtendente->click();
    EXPECT_EQ(sql(QStringLiteral("SELECT idatendente FROM movimento WHERE idmovimento = %1").arg(mesa)), "2");

    // A new phone creates the client; a known phone with another name asks before renaming.
    struct Caso {
        const char *telefone;
        const char *nome;
        int resposta; // to the renaming question; 0: none asked
        const char *cadastro;
    };
    // The cases build on one another: the first creates ANA, the second finds her by the same
    // digits and keeps her name after a No, and the third renames her after a Yes. The phone is
    // stored as digits only, so (48) 3333-0001 and 4833330001 are the same client.
    const Caso casos[] = {
        {"(48) 3333-0001", "ANA", 0, "ANA|ANA|C|F|4833330001"},
        {"4833330001", "ANA LIMA", int(mrNo), "ANA|ANA|C|F|4833330001"},
        {"4833330001", "ANA LIMA", int(mrYes), "ANA LIMA|ANA LIMA|C|F|4833330001"},
    };
    for (const Caso &c : casos) {
        answerer->OnModal([&c](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            dlg->edtcli_tel->setText(QString::fromUtf8(c.telefone));
            // The lookup is called directly and before the name is filled in, so the name typed
            // here is the one that reaches btOk.
            dlg->BUSCACLIENTETEL();
            dlg->edtcli_nome->setText(QString::fromUtf8(c.nome));
            dlg->btOk->click();
            return dlg->result();
        });
        // An answer is queued only where the renaming question is expected. Pending() at 0 after
        // the click then proves that the question was asked and used it up.
        if (c.resposta)
            answerer->Answer(c.resposta);
        tela->btmesa_cliente->click();
        EXPECT_EQ(answerer->Pending(), 0) << c.nome;
        // One row after every case: a known phone never adds a second client.
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pessoa WHERE telefone1 = '4833330001'"), "1");
        EXPECT_EQ(sql("SELECT CONCAT_WS('|', razaosocial, nomefantasia, pessoa_clientefornecedor, tipopessoa, telefone1) "
                      "FROM pessoa WHERE telefone1 = '4833330001'"),
                  QString::fromUtf8(c.cadastro));
        EXPECT_EQ(sql(QStringLiteral("SELECT p.telefone1 FROM movimento m JOIN pessoa p ON p.idpessoa = m.idpessoa "
                                     "WHERE m.idmovimento = %1").arg(mesa)),
                  "4833330001");
    }
    tela->btmesa_clientedel->click();
    // Only the link from the sale is cleared here, and the check looks at the sale alone.
    EXPECT_EQ(sql(QStringLiteral("SELECT idpessoa IS NULL FROM movimento WHERE idmovimento = %1").arg(mesa)), "1");

    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        EXPECT_EQ(dlg->pg_principal->currentIndex(), 5);
        EXPECT_EQ(dlg->lblcampolivre->text(), QStringLiteral("Informe a observação:"));
        // The blanks around the text must be gone when it is stored.
        dlg->edtcampolivre->setText(QStringLiteral("  SEM CEBOLA "));
        return int(mrOk);
    });
    tela->SpeedButton7Click();
    EXPECT_EQ(sql(QStringLiteral("SELECT historico FROM movimento WHERE idmovimento = %1").arg(mesa)), "SEM CEBOLA");
}

// Goes through a reservation's life: refusals while data is missing, creation together with a new
// client, the colour on the map, and closing from the list. Person 5 owns the prepared
// reservations, so the queries single out the new one by excluding that id.
TEST_F(MesasTest, ReservationsOfATable)
{
    db().exec("INSERT INTO pessoa (idpessoa, nome, nomefantasia, telefone1) VALUES (5, 'BRUNO', 'BRUNO', '4899990000')");
    db().exec("INSERT INTO mesa_reserva (codmesa, idpessoa, dthora) VALUES ('02', 5, DATE_ADD(CURDATE(), INTERVAL 1 DAY)), "
              "('02', 5, DATE_SUB(CURDATE(), INTERVAL 1 DAY))");
    AbrirCaixa();
    Mostrar();
    tela->btMesa->click();
    Clicar(QStringLiteral("mesa_02"));

    QStringList recusas;
    int listadas = -1;
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        auto *pagina = dlg ? dynamic_cast<TPaginaReservaMesa *>(dlg->SELECIONARPAGINA(28)) : nullptr;
        EXPECT_NE(pagina, nullptr);
        if (!pagina)
            return int(mrCancel);
        EXPECT_TRUE(dlg->pnl_acoes->isHidden());
        listadas = dm_pdv->q_mesa_reserva->RecordCount(); // yesterday's is not listed
        // Presses the button and keeps the last message. Each call follows one more completed
        // field, so the list collected shows the order in which the page checks them: phone, name,
        // date, then success.
        auto tentar = [&] {
            answerer->ClearShown();
            pagina->btn28_incluir->click();
            recusas << answerer->Last();
        };
        tentar();
        pagina->edtcli28_tel->setText(QStringLiteral("48 3000-1111"));
        // setText() does not move the focus, so the handler for leaving the field is called by
        // hand; the same goes for entering the date field further down.
        pagina->edtcli28_telExit();
        tentar();
        pagina->edtcli28_nome->setText(QStringLiteral("CARLOS"));
        tentar();
        pagina->edtdthr28_reservaEnter(); // an empty date takes the server's time
        tentar();
        return dlg->result();
    });
    tela->btnReservaMesa->click();
    EXPECT_EQ(listadas, 1);
    EXPECT_EQ(recusas, QStringList({QStringLiteral("Informe o telefone do cliente!"), QStringLiteral("Informe o nome do cliente!"),
                                    QStringLiteral("Informe a data hora da reserva!"), QStringLiteral("Reserva realizada com sucesso!")}));
    // The new client has a digits-only phone and is marked C, and the reservation carries the
    // operator, user 2. The final 1 says that the date taken over is today.
    EXPECT_EQ(sql("SELECT CONCAT_WS('|', p.nomefantasia, p.pessoa_clientefornecedor, p.telefone1, r.idusuariocad, "
                  "DATE(r.dthora) = CURDATE()) FROM mesa_reserva r JOIN pessoa p ON p.idpessoa = r.idpessoa "
                  "WHERE p.idpessoa <> 5"),
              "CARLOS|C|4830001111|2|1");
    tela->btMesa->click();
    EXPECT_EQ(Cor(Tile(QStringLiteral("mesa_02"))), "#75abe8"); // opened, not taken: the reservation shows

    // "Encerrar" closes the first reservation listed (today's).
    answerer->OnModal([&](QWidget *w) {
        auto *pagina = dynamic_cast<TPaginaReservaMesa *>(dynamic_cast<Tfrmdlgpdv_geral *>(w)->SELECIONARPAGINA(28));
        dm_pdv->q_mesa_reserva->First();
        // The click on the second column comes first and must do nothing. The single Yes queued
        // below is left for the click on column 0.
        pagina->dbgmov2CellClick(1); // only the first column closes
        pagina->dbgmov2CellClick(0);
        // Two reservations were open, today's and tomorrow's, so closing one leaves 1 in the list.
        listadas = dm_pdv->q_mesa_reserva->RecordCount();
        return int(mrCancel);
    });
    answerer->Answer(mrYes);
    tela->btnReservaMesa->click();
    EXPECT_EQ(listadas, 1);
    // Excluding person 5 shows that the reservation closed is the one made in this test and not
    // tomorrow's.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM mesa_reserva WHERE dthoraencerrado IS NOT NULL AND idpessoa <> 5"), "1");
}

} // namespace
