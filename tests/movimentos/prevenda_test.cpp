// The pre-sale on a real database: saved with its items and combo choices, released (stock out),
// cancelled (stock back), and taken over by the sale terminal: once, in one transaction, also
// when two terminals import it at the same time.
#include "movimentos_fixture.h"

#include "movimentos/dm_movimentacao_pre.h"
#include "pdv/dm_pdv.h"
#include "platform/edatabaseerror.h"

namespace {

using R = Tdm_pdv::TImportacaoPedido;

// Adds the sale terminal to the stock fixture: an open till, the delivery product and both sides
// of the hand-over, pre for the order and dm_pdv for the sale made from it.
class PreVendaTest : public MovimentosTest {
protected:
    void SetUp() override
    {
        MovimentosTest::SetUp();
        if (IsSkipped())
            return;
        // Product 90 becomes the delivery product, under which the import writes an order's
        // freight as a line of its own: 8,00 of freight turns into 3:90:8.0000 in the import test.
        db().exec(QStringLiteral("UPDATE empresa_parametro SET idproduto_entrega = 90, idest_unidade_padrao = 1 WHERE idempresa = 1"));
        db().exec(QStringLiteral("INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, "
                                 "idusuario_abertura) VALUES (50, 1, 1, 1, 1)"));
        m_pdv = std::make_unique<Tdm_pdv>();
        dm_pdv = m_pdv.get();
        // The till row must be inserted before this call. A later change to the row needs the call
        // again, as ImportRefusals does after closing the till.
        dm_pdv->ABRIRCAIXAATUAL();
        pre.ABREDOCUMENTO(2);
    }
    void TearDown() override
    {
        // The sale module goes before the base TearDown destroys Tdm_global and its connection.
        m_pdv.reset();
        dm_pdv = nullptr;
        MovimentosTest::TearDown();
    }

    void item(int produto, double qtde, double desconto = 0)
    {
        // The line is handed over still in insert state, without a Post here. The price is 6 for
        // product 10 and 20 for anything else, which fits the seed for product 11 but not for 12.
        // The discount counts per unit: item(10, 3, 1) gives 3 × 6 − 3 × 1 = 15.
        TDataSet &i = *pre.q_movimento_produto;
        i.Append();
        i.FieldByName(QStringLiteral("idproduto")).SetAsInteger(produto);
        i.FieldByName(QStringLiteral("idest_unidade_prod")).SetAsInteger(1);
        i.FieldByName(QStringLiteral("preco_venda")).SetAsFloat(produto == 10 ? 6 : 20);
        i.FieldByName(QStringLiteral("preco_custo")).SetAsFloat(3);
        pre.ADICIONAPRODUTOVENDA(&i, qtde, 0, desconto, QString());
    }
    // A released pre-sale of client 6 with two items, a combo choice and 8,00 of freight.
    int liberado()
    {
        // The header is saved first, without items, to obtain its id. It is then found again by
        // that id and edited to take the lines, saved a second time, and found once more before
        // the release.
        TDataSet &cab = *pre.q_movimento;
        cab.Open();
        cab.Append();
        cab.FieldByName(QStringLiteral("idpessoa")).SetAsInteger(6);
        cab.FieldByName(QStringLiteral("valorfrete")).SetAsFloat(8);
        pre.GRAVAR();
        // GRAVAR leaves the id of the saved document in the dataset's Tag, and the lookups below
        // depend on it.
        const int id = int(cab.Tag());
        dm_cadastro->PESQMATEMFILTRO(&cab, QStringLiteral("idmovimento"), QString(), QString::number(id));
        cab.Edit();
        item(10, 3, 1);
        item(11, 1);
        pre.q_venda_produto_combo->Append();
        // The choice is tied to its line by number: item 2 is product 11, the second line added
        // above, so the order of the two item calls matters.
        pre.q_venda_produto_combo->FieldByName(QStringLiteral("item")).SetAsInteger(2);
        pre.q_venda_produto_combo->FieldByName(QStringLiteral("idproduto_combo")).SetAsInteger(12);
        pre.q_venda_produto_combo->FieldByName(QStringLiteral("qtde")).SetAsFloat(1);
        pre.q_venda_produto_combo->Post();
        // Totals are worked out after both lines are in and before the save, so that the stored
        // header carries them.
        pre.CALCULATOTALNOTA();
        pre.GRAVAR();
        dm_cadastro->PESQMATEMFILTRO(&cab, QStringLiteral("idmovimento"), QString(), QString::number(id));
        pre.LIBERAR(1);
        return id;
    }
    // Counts sales made from the order whatever their status, so a cancelled sale is counted too.
    int vendas(int pedido)
    {
        return integer(QStringLiteral("SELECT COUNT(*) FROM movimento WHERE idmovimento_origem = %1 AND iddocumento = 4").arg(pedido));
    }

