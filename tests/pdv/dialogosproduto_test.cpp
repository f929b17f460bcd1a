// The product search and the product options window, driven by the keyboard from the sale
// screen, with wholesale prices, units, combo parts and the scale.
#include "pdv_fixture.h"

#include "pdv/dialogs/frmdlgpesquisaproduto.h"
#include "pdv/dialogs/frmdlgselecionaproduto.h"
#include "pdv/frmprincipalpdv.h"
#include "platform/currencyedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/field.h"
#include "platform/inifile.h"
#include "support/parpty.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSerialPort>
#include <QStackedWidget>
#include <QTabWidget>
#include <memory>

namespace {

// Adds its own products, units, combo and stock to the base fixture's data, then offers two
// shortcuts: Opcoes builds the options window for a product without the sale screen, and
// Quantidade changes the amount and refreshes the totals.
class DialogosProdutoTest : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        // The figures below are what the tests calculate with. Product 20 costs 10, with 10
        // percent off from 6 units, and one unit 3 holds 12 of its base units. Combo 30 costs 25
        // and allows one choice from group 1: two of product 31 at 3.50 each, or one of product 32
        // at no charge. Product 33 is there for its percent sign and underscore.
        for (const char *s : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (3, 'CX', 'CAIXA')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, habvenda, codbarras, "
                 "qtd_min_atacado, perc_desc_atacado, perc_desc_unit, opcaocombo, idpdv_catalogo) VALUES "
                 "(20, 'AGUA MINERAL', 'AGUA', 1, 10, 1, '0020', 6, 10, 0, 1, 1), "
                 "(30, 'COMBO LANCHE', 'COMBO', 1, 25, 1, '0030', 0, 0, 0, 1, 2), "
                 "(31, 'BATATA FRITA', 'BATATA', 1, 9, 1, '0031', 0, 0, 0, 1, 2), "
                 "(32, 'SUCO LARANJA', 'SUCO', 1, 4, 1, '0032', 0, 0, 0, 1, 2), "
                 "(33, 'DESCONTO 5% OFF', 'PROMO_5%', 1, 1, 1, '0033', 0, 0, 0, 1, 2)",
                 "INSERT INTO produto_unid_conversao (idproduto, idest_unidade_equivalente, qtd_unidade_controle) VALUES (20, 3, 12)",
                 "INSERT INTO pdv_combo_grupo (idpdv_combo_grupo, descricao) VALUES (1, 'ACOMPANHAMENTO')",
                 "INSERT INTO produto_combo_grupo (idproduto, idpdv_combo_grupo, qtd_escolha) VALUES (30, 1, 1)",
                 "INSERT INTO produto_combo_grupo_item (idproduto, idpdv_combo_grupo, idproduto_item, quantidade, opcaopreco, "
                 "preco_opcional) VALUES (30, 1, 31, 2, 2, 3.5), (30, 1, 32, 1, 1, 0)",
                 "INSERT INTO deposito (iddeposito, idempresa, descricao) VALUES (2, 1, 'LOJA 2'), (3, 1, 'LOJA 3')",
                 "INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (2, 10, 7), (3, 10, 3)",
             })
            db().exec(QString::fromUtf8(s));
        AbrirCaixa();
    }

    // Options window for product `id` as a new item, built as the sale screen builds it.
    std::unique_ptr<TfrmdlgSelecionaProduto> Opcoes(int id, int item = 1)
    {
        // Loads the product into q_pesq_produto, which becomes the window's data source below.
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(dm_pdv->PESQUISAPRODUTO(QString::number(id), 3));
        dm_pdv->PREPARARTABELASVENDA(4);
        auto dlg = std::make_unique<TfrmdlgSelecionaProduto>();
        dlg->SETDATASOURCE(dm_pdv->q_pesq_produto);
        // The item number has to be in the tag before the combo calls that follow.
        dm_pdv->q_venda_produto->SetTag(item);
        dlg->CARREGARCOMBOS();
        dlg->PREPARARCOMBOS(false, item);
        dlg->show();
        return dlg;
    }
    // Sets and commits the text, then recalculates directly, so no key or focus event is needed.
    // Any unit must be chosen before this call, since the totals are worked out here.
    void Quantidade(TfrmdlgSelecionaProduto &dlg, const QString &texto)
    {
        dlg.edtQtde->setText(texto);
        dlg.edtQtde->CommitText();
        dlg.CALCULATOTAIS();
    }
};

