// Stock documents through their data modules on a real database: saving, closing and cancelling
// each kind, with the stock, history and payables rows they leave, what a failing routine leaves
// (nothing), and the same document closed by two terminals.
#include "movimentos_fixture.h"

#include "movimentos/dm_movimentacao.h"
#include "movimentos/dm_movimentacao_div.h"
#include "movimentos/dm_movimentacao_nf.h"
#include "movimentos/dm_movimentacao_transf.h"
#include "platform/edatabaseerror.h"
#include "platform/transactionscope.h"

namespace {

// Runs stock documents through create, approve and cancel, and reads the result back with SQL from
// the balances, the stock history and the payables. The fixture's novo builds and saves a document
// from a list of these items and leaves the module standing on it, which APROVAR and CANCELAR then
// act on. Balances are compared with the fixture's opening stock, such as 100 of product 10 and 40
// of product 11 in deposit 1. Refusals are expected as EDatabaseError, followed by checks that the
// tables did not move.
struct Item {
    int produto;
    double qtde;
    double preco = 0;
    int unidade = 1;
};

// Holds the save sequence the tests share and small readers that go to the database rather than to
// the module's datasets, so a check sees what was stored and not what a screen still shows.
class DocumentosTest : public MovimentosTest {
protected:
    // A new document of the module's type, saved as its window saves it; the list stands on it.
    int novo(TDmMovimentacaoBase &dm, int tipo, const QList<Item> &itens, const QList<double> &parcelas = {},
             const std::function<void(TDataSet &)> &cabecalho = {})
    {
        dm.ABREDOCUMENTO(tipo);
        TDataSet &cab = *dm.q_movimento;
        // A module can be reused for several documents, so the header query is opened only when it
        // is still closed.
        if (!cab.Active())
            cab.Open();
        cab.Append();
        cab.FieldByName(QStringLiteral("idpessoa")).SetAsInteger(5);
        // The callback runs after Append has filled the defaults and before any item exists. A
        // test can therefore check the defaults, override them or clear them, and the change is
        // part of the save.
        if (cabecalho)
            cabecalho(cab);
        for (const Item &i : itens) {
            dm.q_movimento_produto->Append();
            dm.q_movimento_produto->FieldByName(QStringLiteral("idproduto")).SetAsInteger(i.produto);
            // The product's unit and the document's unit are set to the same value, so the
            // quantity counts in that unit. For product 10 in unit 2, a quantity of 2 means two
            // boxes of 12.
            dm.q_movimento_produto->FieldByName(QStringLiteral("idest_unidade_prod")).SetAsInteger(i.unidade);
            dm.q_movimento_produto->FieldByName(QStringLiteral("idest_unidade")).SetAsInteger(i.unidade);
            dm.q_movimento_produto->FieldByName(QStringLiteral("qtde")).SetAsFloat(i.qtde);
            dm.q_movimento_produto->FieldByName(QStringLiteral("preco")).SetAsFloat(i.preco);
            dm.q_movimento_produto->Post();
        }
        dm.CALCULATOTALNOTA();
        int n = 0;
        for (double v : parcelas) {
            dm.q_movimento_pagto->Append();
            dm.q_movimento_pagto->FieldByName(QStringLiteral("valor")).SetAsFloat(v);
            dm.q_movimento_pagto->FieldByName(QStringLiteral("idfin_formapagto")).SetAsInteger(1);
            // Instalments fall 30 days apart: the first on 2030-01-10, the second on 2030-02-09.
            // The post-increment makes the first offset zero.
            dm.q_movimento_pagto->FieldByName(QStringLiteral("dtvencimento")).SetAsDate(QDate(2030, 1, 10).addDays(30 * n++));
            dm.q_movimento_pagto->Post();
        }
        // Header, items, instalments and document number are written under one transaction, so
        // they are committed together by the Commit below.
        TTransactionScope tx(*dm_global->ZConnection1);
        // Not every module's header has seqitem, hence FindField before FieldByName. It receives
        // the number of items and must be set before the Post.
        if (cab.FindField(QStringLiteral("seqitem")))
            cab.FieldByName(QStringLiteral("seqitem")).SetAsInteger(dm.q_movimento_produto->RecordCount());
        cab.Post();
        // The id is read from the header's Tag, so this has to come after the Post. The item,
        // instalment and numbering steps below all need it.
        const int id = int(cab.Tag());
        dm.ATUALIZAMATERIAIS(id);
        // The instalment query and the numbering command are checked for null because this helper
        // serves several modules through their common base.
        if (dm.q_movimento_pagto && dm.q_movimento_pagto->Active())
            dm_cadastro->SETID(dm.q_movimento_pagto, QStringLiteral("idmovimento"), true, id);
        if (dm.upd_nrodoc_movimento) {
            dm.upd_nrodoc_movimento->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(id);
            dm.upd_nrodoc_movimento->ExecSQL();
        }
        tx.Commit();
        // Reloads the header list filtered to the new id, so that the following APROVAR or
        // CANCELAR works on this document.
        dm_cadastro->PESQMATEMFILTRO(&cab, QStringLiteral("idmovimento"), QString(), QString::number(id));
        return id;
    }
    QString coluna(int id, const char *c)
    {
        // The column name goes into the SQL text as it is, so callers pass literal names. A NULL
        // column comes back as an empty string, which the check on serie relies on.
        return db().scalar(QStringLiteral("SELECT %1 FROM movimento WHERE idmovimento = %2").arg(QLatin1String(c)).arg(id)).toString();
    }
    int historicos(int id) { return integer(QStringLiteral("SELECT COUNT(*) FROM produto_deposito_hist WHERE idmovimento = %1").arg(id)); }
    int pagar(int id)
    {
        return integer(QStringLiteral("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento = %1 AND operacao = 'CP'").arg(id));
    }
};

TEST_F(DocumentosTest, PurchaseInvoiceRaisesStockCreatesPayablesAndCancelUndoesBoth)
{
    Tdm_movimentacao_nf dm;
    // The items come to 2 × 30 + 5 × 14 = 130, while the instalments add up to 2 × 85 = 170. The
    // two figures show where each result comes from: the document total follows the items, the
    // payables follow the instalments. The cleared history is filled in by the save from the
    // number and series.
    const int id = novo(dm, 15, {{10, 2, 30, 2}, {11, 5, 14}}, {85, 85}, [](TDataSet &c) {
        c.FieldByName(QStringLiteral("nrodocumento")).SetAsString(QStringLiteral("123"));
        c.FieldByName(QStringLiteral("historico")).Clear();
    });
    EXPECT_EQ(coluna(id, "historico"), QStringLiteral("NOTA FISCAL DE ENTRADA - Nº 123/1"));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT total FROM movimento WHERE idmovimento = %1").arg(id)), 130);
    EXPECT_EQ(coluna(id, "idstatusmovimento"), QStringLiteral("0"));

    // Across these tests the first flag creates payables, the second applies stock, and the third
    // concludes the document with the status given as the fourth value.
    dm.APROVAR({true, true, true, 6, true});
    EXPECT_DOUBLE_EQ(saldo(1, 10), 124); // two boxes of 12
    EXPECT_DOUBLE_EQ(saldo(1, 11), 45);
    EXPECT_EQ(historicos(id), 2);
    EXPECT_EQ(pagar(id), 2);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(valor) FROM fin_lancamento WHERE idmovimento = %1").arg(id)), 170);
    EXPECT_EQ(coluna(id, "idstatusmovimento"), QStringLiteral("6"));
    // Three flags of one digit each are joined, so 111 means that payables, stock and closing were
    // all recorded on the document.
    EXPECT_EQ(coluna(id, "movgerarfinanceiro") + coluna(id, "movgerarestoque") + coluna(id, "movencerrarnf"), QStringLiteral("111"));

    // Cancelling takes 24 back from 124 and 5 back from 45, removes the payables and records who
    // cancelled. A second call must throw, or the stock would be taken out twice.
    dm.CANCELAR();
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);
    EXPECT_DOUBLE_EQ(saldo(1, 11), 40);
    EXPECT_EQ(pagar(id), 0);
    EXPECT_EQ(coluna(id, "idstatusmovimento"), QStringLiteral("2"));
    EXPECT_EQ(coluna(id, "idusuariocancelou"), QStringLiteral("1"));
    EXPECT_THROW(dm.CANCELAR(), EDatabaseError); // once
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);
}

