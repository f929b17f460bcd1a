// Stored routines, view and insert defaults of the database server, run on a real MariaDB.
#include "support/testdb.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVector>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// The helpers work straight on the test database: num, integer and text read a single value from a
// select, call runs a routine with bound values, and callError hands back the message of a
// statement expected to fail. Procedures are judged by the tables they change, the fn_ functions
// by the value they return.
class RoutinesTest : public DbTest {
protected:
    double num(const QString &sql) { return db().scalar(sql).toDouble(); }
    int integer(const QString &sql) { return db().scalar(sql).toInt(); }
    QString text(const QString &sql) { return db().scalar(sql).toString(); }

    // Calls a routine with bound values, as the program does.
    void call(const QString &sql, const QVariantList &args)
    {
        // QSqlDatabase is a handle, so this copy shares the connection of db(). A failed assertion
        // leaves this helper alone and the calling test goes on.
        QSqlDatabase c = db().sql();
        QSqlQuery q(c);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : args)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QString callError(const QString &sql)
    {
        QSqlDatabase c = db().sql();
        QSqlQuery q(c);
        // An empty string means the statement succeeded. databaseText is the server's own message,
        // so a test can look for the wording a routine raised.
        return q.exec(sql) ? QString() : q.lastError().databaseText();
    }

    // Deposits 11 and 12; product 10 (stock), 11 (no stock), 12 (combo part with stock), 13 (combo owner);
    // unit 1 "UN", unit 2 "CX" holding 12 units of product 10.
    void stockFixture()
    {
        db().exec("INSERT INTO deposito (iddeposito, descricao) VALUES (11, 'LOJA'), (12, 'ESTOQUE')");
        db().exec("INSERT INTO est_unidade (idest_unidade, sigla_unidade) VALUES (1, 'UN'), (2, 'CX')");
        db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, habestoque, "
                  "habestoque_combinacoes, preco_venda) VALUES "
                  "(10, 'ARROZ 5KG', 'ARROZ', 1, 1, 0, 25), (11, 'SERVICO', 'SERVICO', 1, 0, 0, 5), "
                  "(12, 'REFRIGERANTE', 'REFRI', 1, 1, 0, 6), (13, 'COMBO LANCHE', 'COMBO', 1, 0, 1, 30)");
        db().exec("INSERT INTO produto_unid_conversao VALUES (10, 2, 12)");
        db().exec("INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (11, 10, 100), (11, 12, 50)");
        db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, iddeposito) VALUES (500, 1, 4, 11)");
        // The four items cover one rule apiece: 3 single units, a product without stock control, 1
        // box that must count as 12 units, and a combo whose stock lies in its part.
        db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco) VALUES "
                  "(500, 1, 10, 1, 3, 25), (500, 2, 11, 1, 2, 5), (500, 3, 10, 2, 1, 250), (500, 4, 13, 1, 1, 30)");
        db().exec("INSERT INTO movimento_produto_combo (idmovimento, item, idproduto_combo, idpdv_combo_grupo, qtde) "
                  "VALUES (500, 4, 12, 1, 2)");
    }
    double saldo(int deposito, int produto)
    {
        // MAX over no rows gives NULL and nvl turns that into 0, so a product without a row in the
        // deposit cannot be told from one whose balance is 0.
        return num(QStringLiteral("SELECT nvl(MAX(saldoestoque), 0) FROM produto_deposito WHERE iddeposito=%1 AND idproduto=%2")
                       .arg(deposito).arg(produto));
    }
};

