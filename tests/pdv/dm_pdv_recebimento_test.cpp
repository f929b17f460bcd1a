// The receipt transaction of the sale data module against a real database: every row it writes,
// and nothing at all when a step fails.
#include "pdv/recebimento_fixture.h"

#include "platform/field.h"

namespace {

// Each test goes through the same three steps: novaVenda opens a sale, pagar stores its payment
// lines as table rows, and receber runs the receipt on them. The order matters, because pagar
// writes its rows under the number that venda() gives. What the receipt left behind is then read
// back with SQL, and parcelas() condenses the receivables into one text.
class DmPdvRecebimentoTest : public RecebimentoTest {
protected:
    // A payment line as the payment screen stores it.
    struct Linha {
        // Also ends up in the authorisation code: item 1 is stored with AUT1, the text the card
        // test looks for.
        int item;
        const char *tipo;
        // Goes into the SQL without quotes, so it has to be a plain number with a decimal point.
        const char *valor;
        // Comes back as idfin_formapagto of the receivable, the first field of the parcelas()
        // text.
        int forma;
        // Zero still gives one receivable, numbered 1 of 1, as the cash test shows.
        int parcelas = 0;
        int cliente = 0;
        // A line with 0 here stays in the table but the receipt makes no receivable for it.
        int confirmada = 1;
        int cancelada = 0;
        const char *rede = "";
        const char *bandeira = "";
        const char *nsu = "";
    };
    // Writes the rows straight into the table, one INSERT per line, so a test can set up states
    // such as an unconfirmed or cancelled line without going through a screen.
    void pagar(std::initializer_list<Linha> linhas)
    {
        // Each arg() fills the lowest marker still open, so the chain has to follow %1 to %12. The
        // customer is filled before the installments, the reverse of their order in Linha. %2
        // stands twice, and both places receive the item number.
        for (const Linha &l : linhas)
            db().exec(QStringLiteral(
                          "INSERT INTO fin_lancvenda (idmovimento, item, idusuariocad, tipopagamento, valorpago, "
                          "idpagtointerno, idclienteinterno, qtdparcelas, rede, bandeira, nsu, "
                          "codigoautorizacaotransacao, confirmada, cancelada) VALUES "
                          "(%1, %2, 1, '%3', %4, %5, %6, %7, '%8', '%9', '%10', 'AUT%2', %11, %12)")
                          .arg(venda())
                          .arg(l.item)
                          .arg(QLatin1String(l.tipo), QLatin1String(l.valor))
                          .arg(l.forma)
                          .arg(l.cliente)
                          .arg(l.parcelas)
                          .arg(QString::fromUtf8(l.rede), QString::fromUtf8(l.bandeira), QString::fromUtf8(l.nsu))
                          .arg(l.confirmada)
                          .arg(l.cancelada));
    }
    // Amounts come as text and are parsed by Currency, so no binary fraction gets in between.
    // valoresLinhas is not filled here, and the lines then count at their stored valorpago.
    // Callers keep troco equal to recebido less total, as in 100.00 - 87.50 = 12.50.
    void receber(const char *total, const char *recebido, const char *troco)
    {
        Tdm_pdv::TRecebimento r;
        r.total = Currency::FromString(QLatin1String(total));
        r.valorRecebido = Currency::FromString(QLatin1String(recebido));
        r.troco = Currency::FromString(QLatin1String(troco));
        pdv().GRAVARRECEBIMENTO(r);
    }
    // One entry per receivable: form, installment, number of installments, value, value paid and
    // days until due. The due date is measured from CURDATE(), so the expected texts hold on
    // whatever day the test runs.
    QString parcelas()
    {
        // CONCAT_WS leaves NULL fields out without keeping their place, so a NULL column shortens
        // the text and makes the comparison fail.
        return linhas(QStringLiteral(
            "SELECT CONCAT_WS('|', l.idfin_formapagto, l.numparcela, l.qtdeparcela, l.valor, l.valorpago, "
            "DATEDIFF(l.dtvencimento, CURDATE())) r, l.idfin_lancamento o "
            "FROM fin_lancamento l WHERE l.idmovimento = %1"));
    }
};

// (A) cash with change in a sector that lowers stock
TEST_F(DmPdvRecebimentoTest, CashWithChangeReceivesTheSaleLowersStockAndWritesOneReceivable)
{
    // Five units of product 10 make 87.50, or 17.50 each; the other tests build their totals on
    // the same price.
    novaVenda({{10, 5}});
    pagar({{1, "01", "100", 1}});
    receber("87.50", "100.00", "12.50");

    // The query returns a single sale, so the ordering column o is just the constant 1. Status 6
    // is the received state, and the 50 is the cash session the receipt was booked in.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT CONCAT_WS('|', idstatusmovimento, total, valorrecebido, valortroco, idpdv_caixa, "
                  "idusuariocaixa, movgerarestoque, idcentro_custo, iddeposito, dtbaixacaixa IS NOT NULL) r, 1 o "
                  "FROM movimento WHERE idmovimento = %1")),
              "6|87.5000|100.0000|12.5000|50|1|1|7|1|1");
    // The balance starts at 20, so five units sold leave 15.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', saldoestoque) r, 1 o FROM produto_deposito "
                                    "WHERE iddeposito = 1 AND idproduto = 10")),
              "15.0000");
    // This text pads the sale number to six digits, while the finance rows below carry it unpadded
    // and with a space after Nº. The two formats differ on purpose in the expected values and must
    // not be merged.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT CONCAT_WS('|', quantidade, saldoanterior, saldoatual, historico, item, idusuariocad) r, 1 o "
                  "FROM produto_deposito_hist WHERE idmovimento = %1")),
              QStringLiteral("-5.0000|20.0000|15.0000|VENDA PDV Nº%1|1|1").arg(venda(), 6, 10, QLatin1Char('0')));
    EXPECT_EQ(contar(QStringLiteral("movimento_produto"), QStringLiteral("idmovimento = %1 AND estoquebaixado = 1")), 1);

    // The receivable holds the sale's 87.50 and not the 100.00 handed over: the change has already
    // been taken off. It is due today and counts as paid at once.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT CONCAT_WS('|', idempresa, operacao, iddocumento, iddocumentofinanceiro, idcentro_custo, "
                  "idfin_contagerencial, idusuariocad, idpessoa, status, historico, idfin_formapagto, numparcela, "
                  "qtdeparcela, dtvencimento = CURDATE(), mesreferencia = DATE_FORMAT(CURDATE(), '%m/%Y'), valor, "
                  "valorpago, dtpagto IS NOT NULL, idusuariopagto) r, idfin_lancamento o "
                  "FROM fin_lancamento WHERE idmovimento = %1")),
              QStringLiteral("1|CR|4|1|7|9|1|1|1|VENDA PDV Nº %1|1|1|1|1|1|87.5000|87.5000|1|1").arg(venda()));
    // Reached through the link table, so this also proves that receivable and cash entry are
    // joined. idpdv_caixa stays NULL on the entry, and nvl gives the NULL columns a visible mark
    // that keeps the field positions.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT CONCAT_WS('|', c.idempresa, c.idfin_operacaocaixa, c.idcentro_custo, c.idusuariocad, "
                  "c.idfin_formapagto, c.idfin_contacaixa, c.valor, c.historico, nvl(c.idpdv_caixa, 'null'), "
                  "c.compensado, c.dtcompensado IS NOT NULL, c.idusuariocompensado, c.idfin_contagerencial, "
                  "nvl(c.idcartaooperadora, '-'), nvl(c.taxaadm, '-')) r, c.idfin_caixa o "
                  "FROM fin_caixa c JOIN fin_lancamentocaixa lc ON lc.idfin_caixa = c.idfin_caixa "
                  "JOIN fin_lancamento l ON l.idfin_lancamento = lc.idfin_lancamento WHERE l.idmovimento = %1")),
              QStringLiteral("1|1|7|1|1|1|87.5000|VENDA PDV Nº %1|null|1|1|1|8|-|-").arg(venda()));
    // Counting the whole table catches an entry without a link, which the join above would not
    // return.
    EXPECT_EQ(contar(QStringLiteral("fin_caixa")), 1);
    EXPECT_EQ(contar(QStringLiteral("fin_lancamentocaixa")), 1);
    // The test does not reopen q_venda, so the receipt itself has to leave the dataset showing the
    // new status.
    EXPECT_EQ(pdv().q_venda->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger(), 6);
}