TEST_F(DocumentosTest, ApprovalInStepsNeverRepeatsAStepAnotherTerminalDid)
{
    Tdm_movimentacao_nf dm;
    const int id = novo(dm, 15, {{12, 4, 5}}, {20});
    dm.APROVAR({true, false, false, 6, true}); // payables only, left open
    EXPECT_EQ(coluna(id, "idstatusmovimento"), QStringLiteral("0"));
    EXPECT_EQ(coluna(id, "movgerarfinanceiro") + coluna(id, "movgerarestoque"), QStringLiteral("10"));
    EXPECT_EQ(pagar(id), 1);
    EXPECT_DOUBLE_EQ(saldo(1, 12), 20);

    // this terminal still offers the payables step: refused, nothing written
    EXPECT_THROW(dm.APROVAR({true, true, true, 6, true}), EDatabaseError);
    // The refused call also asked for the stock step, so an unchanged 20 shows that none of the
    // requested steps was kept.
    EXPECT_DOUBLE_EQ(saldo(1, 12), 20);
    EXPECT_EQ(pagar(id), 1);

    dm.APROVAR({false, true, true, 6, true});
    // The remaining steps run without the payables flag: 20 + 4 = 24, and the document reaches
    // status 6.
    EXPECT_DOUBLE_EQ(saldo(1, 12), 24);
    EXPECT_EQ(coluna(id, "idstatusmovimento"), QStringLiteral("6"));
    EXPECT_THROW(dm.APROVAR({false, false, true, 6, true}), EDatabaseError); // already concluded
}