// Rows inserted with every column listed (NULL for the unset ones) still get the server's defaults.
TEST_F(RoutinesTest, InsertDefaultsSurviveExplicitNulls)
{
    db().exec("INSERT INTO movimento (idempresa, iddocumento, dtcadastro, dtemissao, origempedido, idstatusmovimento, seqitem) "
              "VALUES (1, 4, NULL, NULL, NULL, NULL, NULL)");
    EXPECT_EQ(integer("SELECT origempedido FROM movimento"), 0);
    EXPECT_EQ(integer("SELECT idstatusmovimento FROM movimento"), 0);
    EXPECT_EQ(integer("SELECT seqitem FROM movimento"), 0);
    EXPECT_EQ(integer("SELECT ABS(TIMESTAMPDIFF(SECOND, dtemissao, sysdate())) < 60 AND dtcadastro IS NOT NULL FROM movimento"), 1);

    db().exec("INSERT INTO pdv_caixa (idempresa, idpdv_terminal, dtcadastro, dtabertura) VALUES (1, 1, NULL, NULL)");
    EXPECT_EQ(integer("SELECT dtabertura IS NOT NULL AND dtcadastro IS NOT NULL AND dtencerramento IS NULL FROM pdv_caixa"), 1);

    db().exec("INSERT INTO fin_lancvenda (idmovimento, item, valorpago) VALUES (1, 1, 10)");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, estoquebaixado, flgimpresso) VALUES (1, 1, NULL, NULL)");
    EXPECT_EQ(integer("SELECT cancelada FROM fin_lancvenda"), 0);
    EXPECT_EQ(integer("SELECT estoquebaixado + flgimpresso FROM movimento_produto"), 0);

    // An update that sends the flags empty keeps them.
    db().exec("UPDATE movimento SET origempedido = 3, seqitem = 4");
    db().exec("UPDATE movimento SET origempedido = NULL, idstatusmovimento = NULL, seqitem = NULL");
    // The three digits are origempedido, which keeps 3, idstatusmovimento, which keeps its default
    // 0, and seqitem, which keeps 4. CONCAT returns NULL when a part is NULL, so a lost flag would
    // fail here.
    EXPECT_EQ(text("SELECT CONCAT(origempedido, idstatusmovimento, seqitem) FROM movimento"), "304");
    db().exec("UPDATE movimento_produto SET estoquebaixado = 1, flgimpresso = 1");
    db().exec("UPDATE movimento_produto SET estoquebaixado = NULL, flgimpresso = NULL");
    db().exec("UPDATE fin_lancvenda SET cancelada = NULL");
    EXPECT_EQ(text("SELECT CONCAT(estoquebaixado, flgimpresso) FROM movimento_produto"), "11");
    EXPECT_EQ(integer("SELECT cancelada FROM fin_lancvenda"), 0);
}

TEST_F(RoutinesTest, SaleStockGoesOutOnceAndComesBackOnce)
{
    stockFixture();
    // The last argument is the direction: -1 takes the sale's items out of stock and 1 puts them
    // back. The second is the text for the history and the third the user.
    call("call sp_atualiza_estoque_mov(?, ?, ?, ?)", {500, "VENDA PDV Nº000500", 7, -1});
    // 3 units + 1 box of 12 leave; the service item moves nothing; the combo part leaves 2.
    EXPECT_DOUBLE_EQ(saldo(11, 10), 100 - 3 - 12);
    EXPECT_DOUBLE_EQ(saldo(11, 11), 0);
    EXPECT_DOUBLE_EQ(saldo(11, 12), 48);
    // Items 2 and 4 stay at 0 because products 11 and 13 keep no stock themselves; for the combo
    // the mark is set on its part in movimento_produto_combo.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(item, ':', estoquebaixado ORDER BY item) FROM movimento_produto WHERE idmovimento=500"),
              "1:1,2:0,3:1,4:0");
    EXPECT_EQ(integer("SELECT estoquebaixado FROM movimento_produto_combo"), 1);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM produto_deposito_hist WHERE idmovimento=500 AND historico='VENDA PDV Nº000500' "
                      "AND idusuariocad=7"), 3);
    // Item 1 has already taken 3 from 100, so item 3 starts at 97 and its box of 12 leaves 85.
    EXPECT_EQ(text("SELECT CONCAT(saldoanterior, '>', saldoatual) FROM produto_deposito_hist WHERE item=3"),
              "97.0000>85.0000");

    // A second lowering finds nothing left to lower.
    call("call sp_atualiza_estoque_mov(?, ?, ?, ?)", {500, "VENDA", 7, -1});
    EXPECT_DOUBLE_EQ(saldo(11, 10), 85);

    // The return follows the same marks: it puts back what was marked as lowered and clears the
    // marks, so the balances are 100 and 50 again.
    call("call sp_atualiza_estoque_mov(?, ?, ?, ?)", {500, "(CANCELADA) VENDA PDV Nº000500", 7, 1});
    EXPECT_DOUBLE_EQ(saldo(11, 10), 100);
    EXPECT_DOUBLE_EQ(saldo(11, 12), 50);
    EXPECT_EQ(integer("SELECT SUM(estoquebaixado) FROM movimento_produto WHERE idmovimento=500"), 0);
    // With the marks cleared a second return moves nothing. The history ends at 6 rows, 3 from the
    // lowering and 3 from the return, so the repeated calls wrote none.
    call("call sp_atualiza_estoque_mov(?, ?, ?, ?)", {500, "x", 7, 1});
    EXPECT_DOUBLE_EQ(saldo(11, 10), 100);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM produto_deposito_hist"), 6);
}