// (B) credit card in three installments
TEST_F(DmPdvRecebimentoTest, CreditCardInstallmentsFallDueEveryThirtyDaysWithOperatorBrandAndFee)
{
    novaVenda({{10, 10}, {11, 50}});
    pagar({{1, "03", "300", 3, 3, 0, 1, 0, "CIELO", "VISA", "778899"}});
    receber("300.00", "300.00", "0.00");

    // 300.00 over three installments gives 100.00 each, due 30, 60 and 90 days from today.
    EXPECT_EQ(parcelas(), "3|1|3|100.0000|100.0000|30;3|2|3|100.0000|100.0000|60;3|3|3|100.0000|100.0000|90");
    // The three entries repeat the same nsu and authorisation, since one card transaction pays
    // them. Unlike cash they go to account 2 and are not yet compensated.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT CONCAT_WS('|', c.valor, c.idcartaooperadora, c.idcartaobandeira, c.taxaadm, c.cartaonsu, "
                  "c.CARTAOAUTORIZACAO, c.idfin_contacaixa, c.compensado) r, c.idfin_caixa o "
                  "FROM fin_caixa c JOIN fin_lancamentocaixa lc ON lc.idfin_caixa = c.idfin_caixa "
                  "JOIN fin_lancamento l ON l.idfin_lancamento = lc.idfin_lancamento WHERE l.idmovimento = %1")),
              "100.0000|1|1|3.9000|778899|AUT1|2|0;100.0000|1|1|3.9000|778899|AUT1|2|0;"
              "100.0000|1|1|3.9000|778899|AUT1|2|0");
    EXPECT_EQ(contar(QStringLiteral("fin_lancamentocaixa")), 3);
}