TEST_F(DocumentosTest, AFailingRoutineLeavesNothingHalfDone)
{
    Tdm_movimentacao_nf dm;
    // Clearing the deposit in the callback removes the default before the save, so the document is
    // stored without one.
    const int id = novo(dm, 15, {{10, 1, 3}}, {3}, [](TDataSet &c) { c.FieldByName(QStringLiteral("iddeposito")).Clear(); });
    // payables are created first, then the stock routine refuses a document without a deposit
    EXPECT_THROW(dm.APROVAR({true, true, true, 6, true}), EDatabaseError);
    // The payables had already been created when the stock step failed, so zero rows here show
    // that the rollback covers both steps. The flags and the status must be back at 0 too.
    EXPECT_EQ(pagar(id), 0);
    EXPECT_EQ(historicos(id), 0);
    EXPECT_EQ(coluna(id, "idstatusmovimento") + coluna(id, "movgerarfinanceiro"), QStringLiteral("00"));
    EXPECT_FALSE(dm_global->ZConnection1->InTransaction());
}

TEST_F(DocumentosTest, TwoTerminalsClosingOneDocumentApplyItOnce)
{
    Tdm_movimentacao_div dm;
    const int id = novo(dm, 16, {{11, 10, 14}});
    // the other terminal closed it first (stock in, status 6) and holds the row until it commits
    OutroTerminal outro(db().params(),
                        {QStringLiteral("SELECT idmovimento FROM movimento WHERE idmovimento = %1 FOR UPDATE").arg(id),
                         QStringLiteral("CALL sp_mov_atualiza_item_estoque(%1, 1, 1)").arg(id),
                         QStringLiteral("UPDATE movimento SET idstatusmovimento = 6 WHERE idmovimento = %1").arg(id)});
    // An empty string from Pronto means that the other connection ran its statements without an
    // error, so the row is locked before this terminal tries to approve.
    ASSERT_EQ(outro.Pronto(), QString());
    EXPECT_THROW(dm.APROVAR({true, true, true, 6, false}), EDatabaseError);
    // 40 + 10 = 50 with a single history row: the other terminal's entry counted, and this one
    // added nothing.
    EXPECT_DOUBLE_EQ(saldo(1, 11), 50);
    EXPECT_EQ(historicos(id), 1);
}

