// Sales returns on a real database: filled from the sale, saved and concluded in one transaction
// (stock back, refund, link), never more than was sold less what concluded returns took, also
// when two terminals return the same sale at once.
#include "movimentos_fixture.h"

#include "movimentos/dm_movimentacao_devol.h"
#include "platform/edatabaseerror.h"

namespace {

class DevolucaoTest : public MovimentosTest {
protected:
    void SetUp() override
    {
        MovimentosTest::SetUp();
        if (IsSkipped())
            return;
        // a received sale: 5 cans (out of stock) and 2 bags of rice for 40, a combo choice on item 2
        db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, iddocumento, idempresa, idpessoa, iddeposito, "
                                 "idstatusmovimento, movgerarestoque) VALUES (500, 4, 1, 6, 1, 6, 1)"));
        db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, "
                                 "subtotal, total, estoquebaixado) VALUES (500, 1, 10, 1, 5, 2.4, 12, 10, 1), "
                                 "(500, 2, 11, 1, 2, 20, 40, 40, 1)"));
        db().exec(QStringLiteral("INSERT INTO movimento_produto_combo (idmovimento, item, idproduto_combo, qtde, preco, total, "
                                 "estoquebaixado) VALUES (500, 2, 12, 1, 0, 0, 1)"));
        dm.ABREDOCUMENTO(18);
    }

    // A new return of sale 500 with the quantities given per item (as listed), saved.
    int devolver(const QList<double> &qtdes, bool refund = false)
    {
        TDataSet &cab = *dm.q_movimento;
        if (!cab.Active())
            cab.Open();
        cab.Append();
        dm.PREENCHERDEVOLUCAO(500);
        TDataSet &itens = *dm.q_movimento_produto;
        itens.First();
        for (double q : qtdes) {
            itens.Edit();
            itens.FieldByName(QStringLiteral("qtde")).SetAsFloat(q);
            itens.Post();
            itens.Next();
        }
        dm.CALCULATOTALNOTA();
        cab.FieldByName(QStringLiteral("movgerarfinanceiro")).SetAsInteger(refund ? 1 : 0);
        if (refund) {
            dm.q_movimento_pagto->Append();
            dm.q_movimento_pagto->FieldByName(QStringLiteral("valor")).SetValue(cab.FieldByName(QStringLiteral("total")).Value());
            dm.q_movimento_pagto->FieldByName(QStringLiteral("idfin_formapagto")).SetAsInteger(7);
            dm.q_movimento_pagto->FieldByName(QStringLiteral("dtvencimento")).SetAsDate(QDate(2030, 1, 1));
            dm.q_movimento_pagto->Post();
        }
        dm.GRAVARDEVOLUCAO();
        return int(cab.Tag());
    }

    Tdm_movimentacao_devol dm;
};

TEST_F(DevolucaoTest, AReturnRestocksRefundsAndOffersOnlyWhatIsLeft)
{
    const int id = devolver({2, 0}, true);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(idstatusmovimento, '|', total, '|', idpessoa, '|', historico) "
                                         "FROM movimento WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("6|4.0000|6|DEVOLUÇÃO DE VENDA - Nº VENDA: 000500"));
    EXPECT_DOUBLE_EQ(saldo(1, 10), 102);
    EXPECT_DOUBLE_EQ(saldo(1, 11), 40);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento_rel WHERE idmovimento1 = 500 AND idmovimento2 = %1").arg(id)), 1);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(valor) FROM fin_lancamento WHERE idmovimento = %1 AND operacao = 'CP'").arg(id)), 4);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(item, ':', qtde, ':', qtdeant) ORDER BY item) "
                                         "FROM movimento_produto WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("1:2.0000:5.0000,2:0.0000:2.0000"));

    // the next return of the sale offers what is left
    dm.q_movimento->Append();
    dm.PREENCHERDEVOLUCAO(500);
    dm.q_movimento_produto->First();
    EXPECT_DOUBLE_EQ(dm.q_movimento_produto->FieldByName(QStringLiteral("qtdeant")).AsFloat(), 3);
    EXPECT_DOUBLE_EQ(dm.q_movimento_produto->FieldByName(QStringLiteral("qtde_itdevol")).AsFloat(), 2);
    EXPECT_DOUBLE_EQ(dm.q_movimento_produto->FieldByName(QStringLiteral("preco")).AsFloat(), 2); // 10 / 5
    dm.q_movimento->Cancel();
}

TEST_F(DevolucaoTest, NeverMoreThanSoldLessReturned)
{
    devolver({4, 2});
    const int antes = integer(QStringLiteral("SELECT COUNT(*) FROM movimento"));
    // a stale screen: this return was filled before the first one was saved
    for (const QList<double> &q : {QList<double>{1.5, 0}, QList<double>{0, 0.01}, QList<double>{-1, 0}}) {
        SCOPED_TRACE(q.first());
        EXPECT_THROW(devolver(q), EDatabaseError);
        dm.q_movimento->Cancel();
        EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento")), antes);
        EXPECT_DOUBLE_EQ(saldo(1, 10), 104);
        EXPECT_FALSE(dm_global->ZConnection1->InTransaction());
    }
    devolver({1, 0});
    EXPECT_DOUBLE_EQ(saldo(1, 10), 105);
}

TEST_F(DevolucaoTest, TwoTerminalsReturningOneSaleNeverReturnMoreThanSold)
{
    // the other terminal concludes a return of 4 cans while this one saves its return of 3
    OutroTerminal outro(db().params(),
                        {QStringLiteral("SELECT idmovimento FROM movimento WHERE idmovimento = 500 FOR UPDATE"),
                         QStringLiteral("INSERT INTO movimento (idmovimento, iddocumento, idempresa, idstatusmovimento) "
                                        "VALUES (900, 18, 1, 6)"),
                         QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde) "
                                        "VALUES (900, 1, 10, 1, 4)"),
                         QStringLiteral("INSERT INTO movimento_rel (idmovimento1, idmovimento2) VALUES (500, 900)")});
    ASSERT_EQ(outro.Pronto(), QString());
    EXPECT_THROW(devolver({3, 0}), EDatabaseError);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento WHERE iddocumento = 18")), 1);
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);
}

} // namespace