// One click on btProduto opens both windows in turn, so the two handlers are queued beforehand in
// that same order. Pending() being 0 at the end proves that both were used.
TEST_F(DialogosProdutoTest, SearchAndOptionsByKeyboardAlone)
{
    Tfrmprincipalpdv tela;
    tela.show();
    // Starting at -1 makes the checks after the click fail if the first handler never ran.
    int estoques = -1, outros = -1;
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpesquisaproduto *>(w);
        EXPECT_NE(dlg, nullptr);
        // EXPECT_NE does not stop the handler, so this return keeps a wrong window from being used
        // through a null pointer. The cast to int gives every return of the lambda the same type.
        if (!dlg)
            return int(mrCancel);
        dlg->show();
        EXPECT_FALSE(dlg->btSelecionar->isEnabled());
        Teclar(dlg->edtpesquisa, QStringLiteral("refri"));
        EXPECT_EQ(dlg->edtpesquisa->text(), QStringLiteral("REFRI"));
        Tecla(dlg->edtpesquisa, Qt::Key_Return);
        EXPECT_EQ(dm_pdv->q_pesq_produto->RecordCount(), 1);
        EXPECT_TRUE(dlg->btSelecionar->isEnabled());
        estoques = dlg->q_estoque->RecordCount();
        outros = dlg->q_estoque1->RecordCount();
        // The current row is deposit 3, with a balance of 3, although deposit 2 was inserted first
        // with 7, so the position in the result is checked as well as the count.
        EXPECT_EQ(dlg->q_estoque1->FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("LOJA 3"));
        // Return on the grid accepts the found row, and the result it leaves in the dialog is
        // handed back as the modal answer.
        Tecla(dlg->dbgrid_principal, Qt::Key_Return);
        return dlg->result();
    });
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<TfrmdlgSelecionaProduto *>(w);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(mrCancel);
        dlg->show();
        EXPECT_EQ(dlg->btOk->text(), QStringLiteral("Confirmar"));
        // isVisible() is false for everything inside a hidden window, so this check means
        // something only after show().
        EXPECT_FALSE(dlg->pg_principal->tabBar()->isVisible());
        // The quantity starts at 1, so two presses make it 3. At 6,00 each the total is 18,00, and
        // the same 3 must reach movimento_produto.
        Tecla(dlg->edtQtde, Qt::Key_Up);
        Tecla(dlg->edtQtde, Qt::Key_Up);
        EXPECT_EQ(dlg->edtTotFinal->text(), QStringLiteral("18,00"));
        Tecla(dlg->edtQtde, Qt::Key_Return);
        return dlg->result();
    });
    tela.btProduto->click();
    EXPECT_EQ(estoques, 1);
    EXPECT_EQ(outros, 2);
    EXPECT_EQ(sql("SELECT CONCAT(idproduto, 'x', qtde) FROM movimento_produto"), "10x3.0000");
    EXPECT_EQ(answerer->Pending(), 0);
}

TEST_F(DialogosProdutoTest, SearchTextIsLiteralAndErrorsAreNotNotFound)
{
    Tfrmdlgpesquisaproduto dlg;
    struct Caso {
        const char *texto;
        int linhas;
    };
    // As wildcards, a lone percent sign or underscore would match far more than one row; taken
    // literally, they match only product 33. The number is found with and without its leading
    // zeros, and the last case must leave the select button disabled.
    const Caso casos[] = {{"5%", 1}, {"%", 1}, {"_", 1}, {"000123", 1}, {"123", 1}, {"NADA", 0}};
    for (const Caso &c : casos) {
        dlg.edtpesquisa->setText(QString::fromLatin1(c.texto));
        dlg.PESQUISAR(false);
        EXPECT_EQ(dm_pdv->q_pesq_produto->RecordCount(), c.linhas) << c.texto;
        EXPECT_EQ(dlg.btSelecionar->isEnabled(), c.linhas > 0) << c.texto;
    }
    // With the view gone the next search fails in the database. The message must name the view,
    // which tells this failure apart from an empty result. This comes last because the searches
    // above need the view.
    db().exec("DROP VIEW vw_produto");
    dlg.show();
    dlg.edtpesquisa->setText(QStringLiteral("ARROZ"));
    answerer->ClearShown();
    Tecla(dlg.edtpesquisa, Qt::Key_Return);
    ASSERT_FALSE(answerer->Shown().isEmpty());
    EXPECT_TRUE(answerer->Last().contains(QStringLiteral("vw_produto"))) << answerer->Last().toStdString();
}