// (C) a failing stock routine leaves nothing of the receipt behind
TEST_F(DmPdvRecebimentoTest, FailingStockRoutineWritesNothingAndLeavesTheSaleOpen)
{
    novaVenda({{10, 5}});
    pagar({{1, "01", "100", 1}});
    // The trigger makes the insert of the stock history fail, so the receipt breaks in the middle
    // of its work and has to undo what it had written.
    db().exec(QStringLiteral(
        "CREATE TRIGGER tg_falha BEFORE INSERT ON produto_deposito_hist FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Estoque bloqueado para balanco'"));

    // Caught by hand because the message is checked too: the database's own text has to reach the
    // caller. ADD_FAILURE does not end the test, so the state checks below still run.
    try {
        receber("87.50", "100.00", "12.50");
        ADD_FAILURE() << "the receipt went through";
    } catch (const std::exception &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Estoque bloqueado para balanco")), -1) << e.what();
    }
    // nvl turns unset columns into 0, so the text has four fields whether the sale keeps NULL or
    // zero there.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', idstatusmovimento, nvl(valortroco, 0), "
                                    "nvl(movgerarestoque, 0), dtbaixacaixa IS NULL) r, 1 o "
                                    "FROM movimento WHERE idmovimento = %1")),
              "0|0.0000|0|1");
    EXPECT_EQ(contar(QStringLiteral("fin_lancamento")), 0);
    EXPECT_EQ(contar(QStringLiteral("fin_caixa")), 0);
    EXPECT_EQ(contar(QStringLiteral("fin_lancamentocaixa")), 0);
    EXPECT_EQ(contar(QStringLiteral("produto_deposito_hist")), 0);
    EXPECT_EQ(contar(QStringLiteral("movimento_produto"), QStringLiteral("idmovimento = %1 AND estoquebaixado = 0")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CAST(saldoestoque AS CHAR) FROM produto_deposito WHERE idproduto = 10")).toString(),
              "20.0000");
    // The payment line was stored before the receipt began, so undoing the receipt must not touch
    // it; the retry below depends on it.
    EXPECT_EQ(contar(QStringLiteral("fin_lancvenda"), QStringLiteral("idmovimento = %1 AND cancelada = 0")), 1);
    // the data module shows the sale as the database has it
    EXPECT_EQ(pdv().q_venda->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger(), 0);
    // A transaction left open would keep its locks and take in the statements of the next attempt.
    EXPECT_FALSE(dm_global->ZConnection1->InTransaction());

    // once the cause is gone the same sale is received
    db().exec(QStringLiteral("DROP TRIGGER tg_falha"));
    receber("87.50", "100.00", "12.50");
    EXPECT_EQ(contar(QStringLiteral("fin_lancamento")), 1);
}