    // Built with the fixture object, before SetUp sets the global modules, and destroyed after
    // TearDown has cleared them, so its constructor and destructor must not rely on them.
    Tdm_movimentacao_pre pre;
    std::unique_ptr<Tdm_pdv> m_pdv;
};

TEST_F(PreVendaTest, SavedReleasedAndCancelledWithItsStock)
{
    const int id = liberado();
    // The document number is the id padded with zeros to five digits, so id 7 would read
    // 00007|-|2|43.0000|3.0000. The dash stands for a NULL series.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(nrodocumento, '|', nvl(serie, '-'), '|', seqitem, '|', total, '|', desconto) "
                                         "FROM movimento WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("%1|-|2|43.0000|3.0000").arg(id, 5, 10, QLatin1Char('0'))); // 18 + 20 + 8 − 3
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(item, ':', total, ':', estoquebaixado) ORDER BY item) "
                                         "FROM movimento_produto WHERE idmovimento = %1").arg(id)).toString(),
              QStringLiteral("1:15.0000:1,2:20.0000:1"));
    EXPECT_DOUBLE_EQ(saldo(1, 10), 97);
    EXPECT_DOUBLE_EQ(saldo(1, 11), 39);
    EXPECT_EQ(pre.q_movimento->FieldByName(QStringLiteral("dcstatus")).AsString(), QStringLiteral("AGUARDANDO PAGTO"));
    EXPECT_EQ(pre.q_movimento->FieldByName(QStringLiteral("istatus")).AsInteger(), 2);

    EXPECT_TRUE(pre.CANCELAR(1));
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);
    EXPECT_DOUBLE_EQ(saldo(1, 11), 40);
    EXPECT_EQ(pre.q_movimento->FieldByName(QStringLiteral("istatus")).AsInteger(), 4);
    // A second cancel throws, while cancelling a paid order returns false, so a caller meets two
    // kinds of refusal. The balance checked next stays at 100 and not 103: the goods are not
    // returned twice.
    EXPECT_THROW(pre.CANCELAR(1), EDatabaseError); // once
    EXPECT_DOUBLE_EQ(saldo(1, 10), 100);
}

TEST_F(PreVendaTest, ImportCopiesTheOrderOnceAndAPaidOrderCannotBeCancelled)
{
    const int id = liberado();
    // An ASSERT, because the checks below read the sale whose id the import left in the Tag of
    // q_venda.
    ASSERT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::Importado);
    const int venda = int(dm_pdv->q_venda->Tag());
    // The CPF comes from client 6 and the till is the one opened in SetUp. The last item number is
    // 3 although the order has two lines, because the freight was added as a line.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(origempedido, '|', idmovimento_origem, '|', nfcpfcnpj, '|', idpdv_caixa, "
                                         "'|', seqitem, '|', idstatusmovimento) FROM movimento WHERE idmovimento = %1").arg(venda)).toString(),
              QStringLiteral("2|%1|52998224725|50|3|0").arg(id));
    // The goods arrive with estoquebaixado 1, as the order had already taken them out of stock,
    // and the freight line with 0.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(item, ':', idproduto, ':', total, ':', estoquebaixado, ':', "
                                         "perc_comissao) ORDER BY item) FROM movimento_produto WHERE idmovimento = %1").arg(venda)).toString(),
              QStringLiteral("1:10:15.0000:1:0.0000,2:11:20.0000:1:0.0000,3:90:8.0000:0:0.0000"));
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM movimento_produto_combo WHERE idmovimento = %1 AND item = 2").arg(venda)), 1);

    // an unreceived sale already holds it
    EXPECT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::JaImportado);
    EXPECT_EQ(vendas(id), 1);
    // that sale cancelled, the order can be imported again; once received, no more
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 2 WHERE idmovimento = %1").arg(venda));
    ASSERT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::Importado);
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 6 WHERE idmovimento = %1").arg(dm_pdv->q_venda->Tag()));
    EXPECT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::JaPago);
    // pre has not reloaded the order since its release, so the refusal has to come from what the
    // database says now.
    EXPECT_FALSE(pre.CANCELAR(1));
    EXPECT_EQ(integer(QStringLiteral("SELECT idstatusmovimento FROM movimento WHERE idmovimento = %1").arg(id)), 6);
    // Still 97 after two imports and a refused cancel: importing takes no stock a second time, and
    // the refusal gives none back.
    EXPECT_DOUBLE_EQ(saldo(1, 10), 97);
}

TEST_F(PreVendaTest, ImportRefusals)
{
    const int id = liberado();
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 0 WHERE idmovimento = %1").arg(id));
    EXPECT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::NaoLiberado);
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 2 WHERE idmovimento = %1").arg(id));
    EXPECT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::NaoLiberado);
    db().exec(QStringLiteral("UPDATE pdv_caixa SET dtencerramento = sysdate() WHERE idpdv_caixa = 50"));
    // Closing the till changed only the row, so the module has to read it again before the import
    // can notice.
    dm_pdv->ABRIRCAIXAATUAL();
    // The status is moved off 2, which was refused just above as not released, so that the closed
    // till is what remains to refuse the import.
    db().exec(QStringLiteral("UPDATE movimento SET idstatusmovimento = 6 WHERE idmovimento = %1").arg(id));
    EXPECT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::CaixaFechado);
    // None of the refusals may leave a sale behind.
    EXPECT_EQ(vendas(id), 0);
    EXPECT_EQ(Tdm_pdv::MENSAGEMIMPORTACAO(R::JaPago), QStringLiteral("Este pedido já foi importado e pago!"));
}

TEST_F(PreVendaTest, TwoTerminalsImportingOneOrderOneWins)
{
    const int id = liberado();
    // the other terminal locked the order first and writes its sale; this one waits, then is told
    OutroTerminal outro(db().params(),
                        {QStringLiteral("SELECT idmovimento FROM movimento WHERE idmovimento = %1 FOR UPDATE").arg(id),
                         QStringLiteral("INSERT INTO movimento (iddocumento, idempresa, origempedido, idmovimento_origem, "
                                        "idstatusmovimento) VALUES (4, 1, 2, %1, 0)").arg(id)});
    // Without this wait the import could reach the order first and succeed. An empty text means
    // that the other terminal's statements ran without error.
    ASSERT_EQ(outro.Pronto(), QString());
    EXPECT_EQ(dm_pdv->IMPORTARPEDIDO(id), R::JaImportado);
    // The single sale is the one inserted by the other terminal.
    EXPECT_EQ(vendas(id), 1);
    // A refusal must end its transaction too, otherwise this connection would keep its lock on the
    // order.
    EXPECT_FALSE(dm_global->ZConnection1->InTransaction());
}

} // namespace