TEST_F(RoutinesTest, StockRoutineErrorsAbortTheCall)
{
    stockFixture();
    // An unknown sale and a direction of 0 both raise an error, and the balance must still be 100
    // afterwards.
    EXPECT_FALSE(callError("call sp_atualiza_estoque_mov(999, 'x', 1, -1)").isEmpty());
    EXPECT_FALSE(callError("call sp_atualiza_estoque_mov(500, 'x', 1, 0)").isEmpty());
    EXPECT_DOUBLE_EQ(saldo(11, 10), 100);
}

TEST_F(RoutinesTest, SingleItemAndUnitAdjustments)
{
    stockFixture();
    // The quantity is added as given, 100 + 2.5 = 102.5, and the history row names the sale and
    // the item it belongs to.
    call("call sp_atualiza_estoque_mov_item(?, ?, ?, ?, ?, ?, ?, ?)", {10, 11, 2.5, "ITEM REMOVIDO", 3, 500, 1, 25});
    EXPECT_DOUBLE_EQ(saldo(11, 10), 102.5);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM produto_deposito_hist WHERE idmovimento=500 AND item=1 AND quantidade=2.5"), 1);

    // Deposit 12 has no row for product 10 yet, so the routine must create it. The balance may
    // fall below zero: 0 - 4 = -4.
    call("call sp_atualiza_estoque_unit(?, ?, ?, ?, ?, ?, ?)", {10, 12, -4, QVariant(), "PRATELEIRA A", "AJUSTE", 3});
    EXPECT_DOUBLE_EQ(saldo(12, 10), -4);
    EXPECT_EQ(text("SELECT local_deposito FROM produto_deposito WHERE iddeposito=12 AND idproduto=10"), "PRATELEIRA A");
    EXPECT_EQ(integer("SELECT COUNT(*) FROM produto_deposito_hist WHERE iddeposito=12 AND historico='AJUSTE'"), 1);
}

TEST_F(RoutinesTest, DocumentItemsApplyReverseAndTransfer)
{
    stockFixture();
    db().exec("INSERT INTO movimento (idmovimento, iddocumento, iddeposito) VALUES (600, 16, 11)");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde) VALUES (600, 1, 10, 2, 2)");
    // Action 1 applies the item and 2 reverses it. Two boxes of 12 add 24, so 100 becomes 124 and
    // then 100 again.
    call("call sp_mov_atualiza_item_estoque(?, ?, ?)", {600, 1, 1});
    EXPECT_DOUBLE_EQ(saldo(11, 10), 124);
    call("call sp_mov_atualiza_item_estoque(?, ?, ?)", {600, 1, 2});
    EXPECT_DOUBLE_EQ(saldo(11, 10), 100);

    db().exec("INSERT INTO movimento (idmovimento, iddocumento, iddeposito, iddepositodestino) VALUES (601, 13, 11, 12)");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde) VALUES (601, 1, 12, 1, 5)");
    // A transfer needs both deposits on the document: 5 units leave deposit 11, 50 - 5 = 45, and
    // arrive in 12.
    call("call sp_mov_transf_estoque(?, ?)", {601, 1});
    EXPECT_DOUBLE_EQ(saldo(11, 12), 45);
    EXPECT_DOUBLE_EQ(saldo(12, 12), 5);
    // The item routine with action 2 undoes the transfer in both deposits, although another
    // routine applied it.
    call("call sp_mov_atualiza_item_estoque(?, ?, ?)", {601, 1, 2});
    EXPECT_DOUBLE_EQ(saldo(11, 12), 50);
    EXPECT_DOUBLE_EQ(saldo(12, 12), 0);
}