// Another terminal's receipt deadlocks this one once: the server undid it whole, so it runs again
// and every row is there exactly once.
TEST_F(DmPdvRecebimentoTest, ReceiptUndoneByADeadlockRunsAgain)
{
    novaVenda({{10, 5}});
    pagar({{1, "01", "100", 1}});
    // The counter is a session variable, which a rollback does not reset. The first insert into
    // fin_caixa raises error 1213 and the second attempt passes; a counter kept in a table would
    // be undone and fail again.
    db().exec(QStringLiteral(
        "CREATE TRIGGER tg_deadlock BEFORE INSERT ON fin_caixa FOR EACH ROW BEGIN "
        "SET @qz_deadlocks = nvl(@qz_deadlocks, 0) + 1; "
        "IF @qz_deadlocks = 1 THEN SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, "
        "MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction'; END IF; END"));
    receber("87.50", "100.00", "12.50");
    EXPECT_EQ(contar(QStringLiteral("fin_lancamento")), 1);
    EXPECT_EQ(contar(QStringLiteral("fin_caixa")), 1);
    EXPECT_EQ(contar(QStringLiteral("fin_lancamentocaixa")), 1);
    EXPECT_EQ(contar(QStringLiteral("produto_deposito_hist")), 1);
    // Lowering the stock in both attempts would leave 20 - 5 - 5 = 10, so 15 shows that the first
    // one was undone.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CAST(saldoestoque AS CHAR) FROM produto_deposito WHERE idproduto = 10")).toString(),
              "15.0000");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idstatusmovimento FROM movimento")).toInt(), 6);
}

TEST_F(DmPdvRecebimentoTest, SectorThatKeepsStockWritesNoMovement)
{
    db().exec(QStringLiteral("UPDATE pdv_setor SET baixarestoquevenda = 0"));
    // The terminal's session row is a dataset already open, so it is reread before the sale for
    // the changed flag to count.
    dm_global->q_sessao_terminal->Refresh();
    novaVenda({{10, 2}});
    pagar({{1, "01", "35", 1}});
    receber("35.00", "35.00", "0.00");
    // The sale records that it moved no stock, yet the financial side is written as usual.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT movgerarestoque FROM movimento")).toInt(), 0);
    EXPECT_EQ(contar(QStringLiteral("produto_deposito_hist")), 0);
    EXPECT_EQ(contar(QStringLiteral("fin_lancamento")), 1);
}

// The change leaves the drawer in cash, whichever cash line it comes from; lines cancelled or never
// confirmed by the card terminal record nothing.
TEST_F(DmPdvRecebimentoTest, ChangeComesOutOfTheCashLinesAsAWhole)
{
    novaVenda({{10, 5}});
    pagar({{1, "01", "80", 1},
           {2, "04", "50", 4, 0, 0, /*confirmada*/ 0, 0, "REDE", "VISA", "1"},
           {3, "01", "30", 1, 0, 0, 1, /*cancelada*/ 1},
           {4, "05", "5", 5},
           {5, "01", "10", 1}});
    // 80 + 5 + 10 paid on 87.50: change 7.50 out of the last cash line
    receber("87.50", "95.00", "7.50");
    EXPECT_EQ(parcelas(), "1|1|1|80.0000|80.0000|0;5|1|1|5.0000|5.0000|0;1|1|1|2.5000|2.5000|0");
}

TEST_F(DmPdvRecebimentoTest, ChangeLargerThanTheLastCashLineUsesTheEarlierOnes)
{
    novaVenda({{10, 5}});
    pagar({{1, "01", "90", 1}, {2, "01", "10", 1}});
    receber("87.50", "100.00", "12.50");
    // the last line is used up and records nothing; the rest comes from the first
    EXPECT_EQ(parcelas(), "1|1|1|87.5000|87.5000|0");
    EXPECT_EQ(contar(QStringLiteral("fin_caixa")), 1);
}

