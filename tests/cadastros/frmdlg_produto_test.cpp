/*
 * Drives the Tfrmdlg_produto dialog, mostly through dm_controle, and checks what it shows and what
 * it writes to the database. A modal window blocks its caller, so a test first hands a handler to
 * answerer->OnModal and then makes the call that opens the window. The handler runs inside that
 * call, and its return value stands for the button pressed. Stored rows are checked once the call
 * has returned. The fixture seeds three products whose balances lie below, at and above the
 * minimum.
 */
#include "usuario_fixture.h"

#include "cadastros/frmdlg_produto.h"
#include "platform/currencyedit.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class DlgProdutoTest : public UsuarioTest {
protected:
    void SetUp() override
    {
        UsuarioTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        Unidades();
        db().exec("UPDATE deposito SET padrao = 1 WHERE iddeposito = 1");
        db().exec("INSERT INTO produto (idproduto, idempresa, descricao, descricao_curta, codbarras, idest_unidade, "
                  "estoqueminimo, ativo) VALUES (1, 1, 'ARROZ 5KG', 'ARROZ', '111', 1, 5, 1), "
                  "(2, 1, 'FEIJAO 1KG', 'FEIJAO', '222', 1, 5, 1), (3, 1, 'ACUCAR 1KG', 'ACUCAR', '333', 1, 5, 1)");
        // ACUCAR gets no balance row, so the stock list has to show a product without one as
        // balance 0.
        db().exec("INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (1, 1, 5), (1, 2, 6)");
        Tfrmdlg_produto::REGISTRAR();
    }
    int Contar(const QString &sql) { return db().scalar(sql).toInt(); }
};

} // namespace

TEST_F(DlgProdutoTest, StockPositionListsTheDefaultDepositAtOnceWithBalanceColours)
{
    QStringList produtos;
    QList<QColor> cores;
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_produto *>(w);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Posição de Estoque"));
        EXPECT_TRUE(dlg->btSelecionar->isHidden());
        EXPECT_EQ(dlg->Deposito().toInt(), 1);
        TDBGridModel *m = dlg->dbg_produto->Model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->ColumnField(c) && m->ColumnField(c)->FieldName() == QLatin1String("saldoestoque"))
                col = c;
        // Names and colours are copied out while the dialog exists and compared after it has
        // closed.
        for (int r = 0; r < m->rowCount(); ++r) {
            produtos << m->Value(r, QStringLiteral("descricao_curta")).toString();
            cores << m->data(m->index(r, col), Qt::ForegroundRole).value<QColor>();
        }
        return int(mrCancel);
    });
    QString chave;
    EXPECT_FALSE(dm_controle->ABRIRJANELA(35, true, chave));
    EXPECT_EQ(produtos, (QStringList{"ACUCAR", "ARROZ", "FEIJAO"}));
    // balance 0 red, balance 5 with minimum 5 orange, balance 6 green
    ASSERT_EQ(cores.size(), 3);
    EXPECT_EQ(cores[0], QColor(0xFF0000));
    EXPECT_EQ(cores[1], QColor(0xFF6315));
    EXPECT_EQ(cores[2], QColor(0x008000));
}

TEST_F(DlgProdutoTest, AdjustmentWaitsForASearchAndWithdrawsWithTheMinusSign)
{
    answerer->OnModal([this](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_produto *>(w);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Ajuste de Estoque"));
        EXPECT_FALSE(dm_consulta_reports->q_pesq_produto_ativo->Active());
        EXPECT_FALSE(dlg->btajustar->isHidden());
        // a bar code found clears the text for the next scan
        dlg->cmbtipobusca->setCurrentIndex(2);
        dlg->edtpesquisa->setText(QStringLiteral("222"));
        dlg->btFiltrarClick();
        EXPECT_EQ(dm_consulta_reports->q_pesq_produto_ativo->RecordCount(), 1);
        EXPECT_TRUE(dlg->edtpesquisa->text().isEmpty());
        // Queued from within the running handler, because the adjustment window opens on top of
        // this one at the btajustar click below.
        answerer->OnModal([](QWidget *a) {
            auto *qtde = a->findChild<TCurrencyEdit *>(QStringLiteral("edt16_qtde"));
            qtde->setText(QStringLiteral("3"));
            // Text set by code has not been through leaving the field, so the value is committed
            // by hand.
            qtde->CommitText();
            // Index 1 is the withdrawal: the quantity stays a positive 3 here, and the history row
            // below carries it as -3.
            a->findChild<QComboBox *>(QStringLiteral("cmb16_operacao"))->setCurrentIndex(1);
            a->findChild<QPushButton *>(QStringLiteral("btSelecionar"))->click();
            return int(mrOk);
        });
        dlg->btajustar->click();
        // The search result has to follow the adjustment while the window is still open: 6 - 3 =
        // 3.
        EXPECT_DOUBLE_EQ(dm_consulta_reports->q_pesq_produto_ativo->FieldByName(QStringLiteral("saldoestoque")).AsFloat(), 3.0);
        return int(mrCancel);
    });
    QString chave;
    EXPECT_FALSE(dm_controle->ABRIRJANELA(36, false, chave));
    EXPECT_DOUBLE_EQ(db().scalar("select saldoestoque from produto_deposito where idproduto = 2").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(db().scalar("select quantidade from produto_deposito_hist where idproduto = 2").toDouble(), -3.0);
    EXPECT_EQ(db().scalar("select historico from produto_deposito_hist where idproduto = 2").toString(),
              QStringLiteral("AJUSTE DE SALDO"));

    // the history opens on the last movement's day with the deposit's name
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_produto *>(w);
        EXPECT_EQ(dlg->pg_principal->currentIndex(), 2);
        EXPECT_TRUE(dlg->lbdeposito->text().startsWith(QStringLiteral("DEPÓSITO:  ")));
        EXPECT_EQ(dm_consulta_reports->q_movimento_produto_hist->RecordCount(), 1);
        return int(mrCancel);
    });
    // Product 2 has just the withdrawal made above, hence the single history row.
    dm_controle->ABRIRHISTPRODUTO(1, 2);
}

TEST_F(DlgProdutoTest, ConfirmWithoutAResultIsRefusedAndTheRightsOfTheStockWindowsCount)
{
    Tfrmdlg_produto dlg;
    // No search has run on page 0, so there is no item to confirm.
    dlg.pg_principal->setCurrentIndex(0);
    answerer->ClearShown();
    dlg.btSelecionar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Pesquise um ítem e selecione!"});

    // The session is closed before the next login, which names ret_est_ajuacesso as its right.
    // That right does not open window 35, so the refusal shows that the stock windows are checked
    // separately. No handler is queued, as no dialog may appear.
    dm_global->q_sessao_usuario->Close();
    Logar(QStringLiteral("ret_est_ajuacesso = 1"));
    answerer->ClearShown();
    QString chave;
    EXPECT_FALSE(dm_controle->ABRIRJANELA(35, false, chave));
    EXPECT_EQ(answerer->Shown(), QStringList{"Você não possui permissão de acesso!"});
}