TEST_F(RoutinesTest, StockCountSetsBalancesOrCancels)
{
    stockFixture();
    db().exec("INSERT INTO movimento (idmovimento, iddocumento, iddeposito) VALUES (700, 14, 11), (701, 14, 11)");
    // The first item is counted in unit 2, so 3 boxes become 36 units and replace the balance of
    // 100 instead of adding to it; the second sets product 12 from 50 to 7.
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, idest_unidade_inventario, qtde_inventario) "
              "VALUES (700, 1, 10, 1, 2, 3), (700, 2, 12, 1, 1, 7)");
    call("call sp_atualiza_inventario(?, ?, ?)", {700, 4, 1});
    EXPECT_DOUBLE_EQ(saldo(11, 10), 36);
    EXPECT_DOUBLE_EQ(saldo(11, 12), 7);
    EXPECT_EQ(integer("SELECT idstatusmovimento FROM movimento WHERE idmovimento=700"), 6);
    // The item keeps the balance it replaced, so the difference found by the count, 36 against
    // 100, can still be worked out.
    EXPECT_DOUBLE_EQ(num("SELECT saldoestoque FROM movimento_produto WHERE idmovimento=700 AND item=1"), 100);

    // Action 2 cancels the count, leaving status 2 where action 1 left 6.
    call("call sp_atualiza_inventario(?, ?, ?)", {701, 4, 2});
    EXPECT_EQ(integer("SELECT idstatusmovimento FROM movimento WHERE idmovimento=701"), 2);
}

TEST_F(RoutinesTest, PayablesCreatedOnceAndUndoneWhileOpen)
{
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idpessoa, idcentro_custo, idfin_contagerencial, nrodocumento) "
              "VALUES (800, 1, 15, 9, 3, 4, '1234')");
    db().exec("INSERT INTO movimento_pagto (idmovimento, valor, idfin_formapagto, numparcela, dtvencimento) VALUES "
              "(800, 60, 2, 1, '2026-01-10'), (800, 40, 2, 2, '2026-02-10')");
    // The repeated call must not double the payables; the text below still holds two.
    call("call sp_mov_geracontaspagar(?, ?, ?)", {800, 5, 1});
    call("call sp_mov_geracontaspagar(?, ?, ?)", {800, 5, 1});
    // p9, c3 and g4 come from the document, the value and due date from its payments, and the 2 in
    // 1/2 is the number of payments. A status of 0 means still open.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(operacao, numparcela, '/', qtdeparcela, '=', valor, '@', dtvencimento, "
                   "'p', idpessoa, 'c', idcentro_custo, 'g', idfin_contagerencial, 's', status) ORDER BY numparcela) "
                   "FROM fin_lancamento WHERE idmovimento=800"),
              "CP1/2=60.0000@2026-01-10p9c3g4s0,CP2/2=40.0000@2026-02-10p9c3g4s0");

    db().exec("UPDATE fin_lancamento SET status=0");
    call("call sp_mov_geracontaspagar(?, ?, ?)", {800, 5, 2});
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento=800"), 0);
}

// Undo of settled payables: the settlement is undone (instalment reopened, cash row reversed)
// and the payables removed; a cash row that also paid another document's instalment refuses.
TEST_F(RoutinesTest, PayablesUndoReversesTheirSettlements)
{
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idpessoa) VALUES (800, 1, 15, 9), (801, 1, 15, 9)");
    db().exec("INSERT INTO movimento_pagto (idmovimento, valor, idfin_formapagto, numparcela) VALUES "
              "(800, 60, 2, 1), (800, 40, 2, 2), (801, 25, 2, 1)");
    call("call sp_mov_geracontaspagar(?, ?, ?)", {800, 5, 1});
    call("call sp_mov_geracontaspagar(?, ?, ?)", {801, 5, 1});
    // The routine creates these rows and their keys, so the keys are read back before they can be
    // linked to a cash row.
    const int p1 = integer("SELECT idfin_lancamento FROM fin_lancamento WHERE idmovimento=800 AND numparcela=1");
    const int outro = integer("SELECT idfin_lancamento FROM fin_lancamento WHERE idmovimento=801");
    // instalment 1 of 800 and the one of 801 paid by one cash row
    db().exec(QStringLiteral("UPDATE fin_lancamento SET status=1, valorpago=valor WHERE idfin_lancamento IN (%1, %2)").arg(p1).arg(outro));
    // The -85 covers 60 from document 800 and 25 from 801; money going out is stored as a negative
    // value.
    db().exec("INSERT INTO fin_caixa (idfin_caixa, idempresa, idfin_operacaocaixa, idfin_formapagto, valor, historico) "
              "VALUES (900, 1, 2, 2, -85, 'PAGAMENTO')");
    db().exec(QStringLiteral("INSERT INTO fin_lancamentocaixa VALUES (900, %1), (900, %2)").arg(p1).arg(outro));

    // The refusal must leave things as they were: both payables of 800 stay, the unpaid second one
    // included, and the cash row is not marked as reversed.
    EXPECT_TRUE(callError("call sp_mov_geracontaspagar(800, 5, 2)").contains(QStringLiteral("outros documentos")));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento=800"), 2);
    EXPECT_EQ(integer("SELECT estornado FROM fin_caixa WHERE idfin_caixa=900"), 0);

    // paid alone: undone
    db().exec(QStringLiteral("DELETE FROM fin_lancamentocaixa WHERE idfin_lancamento=%1").arg(outro));
    // With the link to 801 gone, cash row 900 belongs to 800 alone and can be reversed.
    call("call sp_mov_geracontaspagar(?, ?, ?)", {800, 5, 2});
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento=800"), 0);
    EXPECT_EQ(integer("SELECT estornado FROM fin_caixa WHERE idfin_caixa=900"), 1);
    // The reversal is a new row that points back to 900 and carries the opposite sign, so the two
    // add up to 0.
    EXPECT_EQ(text("SELECT CONCAT(valor, '|', idfin_operacaocaixa) FROM fin_caixa WHERE idfin_caixa_estornado=900"),
              "85.0000|4");
    EXPECT_EQ(integer(QStringLiteral("SELECT status FROM fin_lancamento WHERE idfin_lancamento=%1").arg(outro)), 1);
}