// (E) store credit
TEST_F(DmPdvRecebimentoTest, StoreCreditLowersTheCustomerBalanceWithItsHistory)
{
    novaVenda({{10, 4}});
    // The last number is the customer whose credit pays: 150.00 less 70.00 leaves 80.00, and the
    // history records the movement as negative.
    pagar({{1, "99", "70", 7, 0, 2}});
    receber("70.00", "70.00", "0.00");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CAST(saldocredito AS CHAR) FROM pessoa WHERE idpessoa = 2")).toString(), "80.0000");
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONCAT_WS('|', valor, saldoanterior, saldoatual, historico, idusuariocad) r, "
                                    "idpessoa_credito_hist o FROM pessoa_credito_hist WHERE idpessoa = 2")),
              QStringLiteral("-70.0000|150.0000|80.0000|PAGAMENTO - VENDA Nº %1|1").arg(venda()));
    // The receivable goes to the customer of the payment line, where the cash test expects person
    // 1.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idpessoa FROM fin_lancamento")).toInt(), 2);
}

// (F) a split with installments rounded to cents
TEST_F(DmPdvRecebimentoTest, SplitPaymentRoundsInstallmentsToCentsWithTheRemainderOnTheLast)
{
    novaVenda({{10, 10}, {11, 4}}); // 185.00
    // The lines add up to 190, so 5.00 is change and the cash line counts 45.00.
    pagar({{1, "01", "50", 1}, {2, "05", "40", 5}, {3, "06", "100", 6, 3}});
    receber("185.00", "190.00", "5.00");
    // 100 / 3 is 33.33 in cents; two of those leave 33.34 for the last. The three installments of
    // form 6 are due today, unlike those of the credit card.
    EXPECT_EQ(parcelas(), "1|1|1|45.0000|45.0000|0;5|1|1|40.0000|40.0000|0;"
                          "6|1|3|33.3300|33.3300|0;6|2|3|33.3300|33.3300|0;6|3|3|33.3400|33.3400|0");
    // Checks that neither the rounding nor the change lost a cent: 45 + 40 + 100 = 185.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CAST(SUM(valor) AS CHAR) FROM fin_caixa")).toString(), "185.0000");
    EXPECT_EQ(contar(QStringLiteral("fin_lancamentocaixa")), 5);
}

TEST_F(DmPdvRecebimentoTest, ChequeAgencyAndAccountAreSplitIntoNumberAndDigit)
{
    novaVenda({{10, 2}});
    pagar({{1, "02", "35", 2}});
    // pagar does not write the cheque columns, so they are added before the receipt. The table
    // holds just this one line, hence no WHERE.
    db().exec(QStringLiteral("UPDATE fin_lancvenda SET numerodoc = '000123', chequecodigoagencia = '1234-5', "
                             "chequecontacorrente = '98765', chequepredatado = 1, chequenomeemitente = 'ANA', "
                             "chequetel = '1199', idbancointerno = 1"));
    receber("35.00", "35.00", "0.00");
    // '1234-5' splits at the dash into 1234 and 5, while '98765' has no dash and leaves the digit
    // empty. nvl keeps that empty place in the text, seen as the two bars after 98765.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT CONCAT_WS('|', cheque_numero, cheque_idbanco, cheque_codigoagencia, cheque_digitoagencia, "
                  "cheque_contacorrente, nvl(cheque_digitocc, ''), cheque_predatado, cheque_nomeemitente, cheque_tel, numerodoc) r, "
                  "1 o FROM fin_caixa")),
              "000123|1|1234|5|98765||1|ANA|1199|000123");
}

// A card line counts at the value the terminal approved, not at the value asked for.
TEST_F(DmPdvRecebimentoTest, CardLineCountsAtTheApprovedValue)
{
    novaVenda({{10, 2}});
    pagar({{1, "04", "50", 4, 0, 0, 1, 0, "REDE", "VISA", "9"}});
    // Built by hand because receber has no way to pass approved values.
    Tdm_pdv::TRecebimento r;
    r.total = r.valorRecebido = Currency::FromString(QStringLiteral("45"));
    r.valoresLinhas.insert(1, r.total);
    pdv().GRAVARRECEBIMENTO(r);
    EXPECT_EQ(parcelas(), "4|1|1|45.0000|45.0000|1");
}

} // namespace