TEST_F(DialogosProdutoTest, WholesaleDiscountAndUnitsAsATable)
{
    struct Caso {
        const char *quantidade;
        QVariant unidade;
        const char *qtde2, *desconto, *total;
    };
    // Five units stay below the minimum of 6: 5 x 10 = 50. Six reach it, so each costs 9: 6 x 9 =
    // 54. Two of unit 3 become 24 base units, and it is this converted amount that reaches the
    // minimum: 24 x 9 = 216. The discount column is per unit, hence 1,000 in both discounted rows.
    const Caso casos[] = {
        {"5", QVariant(), "5,000", "0,000", "50,00"},
        {"6", QVariant(), "6,000", "1,000", "54,00"},
        {"2", QVariant(3), "24,000", "1,000", "216,00"},
    };
    auto dlg = Opcoes(20);
    for (const Caso &c : casos) {
        // The same window serves all rows, so the unit is set each time, even to null, before the
        // totals are recalculated.
        dlg->cmbunidade->SetKeyValue(c.unidade);
        Quantidade(*dlg, QString::fromLatin1(c.quantidade));
        EXPECT_EQ(dlg->edtPrecoUnit->text(), QStringLiteral("10,00")) << c.quantidade;
        EXPECT_EQ(dlg->edtqtde2->text(), QString::fromLatin1(c.qtde2)) << c.quantidade;
        EXPECT_EQ(dlg->edtDesconto->text(), QString::fromLatin1(c.desconto)) << c.quantidade;
        EXPECT_EQ(dlg->edtTotFinal->text(), QString::fromLatin1(c.total)) << c.quantidade;
    }
}

TEST_F(DialogosProdutoTest, ComboPartsWithTheGroupsLimit)
{
    // Item 7 instead of the default 1 makes the number recognisable in both tables at the end.
    auto dlg = Opcoes(30, 7);
    EXPECT_EQ(dlg->btOk->text(), QStringLiteral("Avançar"));
    // For a product with a combo group this button moves on to the parts page instead of closing
    // the window.
    dlg->btOk->click();
    ASSERT_EQ(dlg->pg_principal->currentIndex(), 1);
    EXPECT_EQ(dlg->btCancel->text(), QStringLiteral("Voltar"));
    // The group and part buttons are found by object name, built from a prefix and the id, such as
    // grupo1 or item31.
    auto *grupo = dlg->SBCatalogo->widget()->findChild<QPushButton *>(QStringLiteral("grupo1"));
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->text(), QStringLiteral("ACOMPANHAMENTO\n  (1 escolha)"));
    grupo->click();
    ASSERT_EQ(dlg->pg_combinacao->currentIndex(), 1);
    auto *batata = dlg->SBProduto->widget()->findChild<QPushButton *>(QStringLiteral("item31"));
    ASSERT_NE(batata, nullptr);
    // The price shown is the group's optional price of 3.50, not the 9 that product 31 costs on
    // its own.
    EXPECT_EQ(batata->text(), QStringLiteral("BATATA\nQtd: 2,0\nR$ 3,50"));
    batata->click();
    EXPECT_EQ(dlg->pg_combinacao->currentIndex(), 0); // the group is full
    // The combo's 25 plus two parts at 3.50 gives 32.
    EXPECT_EQ(dlg->edtPrecoMaisCombo->text(), QStringLiteral("32,00"));
    grupo->click();
    answerer->ClearShown();
    // The button is looked up again because the old pointer may not outlive reopening the group.
    // Product 31 is now both a repeat and over the limit, and the repeat is reported first;
    // product 32 then gets the limit message.
    dlg->SBProduto->widget()->findChild<QPushButton *>(QStringLiteral("item31"))->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Ítem já adicionado!"));
    dlg->SBProduto->widget()->findChild<QPushButton *>(QStringLiteral("item32"))->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Este ítem só pode escolher até 1 opção."));
    dlg->edtpesquisaproduto->setText(QStringLiteral("suc"));
    // findChildren also counts hidden buttons, so the filter has to remove the others, not just
    // hide them.
    EXPECT_EQ(dlg->SBProduto->widget()->findChildren<QPushButton *>().size(), 1);

    dlg->btOk->click();
    EXPECT_EQ(dlg->result(), 1);
    // No argument carries the chosen parts, yet they must be saved with the item. The combo's row
    // holds the full 32, while the part's own row holds 2 x 3.50 = 7 under the same item 7.
    ASSERT_EQ(dm_pdv->ADICIONAPRODUTOVENDA(4, QVariant(), false, 7, dm_pdv->q_pesq_produto, dlg->edtqtde2->AsFloat(),
                                           dlg->edtPrecoMaisCombo->AsFloat(), dlg->edtDesconto->AsFloat(), QString()),
              1);
    EXPECT_EQ(sql("SELECT CONCAT_WS('|', item, idproduto, preco, total) FROM movimento_produto"), "7|30|32.0000|32.0000");
    EXPECT_EQ(sql("SELECT CONCAT_WS('|', item, idproduto_combo, qtde, preco, total) FROM movimento_produto_combo"),
              "7|31|2.0000|3.5000|7.0000");
}