// A received sale has its own receivables: a refund (1) still creates the payables of its planned
// payments, and undoing them (2) leaves the receivables alone.
TEST_F(RoutinesTest, RefundOfAReceivedSaleIsCreatedAndUndone)
{
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idpessoa, idstatusmovimento, total) "
              "VALUES (810, 1, 4, 9, 6, 87.5)");
    db().exec("INSERT INTO fin_lancamento (idempresa, operacao, idmovimento, idfin_formapagto, status, valor) "
              "VALUES (1, 'CR', 810, 1, 1, 87.5)");
    db().exec("INSERT INTO movimento_pagto (idmovimento, valor, idfin_formapagto, numparcela) VALUES (810, 87.5, 1, 1)");
    call("call sp_mov_geracontaspagar(?, ?, ?)", {810, 5, 1});
    // Sorting by operacao puts CP before CR and keeps the text stable. The new payable starts
    // open, s0, beside the settled receivable, s1.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(operacao, '=', valor, 's', status) ORDER BY operacao) FROM fin_lancamento "
                   "WHERE idmovimento=810"),
              "CP=87.5000s0,CR=87.5000s1");
    call("call sp_mov_geracontaspagar(?, ?, ?)", {810, 5, 2});
    EXPECT_EQ(text("SELECT GROUP_CONCAT(operacao) FROM fin_lancamento WHERE idmovimento=810"), "CR");
}

TEST_F(RoutinesTest, StoreCreditKeepsHistory)
{
    db().exec("INSERT INTO pessoa (idpessoa, nome, saldocredito) VALUES (5, 'CLIENTE', 100)");
    // The amount carries its sign: -30.5 spends credit, 100 - 30.5 = 69.5, and the history row
    // keeps the balance before and after.
    call("call sp_atualiza_contacredito(?, ?, ?, ?)", {5, -30.5, "PAGAMENTO - VENDA Nº 12", 2});
    EXPECT_DOUBLE_EQ(num("SELECT saldocredito FROM pessoa WHERE idpessoa=5"), 69.5);
    EXPECT_EQ(text("SELECT CONCAT(valor, '|', saldoanterior, '|', saldoatual, '|', historico) FROM pessoa_credito_hist"),
              "-30.5000|100.0000|69.5000|PAGAMENTO - VENDA Nº 12");
    // An unknown person raises an error instead of passing as an update that touched no rows.
    EXPECT_FALSE(callError("call sp_atualiza_contacredito(404, 1, 'x', 1)").isEmpty());
}