TEST_F(DocumentosTest, QuotesOrdersAndEntriesCloseByTheirOwnFlags)
{
    Tdm_movimentacao_div dm;
    // a purchase order is approved to status 1 and runs nothing
    const int pedido = novo(dm, 6, {{10, 3, 2}});
    // The document number is the id padded with zeros to five digits, so id 7 would give 00007.
    EXPECT_EQ(coluna(pedido, "nrodocumento"), QStringLiteral("%1").arg(pedido, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(coluna(pedido, "serie"), QString());
    dm.APROVAR({false, false, true, 1, false});
    EXPECT_EQ(coluna(pedido, "idstatusmovimento"), QStringLiteral("1"));
    // Approval to status 1 leaves the closing flag at 0, while the entry below reaches status 6
    // and has it at 1.
    EXPECT_EQ(coluna(pedido, "movencerrarnf"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);

    // a miscellaneous entry with its finance box unticked runs only the stock routine
    Tdm_movimentacao_div entrada;
    const int id = novo(entrada, 16, {{12, 6, 5}}, {}, [](TDataSet &c) {
        // These checks run inside the header callback, the one moment when the defaults of the new
        // entry can be seen before the test unticks the finance box.
        EXPECT_EQ(c.FieldByName(QStringLiteral("movgerarestoque")).AsInteger(), 1);
        EXPECT_EQ(c.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger(), 1);
        c.FieldByName(QStringLiteral("movgerarfinanceiro")).SetAsInteger(0);
    });
    entrada.APROVAR({false, true, true, 6, false});
    EXPECT_DOUBLE_EQ(saldo(1, 12), 26);
    // Read digit by digit: status 6, closed 1, finance 0.
    EXPECT_EQ(coluna(id, "idstatusmovimento") + coluna(id, "movencerrarnf") + coluna(id, "movgerarfinanceiro"),
              QStringLiteral("610"));

    // cancelling an open entry whose stock was never applied changes no balance
    Tdm_movimentacao_div aberta;
    const int outra = novo(aberta, 16, {{12, 6, 5}});
    // The 26 below still comes from the earlier entry (20 + 6). Cancelling must look at whether
    // stock was applied, otherwise it would take out 6 units that never came in.
    aberta.CANCELAR();
    EXPECT_DOUBLE_EQ(saldo(1, 12), 26);
    EXPECT_EQ(coluna(outra, "idstatusmovimento"), QStringLiteral("2"));
}

TEST_F(DocumentosTest, TransferMovesStockBetweenDepositsAndBack)
{
    Tdm_movimentacao_transf dm;
    // The first item is one box of product 10 at price 0, the second is 5 single units of product
    // 11. Only the destination deposit is set by hand, as company and source deposit come as
    // defaults.
    const int id = novo(dm, 13, {{10, 1, 0, 2}, {11, 5}}, {}, [](TDataSet &c) {
        EXPECT_EQ(c.FieldByName(QStringLiteral("idempresadestino")).AsInteger(), 1);
        EXPECT_EQ(c.FieldByName(QStringLiteral("iddeposito")).AsInteger(), 1);
        c.FieldByName(QStringLiteral("iddepositodestino")).SetAsInteger(2);
    });
    dm.APROVAR({false, true, true, 6, false});
    // One box moves 12 units, so 100 becomes 88 and the other deposit gets 12. Of product 11, 5
    // units move, leaving 35. The cancel below reverses the same amounts.
    EXPECT_DOUBLE_EQ(saldo(1, 10), 88);
    EXPECT_DOUBLE_EQ(saldo(2, 10), 12);
    EXPECT_DOUBLE_EQ(saldo(1, 11), 35);
    EXPECT_DOUBLE_EQ(saldo(2, 11), 5);
    EXPECT_EQ(coluna(id, "idstatusmovimento"), QStringLiteral("6"));
    dm.CANCELAR();
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);
    EXPECT_DOUBLE_EQ(saldo(2, 10), 0);
    EXPECT_DOUBLE_EQ(saldo(1, 11), 40);
    EXPECT_EQ(pagar(id), 0);

    // without a destination the routine refuses and nothing moves
    Tdm_movimentacao_transf sem;
    const int outra = novo(sem, 13, {{10, 1}});
    EXPECT_THROW(sem.APROVAR({false, true, true, 6, false}), EDatabaseError);
    EXPECT_EQ(coluna(outra, "idstatusmovimento"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);
}

TEST_F(DocumentosTest, StockCountSetsCountedBalancesOnceAndKeepsUncountedOnes)
{
    Tdm_movimentacao dm;
    dm.ABREDOCUMENTO(14);
    dm.q_movimento->Open();
    dm.q_movimento->Append();
    // Count rows are built here instead of through novo because they need their own item number,
    // the balance at counting time, the counting unit and a count that may be null.
    auto contar = [&](int produto, int item, const QVariant &contado, int unidade) {
        dm.q_movimento_produto->Append();
        dm.q_movimento_produto->FieldByName(QStringLiteral("item")).SetAsInteger(item);
        dm.q_movimento_produto->FieldByName(QStringLiteral("idproduto")).SetAsInteger(produto);
        dm.q_movimento_produto->FieldByName(QStringLiteral("idest_unidade")).SetAsInteger(1);
        dm.q_movimento_produto->FieldByName(QStringLiteral("idest_unidade_inventario")).SetAsInteger(unidade);
        dm.q_movimento_produto->FieldByName(QStringLiteral("saldoestoque_mov")).SetAsFloat(produto == 10 ? 100 : 40);
        dm.q_movimento_produto->FieldByName(QStringLiteral("qtde_inventario")).SetValue(contado);
        dm.q_movimento_produto->Post();
    };
    contar(10, 1, 9, 2);          // nine boxes of 12
    contar(11, 2, 38, 1);
    contar(12, 4, QVariant(), 1); // not counted
    dm.q_movimento_produto->First();
    // Nine boxes of 12 are 108 units against a recorded balance of 100, so the difference is 8.
    EXPECT_DOUBLE_EQ(dm.q_movimento_produto->FieldByName(QStringLiteral("calcdiferenca")).AsFloat(), 8);
    {
        TTransactionScope tx(*dm_global->ZConnection1);
        dm.q_movimento->Post();
        dm.ATUALIZAMATERIAIS(int(dm.q_movimento->Tag()));
        dm.upd_nrodoc_movimento->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(int(dm.q_movimento->Tag()));
        dm.upd_nrodoc_movimento->ExecSQL();
        tx.Commit();
    }
    const int id = int(dm.q_movimento->Tag());
    // The gap left at number 3 must survive the save: a count keeps the item numbers it was given.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(item ORDER BY item) FROM movimento_produto WHERE idmovimento=%1").arg(id)).toString(),
              QStringLiteral("1,2,4"));
    dm_cadastro->PESQMATEMFILTRO(dm.q_movimento, QStringLiteral("idmovimento"), QString(), QString::number(id));
    dm.APROVAR({});
    // Approval sets the balance to the count instead of adding to it: 9 × 12 = 108, and 38 in
    // place of 40. Product 12 has a null count and keeps its 20, not the 40 written in its row.
    EXPECT_DOUBLE_EQ(saldo(1, 10), 108);
    EXPECT_DOUBLE_EQ(saldo(1, 11), 38);
    EXPECT_DOUBLE_EQ(saldo(1, 12), 20);
    EXPECT_EQ(coluna(id, "idstatusmovimento"), QStringLiteral("6"));
    EXPECT_THROW(dm.APROVAR({}), EDatabaseError);
    EXPECT_THROW(dm.CANCELAR(), EDatabaseError); // a closed count cannot be cancelled
    EXPECT_DOUBLE_EQ(saldo(1, 10), 108);
}

TEST_F(DocumentosTest, ItemRewriteDropsRowsWithoutProductAndNumbersInDisplayOrder)
{
    Tdm_movimentacao_nf dm;
    dm.ABREDOCUMENTO(15);
    dm.q_movimento->Open();
    dm.q_movimento->Append();
    for (int produto : {12, 0, 10, 11}) {
        dm.q_movimento_produto->Append();
        // The entry 0 stands for a row without a product: its idproduto is left unset while
        // quantity, price and discount are filled.
        if (produto)
            dm.q_movimento_produto->FieldByName(QStringLiteral("idproduto")).SetAsInteger(produto);
        dm.q_movimento_produto->FieldByName(QStringLiteral("qtde")).SetAsFloat(3);
        dm.q_movimento_produto->FieldByName(QStringLiteral("preco")).SetAsFloat(10);
        dm.q_movimento_produto->FieldByName(QStringLiteral("desconto")).SetAsFloat(1);
        dm.q_movimento_produto->Post();
    }
    // The rows were added as 12, empty, 10, 11. Sorting by product changes the display order, and
    // the item rewrite numbers by that order, giving 10 number 1, 11 number 2 and 12 number 3.
    dm.q_movimento_produto->SetIndexFieldNames(QStringLiteral("idproduto Asc"));
    EXPECT_DOUBLE_EQ(dm.q_movimento_produto->FieldByName(QStringLiteral("total")).AsFloat(), 27); // 3 × (10 − 1)
    dm.CALCULATOTALNOTA();
    // All four rows count in the header totals, also the one without a product: the discount is 4
    // × 3 × 1 = 12 and the total 4 × 27 = 108. That row is dropped later, when the items are
    // written.
    EXPECT_DOUBLE_EQ(dm.q_movimento->FieldByName(QStringLiteral("desconto")).AsFloat(), 12);
    EXPECT_DOUBLE_EQ(dm.q_movimento->FieldByName(QStringLiteral("total")).AsFloat(), 108);
    TTransactionScope tx(*dm_global->ZConnection1);
    dm.q_movimento->Post();
    const int id = int(dm.q_movimento->Tag());
    dm.ATUALIZAMATERIAIS(id);
    tx.Commit();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(item, ':', idproduto) ORDER BY item) FROM movimento_produto "
                                         "WHERE idmovimento=%1").arg(id)).toString(),
              QStringLiteral("1:10,2:11,3:12"));
}

} // namespace