TEST_F(DialogosProdutoTest, ScaleReadingInTheOptionsWindow)
{
    if (!TParPty::disponivel())
        GTEST_SKIP() << "socat is not installed";
    TParPty par;
    ASSERT_TRUE(par.iniciar()) << par.erro().toStdString();
    QSerialPort balanca;
    balanca.setPortName(par.dispositivo());
    ASSERT_TRUE(balanca.open(QIODevice::ReadWrite));
    QByteArray resposta;
    // Plays the scale: it answers only when byte 0x05 arrives, and stays silent while resposta is
    // empty. The capture by reference lets each case change the answer without reconnecting.
    QObject::connect(&balanca, &QSerialPort::readyRead, &balanca, [&] {
        if (balanca.readAll().contains('\x05') && !resposta.isEmpty()) {
            balanca.write(resposta);
            balanca.flush();
        }
    });
    ini().WriteString("Balanca", "Porta", par.programa());
    ini().WriteInteger("Balanca", "TimeOut", 300);
    struct Caso {
        QByteArray resposta;
        const char *status, *quantidade;
    };
    // The literals are split because a hex escape would otherwise swallow the digits after it. The
    // last three digits are decimals, so 01250 reads as 1,250. The other two cases must leave the
    // starting quantity of 1,000 alone.
    const Caso casos[] = {
        {QByteArray("\x02" "01250" "\x03"), "Leitura do peso concluído!", "1,250"},
        {QByteArray("\x02" "IIIII" "\x03"), "(Peso Instavel) Tente Nova Leitura", "1,000"},
        {QByteArray(), "(TimeOut) Coloque o produto sobre a balança!", "1,000"},
    };
    for (const Caso &c : casos) {
        resposta = c.resposta;
        auto dlg = Opcoes(12);
        dlg->ESPERAATIVACAO = 0;
        dlg->btbalanca->click();
        EXPECT_EQ(dlg->lbstatusbalanca->text(), QStringLiteral("Conectando com a balança..."));
        QDeadlineTimer guarda(30000); // only keeps a broken run from hanging
        // The simulated scale runs in this same thread, so it can answer only while events are
        // being processed here.
        while (dlg->lbstatusbalanca->text() == QStringLiteral("Conectando com a balança...") && !guarda.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_EQ(dlg->lbstatusbalanca->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(dlg->edtQtde->text(), QString::fromLatin1(c.quantidade));
        EXPECT_TRUE(dlg->btbalanca->isEnabled());
    }
}

} // namespace