TEST_F(RoutinesTest, CashReversalAndSettlementUndo)
{
    // Cash row 1 settled instalments 1 and 2; cash row 2 settled instalment 3 alone.
    db().exec("INSERT INTO fin_caixa (idfin_caixa, idempresa, idfin_operacaocaixa, valor, historico) VALUES "
              "(1, 1, 1, 80, 'BAIXA'), (2, 1, 1, 20, 'OUTRA'), (3, 1, 2, -15, 'SAIDA')");
    db().exec("INSERT INTO fin_lancamento (idfin_lancamento, status, valor, valorpago, dtpagto) VALUES "
              "(1, 1, 50, 50, sysdate()), (2, 1, 30, 30, sysdate()), (3, 1, 20, 20, sysdate())");
    db().exec("INSERT INTO fin_lancamentocaixa VALUES (1, 1), (1, 2), (2, 3)");

    // The call names instalment 2, but cash row 1 paid instalment 1 as well, so both are reopened
    // and lose their paid value. Instalment 3 hangs on cash row 2 and stays settled.
    call("call sp_lanc_cancelabaixa(?, ?)", {2, 9});
    EXPECT_EQ(text("SELECT GROUP_CONCAT(idfin_lancamento, ':', status, ':', nvl(valorpago, '-') ORDER BY idfin_lancamento) FROM fin_lancamento"),
              "1:0:-,2:0:-,3:1:20.0000");
    EXPECT_EQ(text("SELECT CONCAT(estornado, '|', idusuarioestorno, '|', dtestorno IS NOT NULL) FROM fin_caixa WHERE idfin_caixa=1"), "1|9|1");
    // Reversing an incoming row books operation 3 with a negative value; the outgoing row reversed
    // further down gets operation 4 and a positive one.
    EXPECT_EQ(text("SELECT CONCAT(idfin_operacaocaixa, '|', valor) FROM fin_caixa WHERE idfin_caixa_estornado=1"), "3|-80.0000");
    EXPECT_EQ(integer("SELECT estornado FROM fin_caixa WHERE idfin_caixa=2"), 0);

    call("call sp_caixa_estorno(?, ?)", {3, 9});
    call("call sp_caixa_estorno(?, ?)", {3, 9}); // reversing twice changes nothing more
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idfin_operacaocaixa, '|', valor)) FROM fin_caixa WHERE idfin_caixa_estornado=3"), "4|15.0000");
    // 80 - 80 - 15 + 15 = 0. A second reversal of row 3 would add another 15 and break the sum.
    EXPECT_DOUBLE_EQ(num("SELECT SUM(valor) FROM fin_caixa WHERE idfin_caixa IN (1, 3) OR idfin_caixa_estornado IN (1, 3)"), 0);
}

TEST_F(RoutinesTest, NfNumbersFollowTheEnvironmentCounterAndAreRecordedOnTheSale)
{
    // The two environments have separate counters, set far enough apart here that a number taken
    // from the wrong one shows at once.
    db().exec("UPDATE empresa_parametro SET nfce_sequencia = 41, nfce_sequenciah = 7 WHERE idempresa = 1");
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento) VALUES (900, 1, 4)");
    // Batch numbers are counted per environment: 1 and 2 for the first, then 1 again for the
    // second.
    EXPECT_EQ(integer("SELECT fn_lote_nf(1, 1)"), 1);
    EXPECT_EQ(integer("SELECT fn_lote_nf(1, 1)"), 2);
    EXPECT_EQ(integer("SELECT fn_lote_nf(1, 2)"), 1);
    // The arguments are company, environment, batch, sale and series. Counter 41 gives 42, and
    // sale 900 gets that number with series 3 and batch 2 written on it.
    EXPECT_EQ(integer("SELECT fn_seq_nf(1, 1, 2, 900, 3)"), 42);
    EXPECT_EQ(text("SELECT CONCAT(nrodocumento, '/', serie, '/', lotenf) FROM movimento WHERE idmovimento=900"), "42/3/2");
    // With NULL for the sale a number is still taken, 7 + 1 = 8, but there is no sale to write it
    // on.
    EXPECT_EQ(integer("SELECT fn_seq_nf(1, 2, 1, NULL, 1)"), 8);
    EXPECT_EQ(integer("SELECT nfce_sequencia * 1000 + nfce_sequenciah FROM empresa_parametro"), 42008);
    // A counter set back by hand does not hand out a number twice.
    db().exec("UPDATE empresa_parametro SET nfce_sequencia = 40 WHERE idempresa = 1");
    // From 40 the next number is 41, still free because this test began at 41 and first handed out
    // 42. The following call passes over the used 42 and gives 43.
    EXPECT_EQ(integer("SELECT fn_seq_nf(1, 1, 2, NULL, 3)"), 41);
    EXPECT_EQ(integer("SELECT fn_seq_nf(1, 1, 2, NULL, 3)"), 43);
    EXPECT_FALSE(callError("SELECT fn_seq_nf(77, 1, 1, NULL, 1)").isEmpty());
}

