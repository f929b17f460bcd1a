// The stock-document windows driven offscreen on a real database: a purchase invoice typed and
// saved, then generated through the approval page (stock and payables), and the pre-sale picker,
// which returns only an order released for payment.
#include "movimentos_fixture.h"

#include "core/dm_controle.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/frmmovimento_pre.h"
#include "movimentos/frmmovimentodocumento.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/datasource.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbedit.h"

#include <QPushButton>
#include <QSpinBox>

namespace {

class JanelasTest : public MovimentosTest {
protected:
    void SetUp() override
    {
        MovimentosTest::SetUp();
        if (IsSkipped())
            return;
        m_controle = std::make_unique<Tdm_controle>();
        dm_controle = m_controle.get();
        REGISTRARJANELASMOVIMENTO();
        REGISTRARJANELAPREVENDA();
    }
    void TearDown() override
    {
        m_controle.reset();
        dm_controle = nullptr;
        MovimentosTest::TearDown();
    }
    template <class W>
    W *achar(QWidget *w, const char *nome)
    {
        W *c = w->findChild<W *>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // As the user types.
    template <class E>
    static void digitar(E *e, const QString &texto)
    {
        e->setText(texto);
        emit e->textEdited(texto);
    }
    // As the user picks a row of the list.
    static void escolher(TDBLookupComboBox *c, const QVariant &chave)
    {
        const int i = c->findData(chave);
        ASSERT_GE(i, 0) << chave.toString().toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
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
    EXPECT_DOUBLE_EQ(cab.FieldByName(QStringLiteral("total")).AsFloat(), 155);
    f.edtprazo_parc->setValue(2);
    f.btgerarparc->click();
    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso!"));
    const int id = int(cab.Tag());
    ASSERT_GT(id, 0);
    f.btCancelar->click();

    // "Gerar": the approval page proposes every step of a purchase invoice
    answerer->OnModal([](QWidget *w) { return dynamic_cast<Tfrmdlgpdv_geral *>(w) ? int(mrOk) : int(mrCancel); });
    f.btaprovar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação realizada com sucesso!"));
    EXPECT_DOUBLE_EQ(saldo(1, 11), 50);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(valor) FROM fin_lancamento WHERE idmovimento = %1").arg(id)), 155);
    EXPECT_FALSE(f.btaprovar->isEnabled());

    answerer->Answer(mrYes);
    f.btrejeitar->click();
    EXPECT_DOUBLE_EQ(saldo(1, 11), 40);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM fin_lancamento WHERE idmovimento = %1").arg(id)), 0);
}

TEST_F(JanelasTest, StockCountTypedSavedAndClosed)
{
    Tfrmmovimento f;
    f.Tag = 31;
    f.show();
    f.btNovo->click();
    digitar(achar<TDBEdit>(&f, "edthistorico"), QStringLiteral("CONTAGEM"));
    f.btitem_adicionar->click();
    escolher(f.cmb_item, 11);
    digitar(achar<TDBCurrencyEdit>(&f, "edtqtde_inventario"), QStringLiteral("38"));
    f.btItemSalvar->click();
    EXPECT_DOUBLE_EQ(f.Modulo()->q_movimento_produto->FieldByName(QStringLiteral("calcdiferenca")).AsFloat(), -2);
    f.btSalvar->click();
    EXPECT_TRUE(answerer->Last().startsWith(QStringLiteral("Gravado com sucesso!")));
    f.btCancelar->click();
    answerer->Answer(mrYes);
    f.btaprovar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação realizada com sucesso!"));
    EXPECT_DOUBLE_EQ(saldo(1, 11), 38);
    EXPECT_FALSE(f.btrejeitar->isEnabled()); // a closed count is not cancelled
}

TEST_F(JanelasTest, NewTransferNamesItsDepositsInTheHistory)
{
    Tfrmmovimento_transf f;
    f.Tag = 52;
    f.show();
    f.btNovo->click();
    escolher(achar<TDBLookupComboBox>(&f, "cmbdeposito2"), 2);
    EXPECT_EQ(f.Principal()->FieldByName(QStringLiteral("historico")).AsString(),
              QString::fromUtf8("TRANSF. DO DEPÓSITO DEPÓSITO PRINCIPAL P/ DEPÓSITO LOJA 2"));
}

TEST_F(JanelasTest, PreSalePickerReturnsOnlyAReleasedOrder)
{
    db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, iddocumento, idempresa, idstatusmovimento, dtemissao, dtvalidade) "
                             "VALUES (300, 2, 1, 0, date(sysdate()), date(sysdate())), (301, 2, 1, 6, date(sysdate()), date(sysdate()))"));
    for (const auto &[linha, esperado] : {std::pair{300, false}, std::pair{301, true}}) {
        SCOPED_TRACE(linha);
        answerer->OnModal([linha = linha](QWidget *w) {
            auto *f = dynamic_cast<Tfrmmovimento_pre *>(w);
            if (!f)
                return int(mrCancel);
            f->Principal()->Locate(QStringLiteral("idmovimento"), linha);
            f->btSelecionar->click();
            return f->result() == mrOk ? int(mrOk) : int(mrCancel);
        });
        QString chave;
        EXPECT_EQ(dm_controle->ABRIRJANELA(47, true, chave), esperado);
        if (esperado)
            EXPECT_EQ(chave, QStringLiteral("301"));
        else
            EXPECT_EQ(answerer->Last(), QStringLiteral("O pedido precisa está com o status liberado para pagamento!"));
    }
}

} // namespace