// Eight terminals asking at the same moment never get the same number and no number is skipped.
TEST_F(RoutinesTest, NfNumbersAreUniqueUnderConcurrency)
{
    db().exec("UPDATE empresa_parametro SET nfce_sequencia = 1000, nfce_sequenciah = 0 WHERE idempresa = 1");
    constexpr int kThreads = 8, kCalls = 200;
    const QzTestDbParams p = db().params();
    // The lists are sized before the threads start and each thread appends to its own entry, so no
    // lock is needed. They may be read once the threads have been waited for.
    std::vector<QVector<int>> numeros(kThreads), lotes(kThreads);
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            // Qt allows a database connection to be used only in the thread that created it, so
            // each thread opens its own under a distinct name.
            const QString name = QStringLiteral("seq_%1_%2").arg(p.database).arg(t);
            {
                // The inner block makes sure that this handle and the query are destroyed before
                // removeDatabase; Qt would otherwise find the connection still in use.
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                c.setHostName(p.host);
                c.setPort(p.port);
                c.setUserName(p.user);
                c.setPassword(p.password);
                c.setDatabaseName(p.database);
                if (!c.open()) {
                    ++failures;
                } else {
                    // Threads hold here until all 8 are connected, so that their calls overlap
                    // from the start. The check on failures frees them when one cannot connect and
                    // ready would never reach 8.
                    ++ready;
                    while (ready.load() < kThreads && failures.load() == 0)
                        QThread::yieldCurrentThread();
                    QSqlQuery q(c);
                    for (int i = 0; i < kCalls; ++i) {
                        // An error is counted and ends this thread's loop; the main thread checks
                        // the counter after the waits.
                        if (!q.exec(QStringLiteral("SELECT fn_lote_nf(1, 1)")) || !q.next()) { ++failures; break; }
                        const int lote = q.value(0).toInt();
                        if (!q.prepare(QStringLiteral("SELECT fn_seq_nf(?, ?, ?, NULL, ?)"))) { ++failures; break; }
                        q.addBindValue(1);
                        q.addBindValue(1);
                        q.addBindValue(lote);
                        q.addBindValue(1);
                        if (!q.exec() || !q.next()) { ++failures; break; }
                        numeros[t].append(q.value(0).toInt());
                        lotes[t].append(lote);
                    }
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
        }));
        threads.back()->start();
    }
    for (auto &th : threads)
        ASSERT_TRUE(th->wait(240000));
    ASSERT_EQ(failures.load(), 0);

    // Sets drop duplicates, so finding 8 * 200 = 1600 entries in each proves that no number was
    // given twice.
    QSet<int> seqs, batches;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(numeros[t].size(), kCalls);
        for (int i = 0; i < kCalls; ++i) {
            seqs.insert(numeros[t][i]);
            batches.insert(lotes[t][i]);
            if (i > 0) {
                EXPECT_GT(numeros[t][i], numeros[t][i - 1]); // each terminal sees its numbers rise
            }
        }
    }
    EXPECT_EQ(seqs.size(), kThreads * kCalls);
    EXPECT_EQ(batches.size(), kThreads * kCalls);
    // The range from 1001 to 2600 holds exactly 1600 numbers, so 1600 different ones within it
    // leave no gap.
    EXPECT_EQ(*std::min_element(seqs.begin(), seqs.end()), 1001);
    EXPECT_EQ(*std::max_element(seqs.begin(), seqs.end()), 1000 + kThreads * kCalls);
    EXPECT_EQ(integer("SELECT nfce_sequencia FROM empresa_parametro"), 1000 + kThreads * kCalls);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM nf_sequencia"), kThreads * kCalls);
}

TEST_F(RoutinesTest, ProductViewPricesAndLookups)
{
    db().exec("INSERT INTO est_unidade (idest_unidade, sigla_unidade) VALUES (1, 'UN')");
    db().exec("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (3, 'BEBIDAS'), (4, 'LANCHES')");
    db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, idpdv_catalogo, preco_venda, "
              "perc_desc_unit, qtd_min_atacado, perc_desc_atacado, EAN, codbarras) VALUES "
              "(20, 'SUCO LARANJA', 'SUCO', 1, 3, 10, 5, 6, 10, '7891234567895', '0020'), "
              "(21, 'PASTEL', 'PASTEL', 1, 4, 8, 0, 0, 0, '', '0021')");
    // The EAN is preferred to codbarras as the barcode. The discounts are amounts, not
    // percentages: 5 percent of 10 gives 0.5, and the wholesale 10 percent gives 1 from 6 units
    // on.
    EXPECT_EQ(text("SELECT CONCAT(codbarraspdv, '|', preco_venda, '|', desc_preco_venda, '|', qtd_min_atacado_p, '|', "
                   "desc_venda_atacado_p, '|', sigla_unidade, '|', dccatalogo) FROM vw_produto WHERE idproduto=20"),
              "7891234567895|10.0000|0.5000|6.0000|1.0000|UN|BEBIDAS");
    EXPECT_EQ(text("SELECT codbarraspdv FROM vw_produto WHERE idproduto=21"), "0021");
    EXPECT_EQ(integer("SELECT COUNT(*) FROM vw_produto"), 2);

    // Price table: a future row is not yet current, an inactive one never is.
    EXPECT_TRUE(db().scalar("SELECT fn_idproduto_tpreco(20)").isNull());
    // Row 3 began later than row 1 and would win by date, but it is inactive, and row 2 starts
    // tomorrow. Row 1 is therefore current, and the view shows its 12 instead of the product's own
    // 10.
    db().exec("INSERT INTO produto_tpreco (idproduto_tpreco, idproduto, dtvigencia, preco_venda, ativo) VALUES "
              "(1, 20, sysdate() - INTERVAL 1 DAY, 12, 1), (2, 20, sysdate() + INTERVAL 1 DAY, 14, 1), "
              "(3, 20, sysdate() - INTERVAL 1 HOUR, 13, 0)");
    EXPECT_EQ(integer("SELECT fn_idproduto_tpreco(20)"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT preco_venda FROM vw_produto WHERE idproduto=20"), 12);

    db().exec("INSERT INTO pdv_setor (idpdv_setor, descricao, todocatalogo) VALUES (21, 'BAR', 1), (22, 'COZINHA', 0)");
    db().exec("INSERT INTO pdv_setor_catalogo VALUES (22, 3)");
    EXPECT_EQ(text("SELECT CONCAT(fn_catalogo_pertence_setor(4, 21), fn_catalogo_pertence_setor(3, 22), "
                   "fn_catalogo_pertence_setor(4, 22))"), "110");

    EXPECT_EQ(text("SELECT fn_NomeDiaSemana('2026-12-20', 1)"), "Domingo");
    EXPECT_EQ(text("SELECT fn_NomeDiaSemana('2026-12-19', 1)"), QString::fromUtf8("Sábado"));
}

TEST_F(RoutinesTest, ComboTextAndProductCopy)
{
    db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta, preco_venda, codbarras) VALUES "
              "(30, 'COMBO X', 'COMBO X', 30, '0030'), (31, 'X-BURGUER', 'X-BURGUER', 20, NULL), "
              "(32, 'REFRIGERANTE', 'REFRI', 6, NULL)");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto) VALUES (1, 1, 30), (1, 2, 31)");
    db().exec("INSERT INTO movimento_produto_combo (idmovimento, item, idproduto_combo, idpdv_combo_grupo, qtde) VALUES "
              "(1, 1, 31, 1, 1), (1, 1, 32, 2, 2)");
    // Parts are listed with their quantity and short name, REFRI and not REFRIGERANTE; an item
    // without parts gives the product name alone.
    EXPECT_EQ(text("SELECT fn_combo_produto(1, 1)"), "COMBO X (1 X-BURGUER, 2 REFRI)");
    EXPECT_EQ(text("SELECT fn_combo_produto(1, 2)"), "X-BURGUER");

    db().exec("INSERT INTO produto_unid_conversao VALUES (30, 2, 6)");
    db().exec("INSERT INTO produto_combo_grupo_item (idproduto, idpdv_combo_grupo, idproduto_item, quantidade) VALUES (30, 1, 31, 1)");
    // The new name, user and price come from the arguments, and the blanks around the name are
    // trimmed.
    const int novo = integer("SELECT fn_copia_produto(30, ' COMBO Y ', 4, 35.5)");
    EXPECT_GT(novo, 32);
    // The barcode is not copied from the source: it is the new key padded with zeros to four
    // digits, so key 33 would give 0033.
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(descricao, '|', preco_venda, '|', idusuariocad, '|', codbarras) FROM produto WHERE idproduto=%1").arg(novo)),
              QStringLiteral("COMBO Y|35.5000|4|%1").arg(novo, 4, 10, QLatin1Char('0')));
    // The rows that depend on the product must be copied too, here one unit conversion and one
    // combo item.
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM produto_unid_conversao WHERE idproduto=%1").arg(novo)), 1);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM produto_combo_grupo_item WHERE idproduto=%1").arg(novo)), 1);
    // The price given for the copy must not reach the source product.
    EXPECT_DOUBLE_EQ(num("SELECT preco_venda FROM produto WHERE idproduto=30"), 30);
}

} // namespace
